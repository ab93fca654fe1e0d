#!/usr/bin/env bash
# strcrypt as a user on a normal Linux desktop runs it: the C.UTF-8 locale, default options,
# whole processes, run alternately with OpenSSL on the same input, and the peak memory of every
# output format from a file and from a pipe. The inputs are 32 MiB of base64 (ASCII, no spaces)
# and 32 MiB of Chinese UTF-8 text; OpenSSL gets the bytes strcrypt encrypts (for DES the frame
# and the folded key, made here by Python, not by strcrypt), and both outputs are compared
# before anything is timed.
# Usage: cli_as_users_meet_it.sh PATH/TO/strcrypt [RUNS]
set -euo pipefail
strcrypt=${1:?usage: cli_as_users_meet_it.sh PATH/TO/strcrypt [RUNS]}
runs=${2:-7}
source "$(dirname "$0")/alternate.sh"
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# RC4 takes the password bytes as its key; OpenSSL's RC4 wants exactly 16 of them.
des_password=secret
rc4_password=secret0123456789
des_key=$(python3 - "$work" "$des_password" <<'PYTHON'
import base64, os, random, struct, sys
work, password = sys.argv[1], sys.argv[2].encode()
size = 32 << 20
ascii_text = base64.encodebytes(os.urandom(size))[:size]
open(f"{work}/ascii", "wb").write(ascii_text)
# Characters of GB2312's first level (lead bytes B0-D6): in GBK and in UTF-8, no spaces.
alphabet = [bytes([lead, trail]).decode("gbk") for lead in range(0xB0, 0xD7) for trail in range(0xA1, 0xFF)]
chinese = random.Random(1).choices(alphabet, k=size // 3 + 1)
chinese_text = "".join(chinese).encode()[: size // 3 * 3]
open(f"{work}/chinese", "wb").write(chinese_text)
for name, data in (("ascii", ascii_text), ("chinese", chinese_text.decode().encode("gbk"))):
    frame = struct.pack("<i", len(data)) + data
    open(f"{work}/{name}.frame", "wb").write(frame + bytes(-len(frame) % 8))
key = bytearray(8)
for k, byte in enumerate(password):
    key[k % 8] ^= byte
print(bytes(int(f"{b:08b}"[::-1], 2) for b in key).hex())
PYTHON
)
rc4_key=$(printf '%s' "$rc4_password" | od -An -tx1 | tr -d ' \n')
openssl_des="openssl enc -provider legacy -provider default -des-ecb -nopad -K $des_key"
openssl_rc4="openssl enc -provider legacy -provider default -rc4 -K $rc4_key"

same_output() {  # same_output NAME COMMAND1 COMMAND2
  cmp -s <(bash -c "$2") <(bash -c "$3") || { echo "$1: the outputs differ" >&2; exit 1; }
}

echo "== time, whole processes, $runs runs each, alternating (LC_ALL=$LC_ALL)"
same_output "DES" "$openssl_des -in $work/ascii.frame" \
  "$strcrypt encrypt -p $des_password -f raw < $work/ascii"
alternate "$runs" \
  "openssl enc -des-ecb -nopad (32 MiB base64)" "$openssl_des -in $work/ascii.frame -out /dev/null" \
  "strcrypt encrypt -f raw" "$strcrypt encrypt -p $des_password -f raw < $work/ascii > /dev/null"
same_output "RC4" "$openssl_rc4 -in $work/ascii" \
  "$strcrypt encrypt -a rc4 -p $rc4_password -f raw < $work/ascii"
alternate "$runs" \
  "openssl enc -rc4 (32 MiB base64)" "$openssl_rc4 -in $work/ascii -out /dev/null" \
  "strcrypt encrypt -a rc4 -f raw" \
  "$strcrypt encrypt -a rc4 -p $rc4_password -f raw < $work/ascii > /dev/null"
alternate "$runs" \
  "openssl enc -rc4 (32 MiB base64)" "$openssl_rc4 -in $work/ascii -out /dev/null" \
  "strcrypt encrypt -a rc4 -f raw --encoding gbk" \
  "$strcrypt encrypt --encoding gbk -a rc4 -p $rc4_password -f raw < $work/ascii > /dev/null"
same_output "DES, Chinese" "$openssl_des -in $work/chinese.frame" \
  "$strcrypt encrypt -p $des_password -f raw < $work/chinese"
alternate "$runs" \
  "openssl enc -des-ecb on its GBK frame" "$openssl_des -in $work/chinese.frame -out /dev/null" \
  "strcrypt encrypt -f raw (32 MiB Chinese UTF-8)" \
  "$strcrypt encrypt -p $des_password -f raw < $work/chinese > /dev/null"

"$strcrypt" encrypt --encoding gbk -p "$des_password" -f list < "$work/ascii" > "$work/list"
list_size=$(stat -c %s "$work/list")
alternate "$runs" \
  "strcrypt decrypt -f text --encoding gbk" \
  "$strcrypt decrypt --encoding gbk -p $des_password -f text < $work/list > /dev/null" \
  "strcrypt decrypt -f text (C.UTF-8)" \
  "$strcrypt decrypt -p $des_password -f text < $work/list > /dev/null"

peak() {  # peak NAME COMMAND: the median maximum resident set size in MiB
  local kilobytes
  kilobytes=$(peak_kilobytes 3 "$2")
  awk -v name="$1" -v kb="$kilobytes" 'BEGIN { printf "%-56s %8.1f MiB\n", name, kb / 1024 }'
}

echo "== peak memory (median of 3; input 32 MiB, the list $((list_size >> 20)) MiB)"
peak "openssl enc -des-ecb, from a file" "$openssl_des -in $work/ascii.frame -out /dev/null"
for format in raw list code all; do
  peak "encrypt -f $format, from a file" \
    "$strcrypt encrypt -p $des_password -f $format < $work/ascii > /dev/null"
  peak "encrypt -f $format, from a pipe" \
    "$strcrypt encrypt -p $des_password -f $format < <(cat $work/ascii) > /dev/null"
  peak "encrypt -a rc4 -f $format, from a file" \
    "$strcrypt encrypt -a rc4 -p $rc4_password -f $format < $work/ascii > /dev/null"
  peak "encrypt -a rc4 -f $format, from a pipe" \
    "$strcrypt encrypt -a rc4 -p $rc4_password -f $format < <(cat $work/ascii) > /dev/null"
done
peak "decrypt -f text a list, from a file" \
  "$strcrypt decrypt -p $des_password -f text < $work/list > /dev/null"
peak "decrypt -f text a list, from a pipe" \
  "$strcrypt decrypt -p $des_password -f text < <(cat $work/list) > /dev/null"
peak "decrypt -f text a list, --encoding gbk, from a file" \
  "$strcrypt decrypt --encoding gbk -p $des_password -f text < $work/list > /dev/null"
