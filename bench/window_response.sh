#!/usr/bin/env bash
# Both windows on large input, timed as a user sees them: the Qt window and the Win32 window
# under Wine, driven through X (xdotool, xclip), measured by window_probe from the key or click
# until the text is on screen, with the longest time the window left a _NET_WM_PING unanswered
# meanwhile, and the most memory its process held once idle after it. Rounds alternate between
# the two windows, so that a busy moment of a shared machine falls on both; prints the median of
# RUNS rounds of each.
#
# Usage: window_response.sh QT_GUI WIN32_GUI_EXE WINDOW_PROBE [RUNS]
# STRCRYPT_BENCH_CASES (e.g. "encrypt:4194304 paste:4194304 key:4194304") and
# STRCRYPT_BENCH_WINDOWS ("qt") choose what runs. "paste" pastes one line of that size, "lines"
# as many lines of 64 characters, "key" times one letter typed at the end of a pasted line. Brings up its own X server when DISPLAY is unset.
set -euo pipefail
source "$(dirname "$0")/../tests/support/script_helpers.sh"
if [[ -z ${DISPLAY:-} ]]; then
  exec "$(dirname "$0")/../scripts/with-display" "$0" "$@"
fi
qt_gui=$(readlink -f "$1")
win32_gui=$(readlink -f "$2")  # unused, and may name nothing, when only the Qt window runs
windows=${STRCRYPT_BENCH_WINDOWS:-win32 qt}
probe=$(readlink -f "$3")
runs=${4:-3}
timeout_s=${STRCRYPT_BENCH_TIMEOUT:-300}

# One Wine prefix for every round; Wine draws the Windows frame itself, so the X window is the
# whole 555 x 392 window and its client area starts at 3, 22.
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/strcrypt-bench-wine.XXXXXX")
results=$(mktemp)
app=
cleanup() {
  [[ -n $app ]] && kill "$app" 2>/dev/null || true
  [[ $windows == *win32* ]] && wineserver -k 2>/dev/null
  rm -rf "$WINEPREFIX" "$results"
}
trap cleanup EXIT
if [[ $windows == *win32* ]]; then
  wine wineboot -i >/dev/null 2>&1
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
  wineserver -w
fi

window=
origin_x=0
origin_y=0
start_window() {  # qt | win32
  if [[ $1 == qt ]]; then
    "$qt_gui" &
    origin_x=0 origin_y=0
  else
    (cd / && exec wine "$win32_gui") &
    origin_x=3 origin_y=22
  fi
  app=$!
  POLL_SECONDS=30 await_window 'Lumaren' || { echo "no window appeared" >&2; exit 1; }
  sleep 0.5
}

stop_window() {
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  app=
  [[ $1 == win32 ]] && wineserver -w
  # Until the window is gone from the screen: the next search must not find it.
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name 'Lumaren' >/dev/null 2>&1 || break
    sleep 0.1
  done
  return 0
}

# The inside of a multi-line box of the definition, in the window's coordinates: clear of its
# frame, its scroll bar and the caret at the start of an empty box.
box() {  # LEFT TOP -> X,Y,W,H
  echo "$((origin_x + $1 + 10)),$((origin_y + $2 + 4)),160,136"
}
click_at() { echo xdotool mousemove --sync --window "$window" $((origin_x + $1)) $((origin_y + $2)) click 1; }

