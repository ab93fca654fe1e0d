#!/usr/bin/env bash
# End-to-end runs of the real strcrypt.exe under Wine: Unicode arguments, UTF-8 on pipes,
# bytes unchanged with --encoding gbk and -f raw, exit statuses, and one code line checked
# against pycryptodome. Usage: strcrypt_exe_wine_test.sh STRCRYPT.EXE WINE-RUN
set -uo pipefail
exe=$1
wine_run=$2
# Wine turns the arguments and the environment into UTF-16 by the locale's character set.
export LC_ALL=C.UTF-8
failures=0

strcrypt() { "$wine_run" "$exe" "$@"; }

expect() {  # expect NAME EXPECTED ACTUAL
  if [[ "$2" == "$3" ]]; then
    echo "ok   $1"
  else
    echo "FAIL $1"
    echo "  expected: $2"
    echo "  actual:   $3"
    failures=$((failures + 1))
  fi
}

hex() { od -An -v -tx1 | tr -d ' \n'; }

expect "DES list of hello from standard input" \
  "{58,190,122,43,105,239,161,164,173,170,53,25,103,180,43,72}" \
  "$(printf hello | strcrypt encrypt -p 123 -f list)"
expect "RC4 list of hello" "{59,149,211,238,138}" \
  "$(printf hello | strcrypt encrypt -a rc4 -p 123 -f list)"

# Chinese arguments cross the Unicode command line; the piped code line is UTF-8.
code=$(strcrypt encrypt -p 密码 -f code '你好 世界')
expect "code line head and tail" "到文本 (解密数据 ({ },密码,1 ))" \
  "$(sed 's/{[0-9,]*}/{ }/' <<<"$code")"
# pycryptodome as the independent reference: DES-ECB of [length (4 bytes, little-endian),
# data, zeros to a multiple of 8] under the folded password, each key byte's bits reversed.
reference=$(/usr/bin/python3 - <<'EOF'
import struct
from Cryptodome.Cipher import DES
data, password = "你好世界".encode("cp936"), "密码".encode("cp936")
key = bytearray(8)
for k, byte in enumerate(password):
    key[k % 8] ^= byte
key = bytes(int(f"{b:08b}"[::-1], 2) for b in key)
frame = struct.pack("<i", len(data)) + data
frame += bytes(-len(frame) % 8)
print("{" + ",".join(map(str, DES.new(key, DES.MODE_ECB).encrypt(frame))) + "}")
EOF
)
expect "code line bytes match pycryptodome" "$reference" "$(grep -o '{[0-9,]*}' <<<"$code")"
expect "code line decrypts back" "你好世界" "$(printf '%s' "$code" | strcrypt decrypt -f text)"
expect "password from the environment" "$reference" \
  "$(STRCRYPT_PASSWORD=密码 strcrypt encrypt -f list 你好世界)"

# --encoding gbk: GBK bytes in and out untouched.
expect "GBK bytes encrypt as the UTF-8 text does" "$reference" \
  "$(printf '\xc4\xe3\xba\xc3\xca\xc0\xbd\xe7' | strcrypt encrypt --encoding gbk -p 密码 -f list)"
expect "GBK text comes out as GBK bytes" "c4e3bac3cac0bde70a" \
  "$(strcrypt decrypt --encoding gbk -p 密码 -f text "$reference" | hex)"
# Binary mode: CR LF, Ctrl+Z and zero bytes survive standard input and output.
binary=$(printf 'a\r\nb\x1a\x00\xffc' | strcrypt encrypt --encoding gbk --keep-spaces -p k -f raw |
         strcrypt decrypt --encoding gbk --input raw -p k -f raw | hex)
expect "raw bytes round trip" "610d0a621a00ff63" "$binary"

# On a console (Wine makes one of a terminal; script(1) provides the terminal) text goes out as
# UTF-16: UTF-8 bytes would be read in the console's code page and show as mojibake.
shown=$(script -qc "$(printf '%q ' "$wine_run" "$exe" encrypt -p 密码 -f code x)" /dev/null)
expect "a console shows the Chinese of the code line" 1 "$(grep -c '解密数据 ({.*},密码,1 ))' <<<"$shown")"

# Raw bytes are not written to a console, where they would come out as replacement characters;
# --force writes them anyway.
shown=$(script -qec "$(printf '%q ' "$wine_run" "$exe" encrypt -p k -f raw x)" /dev/null)
expect "raw bytes to a console are refused" 2 $?
expect "the refusal names --force" 1 "$(grep -c -- '--force' <<<"$shown")"
script -qec "$(printf '%q ' "$wine_run" "$exe" encrypt -p k -f raw --force x)" /dev/null >/dev/null
expect "--force writes raw bytes to a console" 0 $?
# A full disk or a closed pipe is reported, not taken for success.
strcrypt encrypt --encoding gbk -p k -f list < <(head -c 100000 /dev/zero) 2>/dev/null | true
expect "a closed pipe is an error" 2 "${PIPESTATUS[0]}"

strcrypt decrypt -p x '{1,2,3,4,5,6,7,8}' >/dev/null 2>&1
expect "refused DES input exits 1" 1 $?
message=$(strcrypt decrypt '{1,2,999}' 2>&1 >/dev/null)
expect "bad input exits 2" 2 $?
expect "bad input says why" "strcrypt: " "${message:0:10}"
strcrypt encrypt -p 123 😀 >/dev/null 2>&1
expect "a character outside GBK exits 2" 2 $?
# With --encoding gbk the Unicode arguments and environment become GBK before the command
# runs; a character without a GBK form fails as any input does, in the command's own words.
message=$(STRCRYPT_PASSWORD=😀 strcrypt encrypt --encoding gbk -f list x 2>&1 >/dev/null)
expect "a GBK-less password in the environment exits 2" 2 $?
expect "and is named as the command names it" \
  "strcrypt: character 1 of STRCRYPT_PASSWORD, U+1F600, has no GBK form" "$message"
message=$(strcrypt encrypt --encoding gbk -p 'a😀' x 2>&1 >/dev/null)
expect "a GBK-less argument exits 2" 2 $?
expect "and is named as the command names it" \
  "strcrypt: character 2 of argument 5, U+1F600, has no GBK form" "$message"

if [[ $failures -gt 0 ]]; then
  echo "$failures failed"
  exit 1
fi
