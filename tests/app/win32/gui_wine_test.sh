#!/usr/bin/env bash
# The real strcrypt-gui.exe under Wine, driven with real X input: it opens centred at its outer
# size, encrypts a Chinese text pasted into it with DES and with RC4 exactly as an independent
# implementation does (pycryptodome), decrypts it back, ends with status 0 on Esc, and a window
# closed while a 1 MB encryption builds its byte list ends in the fatal-error box and status 255
# (-1 as Wine hands it to Linux). Everything runs once under LC_ALL=C.UTF-8 and once under
# LC_ALL=zh_CN.UTF-8: the program must not depend on the locale Wine takes from Linux.
#
# Usage: gui_wine_test.sh strcrypt-gui.exe [--screenshot FILE.png]
# Brings up its own X server when DISPLAY is unset.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/script_helpers.sh"
gui=$(readlink -f "$1")
shift
screenshot=
if [[ ${1:-} == --screenshot ]]; then screenshot=$(readlink -f "$2"); fi

fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${DISPLAY:-} ]]; then
    import -window root "${TMPDIR:-/tmp}/strcrypt-gui-wine-failure.png" 2>/dev/null &&
      echo "screen at the failure: ${TMPDIR:-/tmp}/strcrypt-gui-wine-failure.png" >&2
  fi
  exit 1
}

install_missing() {
  "$here/../../../scripts/install-deps" windows test
  if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
    local sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    "${sudo[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
  fi
}
install_missing

if [[ -z ${DISPLAY:-} ]]; then
  exec "$here/../../../scripts/with-display" "$0" "$gui" ${screenshot:+--screenshot "$screenshot"}
fi

