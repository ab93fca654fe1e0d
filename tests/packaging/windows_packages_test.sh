#!/usr/bin/env bash
# The two Windows downloads under Wine, in a fresh prefix: the portable zip's programs run
# from an unpacked folder; the installer's silent install puts the programs, the Start-menu
# entry and the entry in the list of installed programs in place, and the installed programs
# work; while a program of ours runs, the installer and the uninstaller change nothing and
# end with a non-zero status (interactively the installer asks, and Retry goes on once the
# program has ended), and a file the installer cannot replace ends it the same way;
# both speak Simplified Chinese or English as the display language is; the programs carry no
# debug sections; the installed window's hyperlink starts the browser registered for .htm
# files where no handler for web addresses is; the silent uninstall leaves no file and no
# registry key of ours behind, nor the folder and the key it brought into being; an install
# onto a full drive fails and takes back what it wrote.
# Needs an X server (scripts/with-display) for the windows.
set -euo pipefail
packages=$(readlink -f "$1")
source "$(dirname "$0")/../support/script_helpers.sh"
POLL_SECONDS=20

zip=$(ls "$packages"/strcrypt-*-win64.zip)
setup=$(ls "$packages"/strcrypt-*-win64-setup.exe)
work=$(mktemp -d "${TMPDIR:-/tmp}/strcrypt-packages.XXXXXX")
# winemenubuilder would copy the Start-menu entry into the desktop of the machine running
# the test; what is checked here is the Windows side.
export WINEPREFIX=$work/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'kill $(jobs -p) 2>/dev/null || true; wineserver -k >/dev/null 2>&1 || true
      umount "$work/full-drive" 2>/dev/null || true; rm -rf "$work"' EXIT
wine wineboot -i >/dev/null 2>&1

hello_des='{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}'
mkdir -p "$work/scan/src"
printf 'x = strcrypt_decrypt(b"\\x3a\\xbe\\x7a\\x2b\\x69\\xef\\xa1\\xa4\\xad\\xaa\\x35\\x19\\x67\\xb4\\x2b\\x48", "123", 1)\n' \
  >"$work/scan/src/a.py"
check_cli() {  # the command line at $1 encrypts a known text to the known list, and scans
  local list found
  list=$(printf 'hello' | wine "$1" encrypt -p 123 -f list | tr -d '\r')
  [[ $list == "$hello_des" ]] || fail "$1 printed $list"
  found=$(cd "$work/scan" && wine "$1" scan | tr -d '\r')
  [[ $found == 'src/a.py:1:5: hello' ]] || fail "$1 scan printed $found"
}

window_pid=
window=
start_window() {  # the window program at $1 runs and shows its window
  wine "$1" &
  window_pid=$!
  poll find_window || { kill "$window_pid"; fail "$1 showed no window"; }
}
close_window() {  # the running window closes with Esc, status 0
  local status=0
  # A window Wine has just mapped may not take keys yet: press Esc until the program ends.
  press_escape() {
    xdotool windowactivate "$window" key Escape 2>/dev/null || true
    sleep 0.2
    ! kill -0 "$window_pid" 2>/dev/null
  }
  poll press_escape || { kill "$window_pid"; fail "the window did not end on Esc"; }
  wait "$window_pid" || status=$?
  [[ $status -eq 0 ]] || fail "the window program ended with status $status after Esc"
}

check_stripped() {  # the programs given carry no debug sections
  local program
  for program in "$@"; do
    if x86_64-w64-mingw32-objdump -h "$program" | grep -q ' \.debug_'; then
      fail "$program ships its debug sections"
    fi
  done
}

# The decryptors beside the programs, byte for byte the ones strcrypt prints: their line ends
# are the files' own, as the languages read them. The ES module is the one the build made.
check_decryptors() {
  local original file
  for original in "$(dirname "$0")"/../../decryptors/strcrypt_decrypt.{h,py,js} \
                  "$packages/../decryptors/strcrypt_decrypt.mjs"; do
    file=$1/decryptors/$(basename "$original")
    [[ -f $file ]] || fail "no decryptor at $file"
    cmp -s "$file" "$original" || fail "$file is not the decryptor of $original"
  done
}

