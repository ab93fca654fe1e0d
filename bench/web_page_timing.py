#!/usr/bin/env python3
"""The web page in Debian's headless Chromium against strcrypt on the same text.

For 1, 4 and 10 MiB of GBK text (two-byte characters, ASCII and line breaks, RC4), each run in
a fresh browser: the time from the click on 加 密 to the complete code line, alternating with a
whole `strcrypt encrypt -f all` process on the same text; the longest time the page did not
answer (a trivial evaluation sent every 50 ms, its longest round trip); the renderer process's
memory (resident set) before the run and its peak during it; the engine's WebAssembly memory
after the run; when the progress bar last moved before the result was complete; and when the
rows of all the results shown were found, the bar's last part, which goes on after the code
line is complete (the longest unanswered time counts until then). Three runs
in the same tab for each size, so that growth over repeated runs shows; medians of the three.
The time to the complete code line also on the page's own clock, without the polling's steps
of 50 ms and more. Also the page's opening time. Whole processes, default options, UTF-8 locale.

usage: web_page_timing.py PAGE STRCRYPT [SIZES_MIB...]
"""
import json
import os
import pathlib
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from devtools import Browser  # noqa: E402

RUNS = 3
POLL = 0.05
URL = pathlib.Path(sys.argv[1]).resolve().as_uri()
STRCRYPT = os.path.abspath(sys.argv[2])
SIZES = [float(size) for size in sys.argv[3:]] or [1, 4, 10]
READY = "!document.getElementById('encrypt').disabled"
# The code line is complete and the page idle again.
DONE = "document.getElementById('result-code').getAttribute('aria-busy') === 'false' && " \
       "document.getElementById('result-code').textContent !== ''"
PIECE = "大量文本 with words\n"
MIB = 1 << 20