one_line() { /usr/bin/python3 -c "import sys; sys.stdout.write(('12,0,255,' * $1)[:$1])"; }
many_lines() {
  /usr/bin/python3 -c "
import sys
line = 'abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\n'
sys.stdout.write((line * ($1 // len(line) + 1))[:$1])"
}

measure() {  # KIND CASE SIZE -> appends "CASE KIND shown_ms unanswered_ms" to the results
  local kind=$1 case=$2 size=$3 figures
  start_window "$kind"
  if [[ $case == paste || $case == lines ]]; then
    if [[ $case == paste ]]; then one_line "$size"; else many_lines "$size"; fi |
      xclip -selection clipboard >/dev/null 2>&1
    $(click_at 108 104)
    sleep 0.3
    figures=$("$probe" "$window" "$timeout_s" "$(box 8 32)" -- xdotool key ctrl+v) || true
  elif [[ $case == key ]]; then
    one_line "$size" | xclip -selection clipboard >/dev/null 2>&1
    $(click_at 108 104)
    sleep 0.3
    "$probe" "$window" "$timeout_s" "$(box 8 32)" -- xdotool key ctrl+v >/dev/null || true
    await_idle  # the whole paste in
    xdotool key ctrl+End
    sleep 1
    figures=$("$probe" "$window" "$timeout_s" "$(box 8 32)" -- xdotool key x) || true
  else
    many_lines "$size" | xclip -selection clipboard >/dev/null 2>&1
    $(click_at 108 104)
    sleep 0.3
    xdotool key ctrl+v
    "$probe" "$window" "$timeout_s" "$(box 8 32)" -- true >/dev/null || true
    # Until the code line (编辑框2) and the byte list (编辑框4) both show.
    figures=$("$probe" "$window" "$timeout_s" "$(box 8 208)" "$(box 224 208)" -- \
      $(click_at 480 32)) || true
  fi
  local peak
  peak=$(peak_memory_mib)
  stop_window "$kind"
  echo "$case-$size $kind $figures $peak" | tee -a "$results" >&2
}

# Until the window's process has used no processor time for a second, two minutes at most: the
# boxes fill from the message loop after the figures are taken.
await_idle() {
  local pid last=-1 now
  pid=$(xdotool getwindowpid "$window" 2>/dev/null) || return 0
  for _ in $(seq 120); do
    now=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null) || break
    [[ $now == "$last" ]] && break
    last=$now
    sleep 1
  done
}

# The most memory the window's process has held, in MiB, once idle.
peak_memory_mib() {
  await_idle
  local pid
  pid=$(xdotool getwindowpid "$window" 2>/dev/null) || { echo -; return; }
  awk '/VmHWM/ { printf "%.0f\n", $2 / 1024 }' "/proc/$pid/status" 2>/dev/null || echo -
}

cases=${STRCRYPT_BENCH_CASES:-"encrypt:1048576 paste:102400 paste:1048576"}
for ((round = 0; round < runs; round++)); do
  for item in $cases; do
    for kind in $windows; do
      measure "$kind" "${item%%:*}" "${item##*:}"
    done
  done
done

# The median of the numbers read, rounded; "-" when there are none (that window did not run).
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else printf "%.0f\n", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
printf '\n%-22s %16s %16s %8s %22s %22s %16s %12s\n' "case" "Win32 (Wine) ms" "Qt ms" "ratio" \
  "Win32 unanswered ms" "Qt unanswered ms" "Win32 peak MiB" "Qt peak MiB"
for item in $cases; do
  name="${item%%:*}-${item##*:}"
  w=$(awk -v c="$name" '$1 == c && $2 == "win32" { print ($3 == "timeout" ? 1e12 : $3) }' "$results" | median)
  q=$(awk -v c="$name" '$1 == c && $2 == "qt" { print ($3 == "timeout" ? 1e12 : $3) }' "$results" | median)
  wp=$(awk -v c="$name" '$1 == c && $2 == "win32" { print $(NF - 1) }' "$results" | median)
  qp=$(awk -v c="$name" '$1 == c && $2 == "qt" { print $(NF - 1) }' "$results" | median)
  wm=$(awk -v c="$name" '$1 == c && $2 == "win32" && $NF != "-" { print $NF }' "$results" | median)
  qm=$(awk -v c="$name" '$1 == c && $2 == "qt" && $NF != "-" { print $NF }' "$results" | median)
  ratio=-
  [[ $w != - && $q != - ]] && ratio=$(awk -v a="$w" -v b="$q" 'BEGIN { printf "%.1fx", a / b }')
  printf '%-22s %16s %16s %8s %22s %22s %16s %12s\n' "$name" "$w" "$q" "$ratio" "$wp" "$qp" "$wm" "$qm"
done
echo "(median of $runs alternating rounds; timeout counts as 1e12; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
