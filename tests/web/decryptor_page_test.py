#!/usr/bin/env python3
"""The JavaScript decryptor in a real page of Debian's Chromium, where a user's front end runs
it: loaded by a classic <script> and imported by a module script (served over loopback HTTP, as
browsers refuse modules from file://), every expression `strcrypt encrypt -f javascript` prints
gives back the text strcrypt encrypted, and a wrong argument raises TypeError.

usage: decryptor_page_test.py STRCRYPT
"""
import functools
import http.server
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402

STRCRYPT = os.path.abspath(sys.argv[1])

# (the input's bytes, its encoding, the password, the algorithm, the text the page must give)
CASES = [
    (b'hello', 'utf-8', '123', 'des', 'hello'),
    ('中文 字符串'.encode(), 'utf-8', '密码€', 'des', '中文字符串'),
    ('€ 100\r\nline'.encode(), 'utf-8', 'pw', 'rc4', '€100\r\nline'),
    ('\ue000\ue4c6'.encode(), 'utf-8', 'k', 'rc4', '\ue000\ue4c6'),  # user-defined codes
    (b'a\xffb', 'gbk', 'k', 'rc4', 'a\ufffdb'),  # a byte that starts no character
    (b'\x81' + b'0' * 3, 'gbk', 'k', 'des', '\ufffd000'),  # no four-byte GB 18030 code
]

WRONG_ARGUMENTS = [
    'strcryptDecrypt(new Uint8Array([1]).buffer, "k", 2)',
    'strcryptDecrypt(new DataView(new ArrayBuffer(1)), "k", 2)',
    'strcryptDecrypt([1, 2], "k", 2)',
    'strcryptDecrypt(null, "k", 2)',
    'strcryptDecrypt(new Uint8Array([1]), 12, 2)',
    'strcryptDecrypt(new Uint8Array([1]), {}, 2)',
]

PAGE = """<!doctype html><meta charset="utf-8">
<script src="strcrypt_decrypt.js"></script>
<script>
  const calls = %(calls)s, wrong = %(wrong)s;
  const run = (call) => { try { return eval(call); } catch (e) { return e.constructor.name; } };
  window.fromScript = calls.map(run);
  window.wrongFromScript = wrong.map(run);
</script>
<script type="module">
  import { strcryptDecrypt } from './strcrypt_decrypt.mjs';
  // A direct eval sees the module's own bindings, the imported function among them.
  const run = (call) => { try { return eval(call); } catch (e) { return e.constructor.name; } };
  window.fromModule = calls.map(run);
  window.wrongFromModule = wrong.map(run);
</script>
"""


def expression(data, encoding, password, algorithm):
    return subprocess.run(
        [STRCRYPT, 'encrypt', '--encoding', encoding, '-a', algorithm, '-p', password, '-f',
         'javascript'], input=data, capture_output=True, check=True).stdout.decode().strip()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


class DecryptorInAPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix='decryptor_page_test.'))
        for name, extra in (('strcrypt_decrypt.js', []), ('strcrypt_decrypt.mjs', ['--module'])):
            (cls.folder / name).write_bytes(subprocess.run(
                [STRCRYPT, 'decryptor', 'javascript', *extra], capture_output=True,
                check=True).stdout)
        calls = [expression(data, encoding, password, algorithm)
                 for data, encoding, password, algorithm, _ in CASES]
        (cls.folder / 'index.html').write_text(
            PAGE % {'calls': json.dumps(calls), 'wrong': json.dumps(WRONG_ARGUMENTS)},
            encoding='utf-8')
        handler = functools.partial(QuietHandler, directory=str(cls.folder))
        cls.server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.browser = Browser().__enter__()
        cls.page = cls.browser.open_page(
            f'http://127.0.0.1:{cls.server.server_address[1]}/index.html', 800, 600)
        cls.page.wait_for('window.fromModule !== undefined', 'the module script to run')

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)
        cls.server.shutdown()
        shutil.rmtree(cls.folder)

    def test_every_expression_gives_back_its_text_as_script_and_as_module(self):
        expected = [text for *_, text in CASES]
        self.assertEqual(self.page.evaluate('window.fromScript'), expected)
        self.assertEqual(self.page.evaluate('window.fromModule'), expected)

    def test_arguments_of_the_wrong_kind_raise_type_error(self):
        expected = ['TypeError'] * len(WRONG_ARGUMENTS)
        self.assertEqual(self.page.evaluate('window.wrongFromScript'), expected)
        self.assertEqual(self.page.evaluate('window.wrongFromModule'), expected)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=2)