def pieces_in(mib):
    return int(mib * MIB // len(PIECE.replace("\n", "\r\n").encode("gbk")))


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat", encoding="ascii", errors="replace") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = set(), [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.add(child)
            todo.append(child)
    return found


def renderer_memory(browser):
    """The resident set of the largest renderer process of the browser, in MiB."""
    largest = 0
    for pid in descendants(browser.process.pid):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                if b"--type=renderer" not in cmdline.read():
                    continue
            with open(f"/proc/{pid}/status", encoding="ascii") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        largest = max(largest, int(line.split()[1]) / 1024)
        except OSError:
            continue
    return largest


def engine_memory(browser):
    """The WebAssembly memory of the page's engine, in MiB, as its worker sees it."""
    for worker in browser.worker_sessions:
        try:
            result = browser.send("Runtime.evaluate",
                                  {"expression": "engine && engine.HEAPU8.length",
                                   "returnByValue": True}, session=worker, timeout=10)
        except Exception:  # noqa: BLE001 - a worker that has gone answers nothing
            continue
        value = result.get("result", {}).get("value")
        if value:
            return value / MIB
    return float("nan")


def strcrypt_seconds(data):
    start = time.monotonic()
    subprocess.run([STRCRYPT, "encrypt", "--encoding", "UTF-8", "-a", "rc4", "-p", "big", "-f",
                    "all", "-"], input=data, stdout=subprocess.DEVNULL, check=True,
                   env={"PATH": os.environ.get("PATH", ""), "LANG": "C.UTF-8"})
    return time.monotonic() - start


# The same span on the page's own clock, free of the polling's steps: from the click to the
# code line's box no longer busy with a text in it, seen as that happens.
WATCH = """(() => {
  window.benchClick = null;
  window.benchComplete = null;
  document.getElementById('encrypt').addEventListener(
    'click', () => { window.benchClick = performance.now(); }, { capture: true, once: true });
  const code = document.getElementById('result-code');
  const observer = new MutationObserver(() => {
    if (window.benchClick !== null && code.getAttribute('aria-busy') === 'false' &&
        code.textContent !== '') {
      window.benchComplete = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(code, { attributes: true, attributeFilter: ['aria-busy'] });
})()"""


def page_run(browser, page):
    """One click on 加 密 until the code line is complete."""
    before = renderer_memory(browser)
    page.evaluate(WATCH)
    page.click("encrypt")
    start = time.monotonic()
    longest = 0.0
    peak = before
    last_progress, last_progress_at = None, 0.0
    while True:
        asked = time.monotonic()
        state = page.evaluate(f"[{DONE}, document.getElementById('progress').value]",
                              timeout=600)
        answered = time.monotonic()
        longest = max(longest, answered - asked)
        peak = max(peak, renderer_memory(browser))
        if state[0]:
            break
        if state[1] != last_progress:
            last_progress, last_progress_at = state[1], answered - start
        time.sleep(max(0.0, POLL - (time.monotonic() - asked)))
    done = time.monotonic() - start
    # The rows of the results are found after the action; the bar goes when they all are.
    while True:
        asked = time.monotonic()
        hidden = page.evaluate("document.getElementById('progress').hidden", timeout=600)
        longest = max(longest, time.monotonic() - asked)
        if hidden:
            break
        peak = max(peak, renderer_memory(browser))
        time.sleep(max(0.0, POLL - (time.monotonic() - asked)))
    drawn = time.monotonic() - start
    time.sleep(1)  # the worker's clean-up after the result
    exact = page.evaluate("(window.benchComplete - window.benchClick) / 1000")
    return {"seconds": done, "exact": exact, "drawn": drawn, "unanswered": longest, "before": before, "peak": peak,
            "after": renderer_memory(browser), "engine": engine_memory(browser),
            "progress_still": done - last_progress_at}


def median(runs, key):
    return statistics.median(run[key] for run in runs)


with Browser() as browser:
    opened = []
    for _ in range(RUNS):
        start = time.monotonic()
        page = browser.open_page(URL, 1280, 800)
        page.wait_for(READY, "the engine")
        opened.append(time.monotonic() - start)
        page.close()
    print(f"open to buttons ready: median {statistics.median(opened) * 1000:.0f} ms of {RUNS}")

print("size | page s (page's clock) | strcrypt s | ratio (page's clock) | longest unanswered s | tab MiB before / peak "
      "(above before) | engine MiB after | progress still before complete s | rows all found s")
for mib in SIZES:
    count = pieces_in(mib)
    data = (PIECE * count).replace("\n", "\r\n").encode()
    with Browser() as browser:
        page = browser.open_page(URL, 1280, 800)
        page.wait_for(READY, "the engine")
        page.replace_text("password", "big")
        page.evaluate("document.getElementById('algorithm').selectedIndex = 1")
        # Made in the page: a script of megabytes would stay in the tab's memory.
        page.evaluate(f"document.getElementById('text').value = "
                      f"{json.dumps(PIECE)}.repeat({count}); 0")
        runs, native = [], []
        for _ in range(RUNS):
            native.append(strcrypt_seconds(data))
            runs.append(page_run(browser, page))
        page_s, native_s = median(runs, "seconds"), statistics.median(native)
        exact_s = median(runs, "exact")
        print(f"{mib:g} MiB | {page_s:.2f} ({exact_s:.3f}) | {native_s:.3f} | "
              f"{page_s / native_s:.1f}x ({exact_s / native_s:.1f}x) | "
              f"{median(runs, 'unanswered'):.2f} (max {max(r['unanswered'] for r in runs):.2f}) | "
              f"{median(runs, 'before'):.0f} / {median(runs, 'peak'):.0f} "
              f"(+{median(runs, 'peak') - median(runs, 'before'):.0f}) | "
              f"{median(runs, 'engine'):.0f} | {median(runs, 'progress_still'):.2f} | "
              f"{median(runs, 'drawn'):.2f}")
        print("  runs in one tab, page s: " +
              " -> ".join(f"{r['seconds']:.2f} ({r['exact']:.3f})" for r in runs) +
              "; strcrypt s: " + " -> ".join(f"{seconds:.3f}" for seconds in native) +
              "; peak MiB: " + " -> ".join(f"{r['peak']:.0f}" for r in runs) +
              "; after: " + " -> ".join(f"{r['after']:.0f}" for r in runs))