echo "== portable zip"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder=$(ls -d "$work"/unpacked/strcrypt-*-win64)
for file in strcrypt.exe strcrypt-gui.exe strcrypt.html README.txt LICENSE.txt; do
  [[ -f $folder/$file ]] || fail "the zip lacks $file"
done
check_decryptors "$folder"
check_stripped "$folder/strcrypt.exe" "$folder/strcrypt-gui.exe"
check_cli "$folder/strcrypt.exe"
start_window "$folder/strcrypt-gui.exe"
close_window

echo "== a full drive"
# Drive F: of the prefix is a folder with room for 1 MiB, less than the programs need: the
# install fails, and takes back what it wrote (no program of 0 bytes without an uninstaller
# or an entry). A size-limited tmpfs needs the right to mount (root).
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\LumarenStrcrypt'
list='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall'
mkdir "$work/full-drive"
if mount -t tmpfs -o size=1m strcrypt-full-drive "$work/full-drive" 2>/dev/null; then
  ln -s "$work/full-drive" "$WINEPREFIX/dosdevices/f:"
  status=0
  wine "$setup" /S '/D=F:\app' || status=$?
  wineserver -w
  left=$(find "$work/full-drive" -mindepth 1 -printf '%P (%s bytes) ')
  umount "$work/full-drive"
  rm "$WINEPREFIX/dosdevices/f:"
  [[ $status -ne 0 ]] || fail "the install onto a full drive reported success"
  [[ -z $left ]] || fail "the failed install left behind: $left"
  if wine reg query "$key" >/dev/null 2>&1; then fail "the failed install left its entry"; fi
else
  echo "SKIPPED: a size-limited tmpfs cannot be mounted here (not root?): the full drive"
fi
# What the first install brings into being in this fresh prefix, and the uninstall takes away.
local_app_data=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')")
[[ ! -e $local_app_data/Programs ]] || fail "a fresh prefix already has $local_app_data/Programs"
if wine reg query "$list" >/dev/null 2>&1; then fail "a fresh prefix already has $list"; fi

echo "== silent install"
wine "$setup" /S
programs=$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs
installed="$local_app_data/Programs/Lumaren strcrypt"
for file in strcrypt.exe strcrypt-gui.exe strcrypt.html README.txt LICENSE.txt uninstall.exe; do
  [[ -f $installed/$file ]] || fail "not installed: $installed/$file"
done
check_decryptors "$installed"
check_stripped "$installed/strcrypt.exe" "$installed/strcrypt-gui.exe"
[[ -f "$programs/Lumaren string-encryption tool.lnk" ]] || fail "no Start-menu entry in $programs"
entry=$(wine reg query "$key" | tr -d '\r')
for value in "DisplayName.*Lumaren string-encryption tool" "DisplayVersion.*1\.0\.0" \
             "Publisher.*Lumaren string-encryption tool authors" "DisplayIcon.*strcrypt-gui\.exe" \
             "UninstallString.*uninstall\.exe"; do
  grep -q "$value" <<<"$entry" || fail "installed-programs entry lacks $value: $entry"
done
check_cli "$installed/strcrypt.exe"
start_window "$installed/strcrypt-gui.exe"
close_window

echo "== the hyperlink, through the program registered for .htm files"
# A desktop with no handler for web addresses: the window falls back to the command of the
# .htm file type, here a stub browser that writes down the address it was given.
stub=$WINEPREFIX/drive_c/stub-browser
mkdir -p "$stub"
printf '@echo %%~1>"%%~dp0opened.txt"\r\n' >"$stub/browser.bat"
wine reg delete 'HKCR\http' /f >/dev/null 2>&1 || true
wine reg delete 'HKCR\https' /f >/dev/null 2>&1 || true
wine reg add 'HKCR\.htm' /ve /d StubBrowserPage /f >/dev/null
wine reg add 'HKCR\StubBrowserPage\shell\open\command' /ve /f >/dev/null \
  /d 'C:\windows\system32\cmd.exe /c C:\stub-browser\browser.bat "%1"'
