#!/usr/bin/env bash
# `strcrypt scan` against `grep -rn` for the code line's head on the same tree: 10,000 source
# files, 200 MB, C, Python, JavaScript and text, a fifth of them in GBK, with a few hundred
# hidden strings in the forms encrypt prints. Whole processes, wall and CPU time (median of RUNS
# alternating runs), then the peak memory of each (maximum resident set size, /usr/bin/time -v,
# median of RUNS), and the machine's load.
# Usage: cli_scan_vs_grep.sh PATH/TO/strcrypt [RUNS]
set -euo pipefail
strcrypt=${1:?usage: cli_scan_vs_grep.sh PATH/TO/strcrypt [RUNS]}
runs=${2:-5}
source "$(dirname "$0")/alternate.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# The hidden strings, made by encrypt itself: 100 code lines, 100 C, 50 Python and 50
# JavaScript expressions.
texts() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "secret %d: 第%d条消息\n", i, i }'; }
texts 100 | "$strcrypt" encrypt --each-line --keep-spaces -p 密码 -f code >"$work/code"
texts 100 | "$strcrypt" encrypt --each-line --keep-spaces -p key -a rc4 -f c >"$work/c"
texts 50 | "$strcrypt" encrypt --each-line --keep-spaces -p 密码 -f python >"$work/python"
texts 50 | "$strcrypt" encrypt --each-line --keep-spaces -p key -f javascript >"$work/javascript"

python3 - "$work" <<'EOF'
import os, random, sys

work = sys.argv[1]
tree = os.path.join(work, "tree")
random.seed(35)
finds = {name: open(os.path.join(work, name), encoding="utf-8").read().splitlines()
         for name in ("code", "c", "python", "javascript")}
# Lines as source files hold them, some with Chinese comments.
filler = {
    "c": ["    total += values[i] * weight_%d; /* 累计 */", "static int helper_%d(int x) { return x + 1; }",
          "    if (count > limit_%d) { break; }", "#define BUFFER_SIZE_%d 4096"],
    "py": ["    total += values[i] * weight_%d  # 累计", "def helper_%d(x):", "        return x + 1",
           "    if count > limit_%d: break"],
    "js": ["  total += values[i] * weight_%d; // 累计", "function helper_%d(x) { return x + 1; }",
           "  if (count > limit_%d) { break; }", "const BUFFER_SIZE_%d = 4096;"],
    "txt": ["说明 %d: 这一行是普通的文本，没有隐藏的字符串。", "note %d: plain text without hidden strings"],
}
forms = {"c": ["c", "code"], "py": ["python", "code"], "js": ["javascript", "code"], "txt": ["code"]}
kinds = ["c", "py", "js", "txt"]
files = [(d, f) for d in range(100) for f in range(100)]
placed = random.sample(range(len(files)), 300)
queues = {name: list(lines) for name, lines in finds.items()}
hidden = {index: [] for index in placed}
order = ["code"] * 100 + ["c"] * 100 + ["python"] * 50 + ["javascript"] * 50
random.shuffle(order)
for index, form in zip(placed, order):
    hidden[index].append(form)
total = 0
for index, (d, f) in enumerate(files):
    kind = kinds[index % 4]
    # Fit each hidden string to a file of its language.
    if index in hidden and hidden[index][0] not in forms[kind]:
        kind = {"c": "c", "python": "py", "javascript": "js", "code": "txt"}[hidden[index][0]]
    lines = []
    size = random.randint(10000, 30000)
    length = 0
    while length < size:
        line = random.choice(filler[kind]).replace("%d", str(random.randint(0, 99999)))
        lines.append(line)
        length += len(line.encode("utf-8")) + 1
    for form in hidden.get(index, []):
        expression = queues[form].pop()
        at = random.randrange(len(lines))
        lines.insert(at, ("x = " if form != "code" else "") + expression + (";" if kind in ("c", "js") else ""))
    text = "\n".join(lines) + "\n"
    encoding = "gbk" if index % 5 == 3 else "utf-8"
    folder = os.path.join(tree, "d%02d" % d)
    os.makedirs(folder, exist_ok=True)
    data = text.encode(encoding)
    total += len(data)
    with open(os.path.join(folder, "f%03d.%s" % (f, kind)), "wb") as out:
        out.write(data)
print("tree: %d files, %.0f MB, %d hidden strings" % (len(files), total / 1e6, len(placed)))
EOF

head=$(printf '\xe5\x88\xb0\xe6\x96\x87\xe6\x9c\xac (\xe8\xa7\xa3\xe5\xaf\x86\xe6\x95\xb0\xe6\x8d\xae (')
found=$("$strcrypt" scan "$work/tree" | wc -l)
[[ $found == 300 ]] || { echo "strcrypt scan found $found hidden strings, not 300"; exit 1; }
echo "strcrypt scan finds and decrypts all 300 hidden strings;" \
  "grep -rn finds the $(grep -rn "$head" "$work/tree" | wc -l) code lines of the UTF-8 files"

# Both read every file once; the ratio printed is scan's time over grep's.
alternate "$runs" \
  "grep -rn '到文本 (解密数据 ('" "grep -rn '$head' $work/tree >/dev/null" \
  "strcrypt scan" "$strcrypt scan $work/tree >/dev/null"

peak() {  # peak NAME COMMAND
  local kilobytes
  kilobytes=$(peak_kilobytes "$runs" "$2")
  printf '%-44s %7.1f MiB peak (median of %d)\n' "$1" "$(awk -v kb="$kilobytes" 'BEGIN { print kb / 1024 }')" "$runs"
}
peak "grep -rn '到文本 (解密数据 ('" "grep -rn '$head' $work/tree"
peak "strcrypt scan" "$strcrypt scan $work/tree"
echo "load: $(uptime | sed 's/.*load average/load average/')"
