#!/usr/bin/env python3
"""The web page in Debian's headless Chromium, as whole page loads: from opening the file to the
first result (a short text encrypted as soon as the buttons answer), and a 4 MiB text from the
click to the complete result. Prints medians of several runs.

usage: web_page_timing.py PAGE
"""
import json
import os
import pathlib
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser  # noqa: E402

RUNS = 5
URL = pathlib.Path(sys.argv[1]).resolve().as_uri()
DONE = "document.getElementById('result-code').textContent !== '' && " \
       "!document.getElementById('encrypt').disabled"

with Browser() as browser:
    ready, first_results = [], []
    for _ in range(RUNS):
        start = time.monotonic()
        page = browser.open_page(URL, 1280, 800)
        page.wait_for("!document.getElementById('encrypt').disabled", "the engine")
        ready.append(time.monotonic() - start)
        page.replace_text("text", "你好 hello")
        page.click("encrypt")
        page.wait_for(DONE, "the first result")
        first_results.append(time.monotonic() - start)
    print(f"open to buttons ready: median {statistics.median(ready) * 1000:.0f} ms of {RUNS}")
    print(f"open to first result: median {statistics.median(first_results) * 1000:.0f} ms "
          f"of {RUNS} (typing and clicking over DevTools included)")

    large = []
    text = "大量文本 with words\n" * (4 * 1024 * 1024 // 24)
    for _ in range(3):
        page.evaluate(f"document.getElementById('text').value = {json.dumps(text)}; "
                      "document.body.offsetHeight")
        start = time.monotonic()
        page.click("encrypt")
        page.wait_for(DONE, "the 4 MiB result", timeout=300)
        large.append(time.monotonic() - start)
    print(f"4 MiB text, click to complete result: median {statistics.median(large):.1f} s of 3")
