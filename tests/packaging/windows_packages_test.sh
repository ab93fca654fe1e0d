#!/usr/bin/env bash
# The two Windows downloads under Wine, in a fresh prefix: the portable zip's programs run
# from an unpacked folder; the installer's silent install puts the programs, the Start-menu
# entry and the entry in the list of installed programs in place, and the installed programs
# work; the silent uninstall leaves no file and no registry key of ours behind.
# Needs an X server (scripts/with-display) for the window check.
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
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
wine wineboot -i >/dev/null 2>&1

hello_des='{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}'
check_cli() {  # the command line at $1 encrypts a known text to the known list
  local list
  list=$(printf 'hello' | wine "$1" encrypt -p 123 -f list | tr -d '\r')
  [[ $list == "$hello_des" ]] || fail "$1 printed $list"
}
check_window() {  # the window program at $1 opens and closes with Esc, status 0
  local pid window= status=0
  wine "$1" &
  pid=$!
  find_window() { window=$(xdotool search --onlyvisible --name 'Lumaren' 2>/dev/null | head -n 1) && [[ -n $window ]]; }
  poll find_window || { kill "$pid"; fail "$1 showed no window"; }
  # A window Wine has just mapped may not take keys yet: press Esc until the program ends.
  press_escape() {
    xdotool windowactivate "$window" key Escape 2>/dev/null || true
    sleep 0.2
    ! kill -0 "$pid" 2>/dev/null
  }
  poll press_escape || { kill "$pid"; fail "$1 did not end on Esc"; }
  wait "$pid" || status=$?
  [[ $status -eq 0 ]] || fail "$1 ended with status $status after Esc"
}

echo "== portable zip"
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "$zip")
folder=$(ls -d "$work"/unpacked/strcrypt-*-win64)
for file in strcrypt.exe strcrypt-gui.exe strcrypt.html README.txt LICENSE.txt; do
  [[ -f $folder/$file ]] || fail "the zip lacks $file"
done
check_cli "$folder/strcrypt.exe"
check_window "$folder/strcrypt-gui.exe"

echo "== silent install"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\LumarenStrcrypt'
wine "$setup" /S
local_app_data=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')")
programs=$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')")/Microsoft/Windows/Start\ Menu/Programs
installed="$local_app_data/Programs/Lumaren strcrypt"
for file in strcrypt.exe strcrypt-gui.exe strcrypt.html README.txt LICENSE.txt uninstall.exe; do
  [[ -f $installed/$file ]] || fail "not installed: $installed/$file"
done
[[ -f "$programs/Lumaren string-encryption tool.lnk" ]] || fail "no Start-menu entry in $programs"
entry=$(wine reg query "$key" | tr -d '\r')
for value in "DisplayName.*Lumaren string-encryption tool" "DisplayVersion.*1\.0\.0" \
             "Publisher.*Lumaren string-encryption tool authors" "DisplayIcon.*strcrypt-gui\.exe" \
             "UninstallString.*uninstall\.exe"; do
  grep -q "$value" <<<"$entry" || fail "installed-programs entry lacks $value: $entry"
done
check_cli "$installed/strcrypt.exe"
check_window "$installed/strcrypt-gui.exe"

echo "== silent uninstall"
wine "$installed/uninstall.exe" /S
# The uninstaller runs on from a copy of itself in the temporary folder.
gone() { [[ ! -e $installed && ! -e "$programs/Lumaren string-encryption tool.lnk" ]]; }
poll gone || fail "left behind: $(ls -A "$installed" 2>/dev/null) $(ls "$programs")"
wineserver -w
if wine reg query "$key" >/dev/null 2>&1; then fail "registry key left: $key"; fi
# Nothing of ours anywhere in the registry either (Wine writes it out to these files).
registry_left=$(grep -i 'lumaren\|strcrypt' "$WINEPREFIX"/*.reg || true)
[[ -z $registry_left ]] || fail "registry entries left: $registry_left"
leftovers=$(find "$WINEPREFIX/drive_c/users" -iname '*strcrypt*' -o -iname '*lumaren*' | grep -v '/Temp/' || true)
[[ -z $leftovers ]] || fail "files left: $leftovers"
echo "windows packages: OK"
