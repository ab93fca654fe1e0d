#!/usr/bin/env python3
"""The decryptors in their languages: what `strcrypt encrypt -f LANGUAGE` prints is compiled
(gcc as C99, g++ as C++17, warnings as errors) or run (python3, node) with the decryptor that
`strcrypt decryptor LANGUAGE` prints, and must give back the text, for every text and password
of the table below and both algorithms.

usage: decryptors_test.py STRCRYPT SOURCE_ROOT
"""
import functools
import itertools
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

STRCRYPT = os.path.abspath(sys.argv[1])
SOURCE_ROOT = pathlib.Path(sys.argv[2])

TEXTS = [
    'hello',
    '\u4e2d\u6587\u5b57\u7b26\u4e32',  # Chinese
    '\u20ac 100',  # the euro sign, the single byte 0x80 in GBK
    '\u5168\u89d2\u3000\u7a7a\u683c and blanks',  # full-width and ASCII spaces, removed
    'tab\there',
    'two\r\nlines',
    '',
    '\ue000\ue4c6',  # user-defined codes AAA1 and A140
]
PASSWORDS = ['123', 'q"uo\'te', 'back\\slash\\', 'com,ma', '\u5bc6\u7801\u20ac', '',
             'line\nbreak', '??=tri', '\ue000', 'x' * 300]
ALGORITHMS = {'des': 1, 'rc4': 2}
BIG_TEXT = '\u4e2d\u6587' * 25000 + 'end'  # 100 KB of GBK

CASES = [(text, password, algorithm)
         for text, password, algorithm in itertools.product(TEXTS, PASSWORDS, ALGORITHMS)]
CASES += [(BIG_TEXT, password, algorithm)
          for password, algorithm in itertools.product(['123', '\u5bc6'], ALGORITHMS)]

# The GBK bytes of the characters above that Python's 'gbk' codec does not know, as code page
# 936 has them.
CP936_ONLY = {'\u20ac': b'\x80', '\ue000': b'\xaa\xa1', '\ue4c6': b'\xa1\x40'}


def gbk(text):
    return b''.join(CP936_ONLY.get(c) or c.encode('gbk') for c in text)


def without_spaces(text):
    return text.replace(' ', '').replace('\u3000', '')


def encrypt(text, password, algorithm, language):
    done = subprocess.run(
        [STRCRYPT, 'encrypt', '--encoding', 'utf-8', '-a', algorithm, '-p', password,
         '-f', language], input=text.encode(), capture_output=True, check=True)
    return done.stdout.decode('ascii').rstrip('\n')


def wrong_password(expression):
    return expression.replace('"right"', '"wrong"')


