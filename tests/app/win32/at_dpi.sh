#!/usr/bin/env bash
# Runs a Windows program under Wine at another pixel density: at_dpi.sh DPI PROGRAM.exe [ARGS...].
# A fresh Wine prefix with the desktop's LogPixels set to DPI (as the display settings of
# Windows set it), and Wine drawing the window frames itself, as Windows does, so that the
# window's place on the screen is its own and not the X window manager's. The exit status is
# the program's.
set -euo pipefail
dpi=$1
shift
export WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/strcrypt-wine-dpi.XXXXXX")
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$WINEPREFIX"' EXIT
wine wineboot -i >/dev/null 2>&1
for key in 'HKCU\Control Panel\Desktop' 'HKCC\Software\Fonts'; do
  wine reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
done
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
wineserver -w
status=0
wine "$@" || status=$?
exit "$status"
