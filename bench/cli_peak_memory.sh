#!/usr/bin/env bash
# Peak memory (maximum resident set size, /usr/bin/time -v) of `strcrypt encrypt -f raw` and
# `strcrypt decrypt --input raw -f raw` on 32 MB, from a file and from a pipe, as a multiple of
# the input size; the goal is at most 2.5. The median of RUNS runs each.
# Usage: cli_peak_memory.sh PATH/TO/strcrypt [RUNS]
set -euo pipefail
strcrypt=${1:?usage: cli_peak_memory.sh PATH/TO/strcrypt [RUNS]}
runs=${2:-3}
source "$(dirname "$0")/alternate.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=$((32 << 20))
head -c "$size" /dev/urandom > "$work/text"
"$strcrypt" encrypt --encoding gbk -p secret -f raw < "$work/text" > "$work/encrypted"

peak() {  # peak NAME COMMAND
  local kilobytes
  kilobytes=$(peak_kilobytes "$runs" "$2")
  awk -v name="$1" -v kb="$kilobytes" -v size="$size" \
    'BEGIN { printf "%-52s %7.1f MiB  %.2fx the input\n", name, kb / 1024, kb * 1024 / size }'
}

peak "encrypt -f raw, 32 MB from a file" \
  "$strcrypt encrypt --encoding gbk -p secret -f raw < $work/text > /dev/null"
peak "encrypt -f raw, 32 MB from a pipe" \
  "$strcrypt encrypt --encoding gbk -p secret -f raw < <(cat $work/text) > /dev/null"
peak "decrypt --input raw -f raw, 32 MB from a file" \
  "$strcrypt decrypt --encoding gbk --input raw -p secret -f raw < $work/encrypted > /dev/null"
peak "decrypt --input raw -f raw, 32 MB from a pipe" \
  "$strcrypt decrypt --encoding gbk --input raw -p secret -f raw < <(cat $work/encrypted) > /dev/null"