class Decryptors(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix='decryptors_test.'))
        for language, name in [('c', 'strcrypt_decrypt.h'), ('python', 'strcrypt_decrypt.py'),
                               ('javascript', 'strcrypt_decrypt.js')]:
            source = subprocess.run([STRCRYPT, 'decryptor', language], capture_output=True,
                                    check=True).stdout
            (cls.folder / name).write_bytes(source)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    @staticmethod
    @functools.lru_cache(maxsize=None)
    def expressions(language):
        """The expression of every case, then one for the wrong DES password."""
        calls = [encrypt(text, password, algorithm, language)
                 for text, password, algorithm in CASES]
        calls.append(wrong_password(encrypt('secret', 'right', 'des', language)))
        return calls

    def check(self, results, expected):
        self.assertEqual(len(results), len(CASES) + 1)
        for (text, password, algorithm), result, want in zip(CASES, results, expected):
            with self.subTest(text=text[:20], password=password, algorithm=algorithm):
                self.assertEqual(result, want)

    def run_c(self, compiler, standard):
        lines = ['#include <stdio.h>', '#include "strcrypt_decrypt.h"', 'static void show(char *text) {',
                 '  const unsigned char *at;',
                 '  if (text == NULL) { puts("NULL"); return; }',
                 '  for (at = (const unsigned char *)text; *at; ++at) printf("%02x", *at);',
                 '  puts("."); free(text);', '}', 'int main(void) {']
        lines += ['  show(%s);' % call for call in self.expressions('c')]
        lines += ['  return 0;', '}']
        source = self.folder / ('cases_%s.c' % compiler)
        source.write_text('\n'.join(lines) + '\n')
        program = self.folder / ('cases_%s' % compiler)
        subprocess.run([compiler, '-std=' + standard, '-Wall', '-Wextra', '-Werror',
                        '-x', 'c' if compiler == 'gcc' else 'c++', str(source), '-o', str(program)],
                       check=True)
        results = subprocess.run([str(program)], capture_output=True, text=True,
                                 check=True).stdout.split('\n')[:-1]
        expected = [gbk(without_spaces(text)).hex() + '.' for text, _, _ in CASES] + ['NULL']
        self.check(results, expected)

    def test_c99(self):
        self.run_c('gcc', 'c99')

    def test_cpp17(self):
        self.run_c('g++', 'c++17')

    def test_python(self):
        script = self.folder / 'cases.py'
        script.write_text('import json\nfrom strcrypt_decrypt import strcrypt_decrypt\n' + ''.join(
            'print(json.dumps(%s))\n' % call for call in self.expressions('python')))
        output = subprocess.run([sys.executable, str(script)], capture_output=True, text=True,
                                check=True, cwd=self.folder).stdout
        self.check([json.loads(line) for line in output.splitlines()],
                   [without_spaces(text) for text, _, _ in CASES] + [None])

    def test_javascript(self):
        script = self.folder / 'cases.js'
        script.write_text("const { strcryptDecrypt } = require('./strcrypt_decrypt.js');\n" + ''.join(
            'console.log(JSON.stringify(%s));\n' % call for call in self.expressions('javascript')))
        output = subprocess.run(['node', str(script)], capture_output=True, text=True,
                                check=True, cwd=self.folder).stdout
        self.check([json.loads(line) for line in output.splitlines()],
                   [without_spaces(text) for text, _, _ in CASES] + [None])


class PythonDecryptorCp936(unittest.TestCase):
    """The Python decryptor decodes and encodes GBK as the project's table of code page 936,
    where Python's own 'gbk' codec has no character: 0x80 and the codes in the Private Use Area.
    """

    @classmethod
    def setUpClass(cls):
        sys.path.insert(0, str(SOURCE_ROOT / 'decryptors'))
        import strcrypt_decrypt  # noqa: E402
        cls.handler = 'strcrypt-cp936'
        source = (SOURCE_ROOT / 'codec' / 'gbk_table_data.cpp').read_text()
        values = [int(v, 16) for v in re.findall(r'0x([0-9A-F]{4})', source[source.index('{'):])]
        codes = [bytes((lead, trail)) for lead in range(0x81, 0xFF) for trail in range(0x40, 0xFF)]
        assert len(values) == len(codes)
        cls.table = dict(zip(codes, values))
        cls.decrypt = staticmethod(strcrypt_decrypt.strcrypt_decrypt)

    def test_every_two_byte_code_decodes_and_encodes_as_the_table(self):
        wrong = []
        for code, value in self.table.items():
            if value == 0:
                continue
            if code.decode('gbk', self.handler) != chr(value):
                wrong.append((code.hex(), 'decodes'))
            if chr(value).encode('gbk', self.handler) != code:
                wrong.append((code.hex(), 'encodes'))
        self.assertEqual(wrong, [])
        # The codes Python knows nothing of, so that the test covers them.
        self.assertGreater(sum(0xE000 <= v <= 0xF8FF for v in self.table.values()), 2000)

    def test_single_bytes_and_broken_codes(self):
        for raw, text in [(b'\x80', '\u20ac'), (b'a\x80b', 'a\u20acb'), (b'\xff', '\ufffd'),
                          (b'\x81', '\ufffd'), (b'\x81\x7f', '\ufffd\x7f'),
                          (b'\x81\x30', '\ufffd0'), (b'\xa1', '\ufffd')]:
            with self.subTest(raw=raw):
                self.assertEqual(raw.decode('gbk', self.handler), text)

    def test_password_of_euro_and_user_defined_codes_is_its_gbk_bytes(self):
        # RC4 with the password's bytes, whichever form they come in.
        data = bytes(range(1, 20))
        for password, key in [('\u20ac', b'\x80'), ('\ue000a', b'\xaa\xa1a'),
                              ('\u5bc6', b'\xc3\xdc')]:
            with self.subTest(password=password):
                self.assertEqual(self.decrypt(data, password, 2), self.decrypt(data, key, 2))


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1], verbosity=1)