# A fresh Wine prefix: no window-manager frame (Wine draws the Windows frame itself, so the X
# window is the whole 555 x 392 window), and the desktop font linked to a font with Chinese
# characters, as a Chinese Windows has it.
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/strcrypt-gui-wine.XXXXXX")
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
gui_pid=
cleanup() {
  if [[ -n $gui_pid ]]; then kill "$gui_pid" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wine wineboot -i >/dev/null 2>&1
/usr/bin/python3 - "$WINEPREFIX/strcrypt.reg" <<'PY'
import sys
def multi_sz(values):
    data = ("\0".join(values) + "\0\0").encode("utf-16-le")
    return "hex(7):" + ",".join(f"{b:02x}" for b in data)
link = multi_sz(["wqy-microhei.ttc,WenQuanYi Micro Hei"])
lines = ["Windows Registry Editor Version 5.00", "",
         r"[HKEY_CURRENT_USER\Software\Wine\X11 Driver]", '"Decorated"="N"', "",
         r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]"]
lines += [f'"{face}"={link}' for face in ("Tahoma", "MS Shell Dlg", "MS Shell Dlg 2", "Segoe UI")]
open(sys.argv[1], "w", encoding="utf-16").write("\r\n".join(lines) + "\r\n")
PY
wine regedit /S "$(winepath -w "$WINEPREFIX/strcrypt.reg")" >/dev/null 2>&1
wineserver -w

# The list and code line that encryption must print, from pycryptodome: DES-ECB over the
# length frame under the folded password with every key byte bit-reversed, or RC4; the text's
# GBK bytes without ASCII and full-width spaces.
expected() {  # TEXT PASSWORD KIND -> list on line 1, code line on line 2
  /usr/bin/python3 - "$@" <<'PY'
import struct, sys
from Cryptodome.Cipher import ARC4, DES
text, password, kind = sys.argv[1], sys.argv[2].encode("cp936"), int(sys.argv[3])
data = "".join(c for c in text if c not in " \u3000").encode("cp936")
if kind == 2:
    result = ARC4.new((password * 256)[:256]).encrypt(data)
else:
    key = bytearray(8)
    for k, byte in enumerate(password):
        key[k % 8] ^= byte
    key = bytes(int(f"{b:08b}"[::-1], 2) for b in key)
    frame = struct.pack("<i", len(data)) + data
    result = DES.new(key, DES.MODE_ECB).encrypt(frame + bytes(-len(frame) % 8))
listed = "{" + ",".join(str(b) for b in result) + "}"
print(listed)
print("到文本 (解密数据 (" + listed + "," + password.decode("cp936") + "," + str(kind) + " ))")
PY
}

# Client-area coordinates of the definition, as X coordinates inside the window: Wine draws a
# 3-pixel frame and a title bar above the client area.
client_x=3
client_y=22
point() { echo $((client_x + $1)) $((client_y + $2)); }

window=
start_gui() {
  (cd / && exec wine "$gui") &
  gui_pid=$!
  POLL_SECONDS=15 await_window 'Lumaren' || fail "no window appeared"
}

# Presses KEY, on WINDOW when given, until the program has ended, and takes its status: a key
# sent while Wine still brings a window forward can be lost, and the test would wait for ever.
status=
end_with_key() {  # KEY [WINDOW]
  local state
  for _ in $(seq 20); do
    if [[ -n ${2:-} ]]; then xdotool windowactivate "$2" 2>/dev/null || true; fi
    xdotool key "$1"
    for _ in $(seq 20); do
      state=$(awk '{ print $3 }' "/proc/$gui_pid/stat" 2>/dev/null) || state=
      if [[ -z $state || $state == Z ]]; then
        status=0
        wait "$gui_pid" || status=$?
        gui_pid=
        return 0
      fi
      sleep 0.1
    done
  done
  fail "the program did not end on $1"
}

# From the window's corner first: a move with --sync to where the pointer already is waits for
# a motion that never comes (15 s).
click() {
  xdotool mousemove --window "$window" 0 0 \
    mousemove --sync --window "$window" $(point "$1" "$2") click 1
}

# What a box holds: clicked, Ctrl+A, Ctrl+C; "empty" when nothing was copied within 3 s.
read_box() {  # X Y
  local text
  printf 'empty' | xclip -selection clipboard >/dev/null 2>&1
  click "$1" "$2"
  xdotool key ctrl+a ctrl+c
  for _ in $(seq 30); do
    sleep 0.1
    text=$(xclip -o -selection clipboard 2>/dev/null) || text=empty
    [[ $text != empty ]] && break
  done
  printf '%s' "$text"
}

# Chinese goes in through the clipboard: typing it would remap the keyboard under Wine's feet.
paste() {  # X Y TEXT
  printf '%s' "$3" | xclip -selection clipboard >/dev/null 2>&1
  click "$1" "$2"
  xdotool key ctrl+a ctrl+v
}

# The input box is pasted into until it reads back TEXT: keys sent while Wine is still bringing
# a new window forward can be lost.
paste_input() {  # TEXT
  local text=
  for _ in $(seq 10); do
    paste 108 104 "$1"                                         # 编辑框1
    text=$(read_box 108 104)
    [[ $text == "$1" ]] && return 0
  done
  fail "the input box never took '${1:0:80}'; it holds: '${text:0:80}'"
}

# Prints a box's text once it starts with PREFIX.
copy_box() {  # X Y PREFIX
  local text=
  for _ in $(seq 100); do
    text=$(read_box "$1" "$2")
    [[ $text == "$3"* ]] && { printf '%s' "$text"; return 0; }
  done
  fail "box at $1,$2 never showed '$3...'; last copied: ${text:0:80}"
}

check_geometry() {
  local info x y width height
  info=$(xwininfo -id "$window")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  width=$(awk '/Width:/ {print $NF}' <<<"$info")
  height=$(awk '/Height:/ {print $NF}' <<<"$info")
  # (1024 - 555) / 2 = 234, (768 - 392) / 2 = 188 on the 1024 x 768 screen of with-display.
  [[ "$x,$y ${width}x$height" == "234,188 555x392" ]] || fail "window at $x,$y ${width}x$height"
}

text='你好 世界'
password='密码, (1)'

encrypt_and_decrypt() {
  start_gui
  check_geometry
  paste_input "$text"
  paste 488 170 "$password"                                    # 编辑框5
  local kind want_list want_line list line
  for kind in 1 2; do
    if [[ $kind == 2 ]]; then
      click 490 114 && xdotool key Down Return                 # 组合框1: RC4算法
    fi
    { read -r want_list; read -r want_line; } < <(expected "$text" "$password" "$kind")
    click 480 32                                               # 按钮1: 加  密
    list=$(copy_box 324 280 "$want_list")                      # 编辑框4
    [[ $list == "$want_list" ]] || fail "kind $kind: list $list, expected $want_list"
    line=$(copy_box 108 280 "到文本")                            # 编辑框2
    [[ $line == "$want_line" ]] || fail "kind $kind: code line $line, expected $want_line"
    if [[ $kind == 1 && -n $screenshot ]]; then
      import -window root -crop 555x392+234+188 +repage "$screenshot"
    fi
    click 480 72                                               # 按钮2: 解  密
    [[ $(copy_box 324 104 "你") == 你好世界 ]] || fail "kind $kind: decryption gave no text back"
  done
  end_with_key Escape
  [[ $status == 0 ]] || fail "exit status $status after Esc"
}

close_during_encryption() {
  start_gui
  # 1 MB in lines of 62 letters, pasted.
  /usr/bin/python3 -c '
import sys
line = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"
sys.stdout.write(line * (1048576 // len(line)))' | xclip -selection clipboard >/dev/null 2>&1
  click 108 104 && xdotool key ctrl+v
  # Both go into the queue at once: the click starts the encryption, whose first pass over
  # pending input takes Esc (now on the button) and closes the window under it.
  xdotool mousemove --sync --window "$window" $(point 480 32) click 1 key Escape
  local box=
  for _ in $(seq 300); do
    box=$(xdotool search --onlyvisible --name '^错误$' 2>/dev/null | head -n 1) || true
    [[ -n $box ]] && break
    sleep 0.1
  done
  [[ -n $box ]] || fail "no fatal-error box"
  # OK is the box's default button: Enter dismisses it.
  end_with_key Return "$box"
  [[ $status == 255 ]] || fail "exit status $status after the fatal error, expected 255 (-1)"
}

for locale in C.UTF-8 zh_CN.UTF-8; do
  export LC_ALL=$locale
  encrypt_and_decrypt
  close_during_encryption
  screenshot=
  echo "strcrypt-gui.exe under Wine, LC_ALL=$locale: OK"
done
