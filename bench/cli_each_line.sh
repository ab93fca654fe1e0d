#!/usr/bin/env bash
# `strcrypt encrypt --each-line` against one strcrypt process per line: the output of 10,000
# lines must be the same, and the time (whole processes, wall and CPU, median of RUNS) is
# compared; then the peak memory (maximum resident set size, /usr/bin/time -v, median of RUNS)
# of encrypt and decrypt --each-line over a million lines, which should not grow with them; and
# of one line of 100 MB, RC4 and DES, from a file and from a pipe, with --each-line and as a
# single run on the same line, which --each-line must not pass.
# Usage: cli_each_line.sh PATH/TO/strcrypt [RUNS]
set -euo pipefail
strcrypt=${1:?usage: cli_each_line.sh PATH/TO/strcrypt [RUNS]}
runs=${2:-3}
source "$(dirname "$0")/alternate.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Texts as users hide them: an identifier, a number, Chinese, the euro sign, blanks.
lines() { awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) printf "message_%d: 第%d条消息 €%d\n", i, i, i * 7 }'; }
lines 10000 >"$work/lines"
lines 1000000 >"$work/million"

export LC_ALL=C.UTF-8
"$strcrypt" encrypt --each-line -p secret -f code <"$work/lines" >"$work/each_line"
while IFS= read -r line; do "$strcrypt" encrypt -p secret -f code -- "$line"; done \
  <"$work/lines" >"$work/single_runs"
cmp -s "$work/each_line" "$work/single_runs" ||
  { echo "--each-line differs from single runs"; exit 1; }
echo "10,000 lines: --each-line gives the same output as 10,000 single runs"

# The ratio printed is how many times longer the single runs take.
alternate "$runs" \
  "one run --each-line, -f code" \
  "$strcrypt encrypt --each-line -p secret -f code <$work/lines >/dev/null" \
  "10,000 single runs, -f code" \
  "while IFS= read -r line; do $strcrypt encrypt -p secret -f code -- \"\$line\"; done <$work/lines >/dev/null"

peak() {  # peak NAME COMMAND
  local kilobytes
  kilobytes=$(peak_kilobytes "$runs" "$2")
  printf '%-52s %7.1f MiB peak, %7d KiB (median of %d)\n' "$1" \
    "$(awk -v kb="$kilobytes" 'BEGIN { print kb / 1024 }')" "$kilobytes" "$runs"
}
"$strcrypt" encrypt --each-line -p secret -f list <"$work/million" >"$work/million_lists"
peak "encrypt --each-line -f code, 10,000 lines" \
  "$strcrypt encrypt --each-line -p secret -f code <$work/lines"
peak "encrypt --each-line -f code, 1,000,000 lines" \
  "$strcrypt encrypt --each-line -p secret -f code <$work/million"
peak "decrypt --each-line -f text, 1,000,000 lists" \
  "$strcrypt decrypt --each-line -p secret -f text <$work/million_lists"

# One line of 100 MB, base64 characters (nothing for the space removal to take), without a line
# end, so that --each-line must give exactly the single run's output.
head -c 75000000 /dev/urandom | base64 -w0 | head -c 100000000 >"$work/long_line"
for algorithm in rc4 des; do
  single="$strcrypt encrypt -p secret -a $algorithm -f list"
  $single <"$work/long_line" >"$work/single_line"
  $single --each-line <"$work/long_line" >"$work/each_line_line"
  cmp -s "$work/single_line" "$work/each_line_line" ||
    { echo "--each-line differs from a single run on one long line ($algorithm)"; exit 1; }
  rm "$work/single_line" "$work/each_line_line"
  for source in "a file" "a pipe"; do
    from="<$work/long_line"
    [[ $source == "a pipe" ]] && from="< <(cat $work/long_line)"
    peak "encrypt -a $algorithm -f list, one 100 MB line from $source" "$single $from"
    peak "  the same with --each-line" "$single --each-line $from"
  done
done