start_window "$installed/strcrypt-gui.exe"
opened() { [[ -s $stub/opened.txt ]]; }
# The link is 96 x 16 at 440, 208 in the window; a window Wine has just mapped may not take
# the click yet.
for _ in 1 2 3; do
  xdotool mousemove --window "$window" 488 216 click 1
  POLL_SECONDS=10 poll opened && break
done
opened || fail "the hyperlink started no browser"
address=$(tr -d '\r\n' <"$stub/opened.txt")
[[ $address == https://lumaren.example/ ]] || fail "the browser was given '$address'"
close_window

echo "== the installer's and the uninstaller's language"
# Wine takes the display language from the locale. The window's title is the caption of the
# language chosen; the uninstaller runs on from a copy of itself, found by its window.
check_language() {  # LOCALE PROGRAM TITLE-PATTERN: the first page comes up in that language
  local title= page pid
  LC_ALL=$1 wine "$2" &
  find_page() {
    page=$(xdotool search --onlyvisible --name 'Lumaren' 2>/dev/null | head -n 1) &&
      [[ -n $page ]] && title=$(xdotool getwindowname "$page")
  }
  poll find_page || fail "$2 under $1 showed no window"
  pid=$(xdotool getwindowpid "$page")
  kill "$pid"
  wait 2>/dev/null || true
  wineserver -w
  [[ $title =~ $3 ]] || fail "$2 under $1 is titled '$title', expected /$3/"
}
check_language zh_CN.UTF-8 "$setup" '^Lumaren 字符串加密工具 1\.0\.0 安装 *$'
check_language C.UTF-8 "$setup" '^Lumaren string-encryption tool 1\.0\.0 Setup *$'
check_language zh_CN.UTF-8 "$installed/uninstall.exe" '^Lumaren 字符串加密工具 1\.0\.0 卸载 *$'
check_language C.UTF-8 "$installed/uninstall.exe" '^Lumaren string-encryption tool 1\.0\.0 Uninstall *$'

echo "== installing or uninstalling while a program of ours runs"
# What must stay as it was: the installed files with their contents, the Start-menu entry and
# the entry in the list of installed programs.
state() {
  (cd "$installed" && find . -exec sha256sum {} + 2>&1 | sort)
  ls "$programs"
  wine reg query "$key" 2>&1 | tr -d '\r'
}
expect_refused() {  # WHAT COMMAND...: the command ends with a non-zero status, nothing changed
  local what=$1 before status=0
  shift
  before=$(state)
  "$@" || status=$?
  [[ $status -ne 0 ]] || fail "$what reported success"
  [[ $(state) == "$before" ]] || fail "$what changed the installation: $(diff <(echo "$before") <(state))"
}
# The installed window program, told apart from the one in the installer by one more byte.
printf 'x' >>"$installed/strcrypt-gui.exe"
start_window "$installed/strcrypt-gui.exe"
expect_refused "a silent install over the running window" wine "$setup" /S
# Run in place, the uninstaller gives its status; the path goes unquoted, as it expects it.
read -ra in_place <<<"_?=$(winepath -w "$installed")"
expect_refused "a silent uninstall in place" wine "$installed/uninstall.exe" /S "${in_place[@]}"
# As the list of installed programs runs it: its copy in the temporary folder gives up too.
before=$(state)
wine "$installed/uninstall.exe" /S
uninstaller_gone() { ! pgrep -f 'Un_[A-Z]\.exe' >/dev/null; }
poll uninstaller_gone || fail "the uninstaller's copy did not end"
[[ $(state) == "$before" ]] || fail "the silent uninstall changed the installation while the window ran"
# Interactively: the installer asks (Retry / Cancel); Retry, once the window program has
# ended, goes on and replaces the program.
wine "$setup" &
setup_pid=$!
# Its windows, oldest first: the pages, then the question.
setup_windows() { xdotool search --onlyvisible --name 'tool 1\.0\.0 Setup' 2>/dev/null | sort -n || true; }
press_return_while() {  # COUNT: presses Enter in the newest window while there are COUNT
  local windows
  windows=$(setup_windows)
  [[ -n $windows && $(wc -l <<<"$windows") -eq $1 ]] || return 0
  xdotool windowactivate "$(tail -n 1 <<<"$windows")" key Return 2>/dev/null || true
  sleep 0.5
}
asking() { press_return_while 1; [[ $(setup_windows | wc -l) -ge 2 ]]; }
poll asking || fail "the installer did not ask to close the running window"
# Ended as by the user; Esc would reach the question instead, as Cancel.
kill "$window_pid"
wait "$window_pid" || true
replaced() { press_return_while 2; cmp -s "$folder/strcrypt-gui.exe" "$installed/strcrypt-gui.exe"; }
poll replaced || fail "Retry after the window program ended did not replace strcrypt-gui.exe"
kill "$setup_pid"
wait "$setup_pid" || true

# strcrypt.exe of the portable zip, waiting for the end of its input: only the mutex tells
# that it runs.
mkfifo "$work/input"
wine "$folder/strcrypt.exe" encrypt -p k -f list <"$work/input" >/dev/null &
cli_pid=$!
# The only writer: the installer's processes must not inherit the pipe and keep it open.
sleep 600 >"$work/input" &
writer_pid=$!
cli_mapped() { grep -q 'strcrypt\.exe' "/proc/$cli_pid/maps"; }
poll cli_mapped || fail "strcrypt.exe did not start"
expect_refused "a silent install while strcrypt.exe runs" wine "$setup" /S
kill "$writer_pid"
wait "$cli_pid" || fail "strcrypt.exe failed at the end of its input"

# A program of an older version holds no mutex, only its file: another program, run from
# the installed file's name, stands for it.
cp "$WINEPREFIX/drive_c/windows/system32/notepad.exe" "$installed/strcrypt-gui.exe"
wine "$installed/strcrypt-gui.exe" &
older_pid=$!
older_mapped() { grep -q 'strcrypt-gui\.exe' "/proc/$older_pid/maps"; }
poll older_mapped || fail "the stand-in for an older version did not start"
expect_refused "a silent install over a running older version" wine "$setup" /S
kill "$older_pid"
wait "$older_pid" || true
wineserver -w

echo "== a file the installer cannot replace"
rm "$installed/LICENSE.txt"
mkdir "$installed/LICENSE.txt"
status=0
wine "$setup" /S || status=$?
[[ $status -ne 0 ]] || fail "the install reported success with LICENSE.txt left unreplaced"
[[ -d $installed/LICENSE.txt ]] || fail "LICENSE.txt is no longer the folder it was"
rmdir "$installed/LICENSE.txt"
wine "$setup" /S
cmp -s "$folder/LICENSE.txt" "$installed/LICENSE.txt" ||
  fail "the install after the failed one did not put LICENSE.txt back"

echo "== silent uninstall"
wine "$installed/uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder.
gone() { [[ ! -e $installed && ! -e "$programs/Lumaren string-encryption tool.lnk" ]]; }
poll gone || fail "left behind: $(ls -A "$installed" 2>/dev/null) $(ls "$programs")"
wineserver -w
if wine reg query "$key" >/dev/null 2>&1; then fail "registry key left: $key"; fi
# The folder and the key the installation brought into being go too, once empty.
[[ ! -e $local_app_data/Programs ]] || fail "empty folder left: $local_app_data/Programs"
if wine reg query "$list" >/dev/null 2>&1; then fail "empty registry key left: $list"; fi
# Nothing of ours anywhere in the registry either (Wine writes it out to these files).
registry_left=$(grep -i 'lumaren\|strcrypt' "$WINEPREFIX"/*.reg || true)
[[ -z $registry_left ]] || fail "registry entries left: $registry_left"
leftovers=$(find "$WINEPREFIX/drive_c/users" -iname '*strcrypt*' -o -iname '*lumaren*' | grep -v '/Temp/' || true)
[[ -z $leftovers ]] || fail "files left: $leftovers"
echo "windows packages: OK"
