#!/usr/bin/env bash
# The installed-form window program under a real X server and window manager: it opens
# centred at its outer size, encrypts what is typed, its code line copied from the window
# decrypts back with the command line, and Esc ends it with status 0. Also: it runs in the
# folder of its executable, wherever it was started from.
set -euo pipefail
gui=$(readlink -f "$1")
cli=$(readlink -f "$2")
source "$(dirname "$0")/../support/script_helpers.sh"

cd /
"$gui" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=
poll find_window || fail "no window appeared"

[[ $(readlink "/proc/$pid/cwd") == "$(dirname "$(readlink -f "$gui")")" ]] ||
  fail "current directory is $(readlink "/proc/$pid/cwd")"

# Outer frame: 555 x 392 at ((1024-555)/2, (768-392)/2) = (234, 188). The window manager
# adds its frame after the window shows, and the window then fits itself into it.
outer=
measure_outer() {
  local info X Y WIDTH HEIGHT extents left right top bottom
  info=$(xwininfo -id "$window")
  X=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  Y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  WIDTH=$(awk '/Width:/ {print $NF}' <<<"$info")
  HEIGHT=$(awk '/Height:/ {print $NF}' <<<"$info")
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
  read -r left right top bottom <<<"$extents" || return 1
  outer="$((WIDTH + left + right)) x $((HEIGHT + top + bottom)) at $((X - left)),$((Y - top))"
  [[ $outer == "555 x 392 at 234,188" ]]
}
poll measure_outer || fail "outer frame $outer"

xdotool windowactivate --sync "$window"
xdotool type --delay 20 'hello world'
xdotool mousemove --sync --window "$window" 480 172 click 1   # the password box
xdotool type --delay 20 'p, (1)'
xdotool mousemove --sync --window "$window" 480 32 click 1    # encrypt
xdotool mousemove --sync --window "$window" 100 280 click 1   # the code-line box
line=
copy_code_line() {
  xdotool key ctrl+a ctrl+c
  line=$(xclip -o -selection clipboard 2>/dev/null) && [[ $line == 到文本*" ))" ]]
}
poll copy_code_line || fail "copied code line: $line"
back=$(printf '%s' "$line" | "$cli" decrypt -f text)
[[ $back == helloworld ]] || fail "code line decrypts to '$back'"

xdotool key Escape
status=0
wait $pid || status=$?
trap - EXIT
[[ $status -eq 0 ]] || fail "exit status $status after Esc"
echo "window program: OK"
