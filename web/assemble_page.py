#!/usr/bin/env python3
"""Joins the page's parts and the engine into one HTML file that opens from disk.

usage: assemble_page.py OUT page.html page.css page.js page_worker.js engine.js
"""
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
    out, html, css, page_js, worker_js, engine_js = sys.argv[1:]
    page = read(html)
    pieces = {
        "/*PAGE_CSS*/": read(css),
        # The engine defines StrcryptEngine; the loop after it starts it.
        "/*WORKER_JS*/": script_body(read(engine_js) + "\n" + read(worker_js), "the worker"),
        "/*PAGE_JS*/": script_body(read(page_js), page_js),
    }
    for marker, text in pieces.items():
        if page.count(marker) != 1:
            sys.exit(f"assemble_page: {html} must hold {marker} once")
        page = page.replace(marker, text)
    with open(out, "w", encoding="utf-8") as target:
        target.write(page)


main()
