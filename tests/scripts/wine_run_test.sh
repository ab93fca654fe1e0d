#!/usr/bin/env bash
# Two wine-run calls in a pipeline on a shared prefix that neither has made yet: whichever
# makes it must not keep the other waiting while its program runs.
# Usage: wine_run_test.sh STRCRYPT.EXE WINE-RUN
set -uo pipefail
exe=$1
wine_run=$2
source "$(dirname "$0")/../support/script_helpers.sh"

STRCRYPT_WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/strcrypt-wine-test.XXXXXX")
export STRCRYPT_WINEPREFIX
trap 'WINEPREFIX=$STRCRYPT_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
      rm -rf "$STRCRYPT_WINEPREFIX"' EXIT

# The reading side makes the prefix, and its program then waits for the writing side, which
# must not wait for the reader in turn. The writer starts only once the reader is making the
# prefix, whatever the machine's pace. Making the prefix takes 10-20 s; a deadlock never ends.
text=$(printf hello |
  { POLL_SECONDS=240 poll test -f "$STRCRYPT_WINEPREFIX/system.reg" ||
      echo "the reading side made no prefix" >&2
    timeout 240 "$wine_run" "$exe" encrypt -p k -f raw; } |
  timeout 240 "$wine_run" "$exe" decrypt --input raw -p k -f text)
status=$?
[[ $status -ne 124 ]] || fail "the pipeline on a fresh shared prefix did not end"
[[ $status -eq 0 && "$text" == hello ]] || fail "the pipeline gave status $status and '$text'"
echo "ok   pipeline on a fresh shared prefix"
