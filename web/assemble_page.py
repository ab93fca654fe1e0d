#!/usr/bin/env python3
"""Joins the page's parts and the engine into one HTML file that opens from disk.

usage: assemble_page.py OUT MAKER_URL page.html page.css result_view.js page.js page_worker.js
                        engine.js
(the engine's module, engine.wasm, lies beside engine.js)
"""
import base64
import html
import pathlib
import sys


def read(path):
    with open(path, encoding="utf-8") as part:
        return part.read()


def script_body(text, name):
    # Inside a script element these would end it early or change how the rest is parsed.
    for marker in ("</script", "<!--", "<script"):
        if marker in text.lower():
            sys.exit(f"assemble_page: {name} contains {marker!r}")
    return text


def main():
    out, maker_url, page_html, css, view_js, page_js, worker_js, engine_js = sys.argv[1:]
    page = read(page_html)
    wasm = pathlib.Path(engine_js).with_suffix(".wasm").read_bytes()
    worker = (f'const engineWasm = "{base64.b64encode(wasm).decode()}";\n' + read(engine_js) +
              "\n" + read(worker_js))
    pieces = {
        # First: the parts put in after it are not searched for it.
        "MAKER_URL": html.escape(maker_url, quote=True),
        "/*PAGE_CSS*/": read(css),
        # The module as text, then the loader that defines StrcryptEngine, then the loop.
        "/*WORKER_JS*/": script_body(worker, "the worker"),
        "/*PAGE_JS*/": script_body(read(view_js) + "\n" + read(page_js), "the page's script"),
    }
    for marker, text in pieces.items():
        if page.count(marker) != 1:
            sys.exit(f"assemble_page: {page_html} must hold {marker} once")
        page = page.replace(marker, text)
    with open(out, "w", encoding="utf-8") as target:
        target.write(page)


main()
