#!/usr/bin/env bash
# Times `strcrypt -f list` against `strcrypt -f raw` on the same 16 MB input, whole processes
# run alternately; the list may cost at most 1.3 times the raw bytes.
# Usage: cli_list_vs_raw.sh PATH/TO/strcrypt [RUNS]
set -euo pipefail
strcrypt=${1:?usage: cli_list_vs_raw.sh PATH/TO/strcrypt [RUNS]}
runs=${2:-9}
source "$(dirname "$0")/alternate.sh"
input=$(mktemp)
trap 'rm -f "$input"' EXIT
head -c $((16 << 20)) /dev/urandom > "$input"
alternate "$runs" \
  "strcrypt -f raw (16 MB)" "$strcrypt encrypt --encoding gbk -p secret -f raw < $input > /dev/null" \
  "strcrypt -f list (16 MB)" "$strcrypt encrypt --encoding gbk -p secret -f list < $input > /dev/null"
