#!/usr/bin/env bash
# Both programs under a real memory limit: the command line ends with status 3 and one line
# that gives the byte count; the window shows the fatal-error box and ends with status 255
# once it is dismissed (the box's text is checked by the in-process window tests). Needs an
# X server (scripts/with-display). Usage: out_of_memory_test.sh GUI CLI [LAUNCHER]; the
# Windows programs run through their launcher, scripts/wine-run.
# The limit is on the data a process may map (RLIMIT_DATA: its heap and private writable
# memory), not on its address space: Wine reserves most of that when it starts.
set -euo pipefail
gui=$(readlink -f "$1")
cli=$(readlink -f "$2")
launcher=("${@:3}")
source "$(dirname "$0")/../support/script_helpers.sh"
POLL_SECONDS=90
work=$(mktemp -d)
trap 'kill $pid 2>/dev/null || true; rm -rf "$work"' EXIT
pid=

# DES must hold the whole input: 150 MB cannot fit in 120 MB of data, however lean the rest is.
echo "== the command line, 150 MB with 120 MB of data"
head -c 150000000 /dev/zero | tr '\0' 'a' >"$work/input"
status=0
(ulimit -d 120000; "${launcher[@]}" "$cli" encrypt -p k -f list <"$work/input" >/dev/null 2>"$work/err") ||
  status=$?
[[ $status -eq 3 ]] || fail "strcrypt ended with $status: $(cat "$work/err")"
grep -Eq '^strcrypt: out of memory \([0-9]+ bytes\)$' "$work/err" || fail "message: $(cat "$work/err")"

echo "== the window, 1 MB pasted with 8 MB of data left to it"
# Lines of 100 characters: Wine's edit control takes minutes over one line that long.
head -c 1000000 /dev/zero | tr '\0' 'x' | fold -w 100 >"$work/paste"
"${launcher[@]}" "$gui" &
pid=$!
window=
poll find_window || fail "no window appeared"
# The program's own process: the launcher may run it as a child.
program=$(xdotool getwindowpid "$window")
size=$(awk '/VmData/ {print $2}' "/proc/$program/status")
prlimit --pid "$program" --data=$(((size + 8 * 1024) * 1024))
# xclip stays behind to serve the selection: it must not hold the test's output open.
xclip -selection clipboard <"$work/paste" >/dev/null 2>&1
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" 100 100 click 1 key ctrl+v
box=
find_box() {
  box=$(xdotool search --onlyvisible --name '错误' 2>/dev/null | head -n 1) && [[ -n $box ]] && return 0
  # The paste may have fitted: the encryption's byte list will not.
  xdotool mousemove --window "$window" 480 32 click 1 2>/dev/null || true
  return 1
}
poll find_box || fail "no fatal-error box"
xdotool windowactivate --sync "$box" key Return
status=0
wait "$pid" || status=$?
pid=
[[ $status -eq 255 ]] || fail "window program ended with $status"
echo "out of memory: OK"
