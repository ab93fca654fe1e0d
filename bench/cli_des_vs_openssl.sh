#!/usr/bin/env bash
# Whole-process DES: `strcrypt encrypt -f raw` against `openssl enc -des-ecb` on the same
# 32 MB, run alternately. OpenSSL gets the frame strcrypt encrypts (4-byte little-endian
# length, the text, zeros to whole blocks) and the key strcrypt derives from the password (the
# password XORed into 8 bytes, each byte's bits reversed), both made here by Python, not by
# strcrypt; the two outputs are compared first, so both do the same work.
# Usage: cli_des_vs_openssl.sh PATH/TO/strcrypt [RUNS]
set -euo pipefail
strcrypt=${1:?usage: cli_des_vs_openssl.sh PATH/TO/strcrypt [RUNS]}
runs=${2:-9}
source "$(dirname "$0")/alternate.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
key=$(python3 - "$work/text" "$work/frame" <<'PYTHON'
import os, struct, sys
# No spaces (0x20) and no full-width-space byte (0xA1), so that strcrypt, which removes spaces
# as the window does, encrypts exactly these 32 MB; it still scans for them.
data = os.urandom(40 << 20).replace(b" ", b"").replace(b"\xa1", b"")[: 32 << 20]
open(sys.argv[1], "wb").write(data)
frame = struct.pack("<i", len(data)) + data
open(sys.argv[2], "wb").write(frame + bytes(-len(frame) % 8))
key = bytearray(8)
for k, byte in enumerate(b"secret"):
    key[k % 8] ^= byte
print(bytes(int(f"{b:08b}"[::-1], 2) for b in key).hex())
PYTHON
)
# OpenSSL 3 keeps single DES in its legacy provider.
openssl=(openssl enc -provider legacy -provider default -des-ecb -nopad -K "$key")
"${openssl[@]}" -in "$work/frame" -out "$work/openssl.out"
"$strcrypt" encrypt --encoding gbk -p secret -f raw < "$work/text" > "$work/strcrypt.out"
cmp -s "$work/openssl.out" "$work/strcrypt.out" || { echo "the outputs differ"; exit 1; }
alternate "$runs" \
  "openssl enc -des-ecb (32 MB)" "${openssl[*]} -in $work/frame -out /dev/null" \
  "strcrypt encrypt -f raw (32 MB)" "$strcrypt encrypt --encoding gbk -p secret -f raw < $work/text > /dev/null"
