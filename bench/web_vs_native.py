#!/usr/bin/env python3
"""The web page's WebAssembly cipher against the native build of the same code: both programs
of bench/cipher_timing.cpp, run alternately, each printing in-process medians; this prints the
median of their medians and the ratio.

usage: web_vs_native.py NATIVE_PROGRAM WASM_PROGRAM.js
"""
import os
import re
import statistics
import subprocess
import sys

ROUNDS = 3
native, wasm = sys.argv[1:]
runs = {"native": [native], "wasm": ["node", wasm]}
# WebAssembly keeps its heap once grown; glibc gives blocks of 4 MiB back to the kernel and maps
# fresh, zeroed pages for the next one, which costs more than DES itself here. Kept alike, the
# two builds are compared on the cipher's work.
environments = {"native": dict(os.environ, MALLOC_MMAP_THRESHOLD_="1073741824",
                               MALLOC_TRIM_THRESHOLD_="1073741824"),
                "wasm": None}
times = {}
for _ in range(ROUNDS):
    for build, command in runs.items():
        output = subprocess.run(command, capture_output=True, text=True, check=True,
                                env=environments[build]).stdout
        for algorithm, encrypt, decrypt in re.findall(
                r"(\w+) 4 MiB: encrypt ([\d.]+) ms, decrypt ([\d.]+) ms", output):
            times.setdefault((algorithm, "encrypt", build), []).append(float(encrypt))
            times.setdefault((algorithm, "decrypt", build), []).append(float(decrypt))

for algorithm in ("des", "rc4"):
    for direction in ("encrypt", "decrypt"):
        native_ms = statistics.median(times[(algorithm, direction, "native")])
        wasm_ms = statistics.median(times[(algorithm, direction, "wasm")])
        print(f"{algorithm} {direction} 4 MiB: native {native_ms:.1f} ms, "
              f"WebAssembly {wasm_ms:.1f} ms, ratio {wasm_ms / native_ms:.2f}")
