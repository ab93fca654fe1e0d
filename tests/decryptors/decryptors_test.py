#!/usr/bin/env python3
"""The decryptors in their languages: what `strcrypt encrypt -f LANGUAGE` prints is compiled
(C and C++, every standard and warning set of the table below) or run (python3; node, the
JavaScript decryptor as a CommonJS module, an ES module and a script) with the decryptor that
`strcrypt decryptor LANGUAGE` prints, and must give back the text; arguments of the wrong kind
are refused, and bytes that are no GBK decode as strcrypt decodes them.

usage: decryptors_test.py STRCRYPT SOURCE_ROOT
       decryptors_test.py --windows EMULATOR CC CXX STRCRYPT.EXE SOURCE_ROOT
The second form compiles the C cases with MinGW-w64 (CC, CXX) and runs strcrypt.exe and the
programs under EMULATOR (scripts/wine-run): the Windows build's test, where long is 32 bits.
"""
import concurrent.futures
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

WINDOWS = sys.argv[1] == '--windows'
if WINDOWS:
    EMULATOR, MINGW_CC, MINGW_CXX = sys.argv[2:5]
    del sys.argv[1:5]
STRCRYPT = os.path.abspath(sys.argv[1])
SOURCE_ROOT = pathlib.Path(sys.argv[2])
RUNNER = [EMULATOR] if WINDOWS else []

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

# The cases every compiler, standard and sanitizer of the C table below compiles: short and
# long results, awkward passwords, and the two sides of the longest string literal C99
# compilers must take (an RC4 result is as long as its text).
REPRESENTATIVE = [
    ('hello', '123', 'des'),
    ('\u4e2d\u6587\u5b57\u7b26\u4e32', '\u5bc6\u7801\u20ac', 'rc4'),
    ('tab\there', 'q"uo\'te??=back\\slash', 'des'),
    ('', '', 'rc4'),
    ('x' * 4095, 'k', 'rc4'),
    ('y' * 4096, 'k', 'rc4'),
    (BIG_TEXT, '\u5bc6', 'rc4'),
]
# Lines that `encrypt --each-line -f c` gives one result line each, pasted into one scope:
# the arrays of the long ones must not clash.
EACH_LINE = ['one', 'z' * 5000, 'w' * 5000]

# The GBK bytes of the characters above that Python's 'gbk' codec does not know, as code page
# 936 has them.
CP936_ONLY = {'\u20ac': b'\x80', '\ue000': b'\xaa\xa1', '\ue4c6': b'\xa1\x40'}


def gbk(text):
    return b''.join(CP936_ONLY.get(c) or c.encode('gbk') for c in text)


def without_spaces(text):
    return text.replace(' ', '').replace('\u3000', '')


def strcrypt(*arguments, stdin=b''):
    done = subprocess.run(RUNNER + [STRCRYPT, *arguments], input=stdin, capture_output=True,
                          check=True)
    return done.stdout.decode('ascii').replace('\r\n', '\n')


def encrypt(text, password, algorithm, language):
    return strcrypt('encrypt', '--encoding', 'utf-8', '-a', algorithm, '-p', password,
                    '-f', language, stdin=text.encode()).rstrip('\n')


def wrong_password(expression):
    return expression.replace('"right"', '"wrong"')


@functools.lru_cache(maxsize=None)
def expressions(language, cases):
    """The expression of every case, then one for the wrong DES password."""
    calls = [encrypt(text, password, algorithm, language) for text, password, algorithm in cases]
    calls.append(wrong_password(encrypt('secret', 'right', 'des', language)))
    return calls


def expected_texts(cases):
    return [without_spaces(text) for text, _, _ in cases] + [None]


def des_frame(header, data):
    """A DES frame with any header, for the password "k", enciphered by OpenSSL: strcrypt's key
    is the password's bytes folded into 8 (here 0x6B alone) with each byte's bits reversed
    (0xD6), the one departure from the standard the decryptors describe."""
    frame = header.to_bytes(4, 'little') + data
    frame += b'\0' * (-len(frame) % 8)
    return subprocess.run(['openssl', 'enc', '-des-ecb', '-K', 'd600000000000000', '-nopad',
                           '-provider', 'legacy', '-provider', 'default'],
                          input=frame, capture_output=True, check=True).stdout


def c_bytes(data):
    return '(const unsigned char *)"%s"' % ''.join('\\x%02x' % byte for byte in data)


# Calls a user can write, each with the GBK bytes it gives (None for NULL): arguments outside
# the decryptor's preconditions give NULL, and so do frames whose header is no length the frame
# can hold: one at the top of a signed 32-bit count, where a sum on a 32-bit long would
# overflow, and one that is negative. The frame that holds "abcd" shows the key is strcrypt's.
C_ARGUMENT_CALLS = [
    ('strcrypt_decrypt(NULL, 0, "k", 2)', b''),
    ('strcrypt_decrypt(NULL, 1, "k", 2)', None),
    ('strcrypt_decrypt(%s, 1, NULL, 2)' % c_bytes(b'\x01'), None),
    ('strcrypt_decrypt(%s, SIZE_MAX, "k", 2)' % c_bytes(b'\x01'), None),
    ('strcrypt_decrypt(%s, 8, "k", 1)' % c_bytes(des_frame(4, b'abcd')), b'abcd'),
    ('strcrypt_decrypt(%s, 8, "k", 1)' % c_bytes(des_frame(0x7FFFFFFF, b'abcd')), None),
    ('strcrypt_decrypt(%s, 8, "k", 1)' % c_bytes(des_frame(0xFFFFFFFC, b'abcd')), None),
]

WARNINGS = ['-pedantic', '-Wall', '-Wextra', '-Wconversion', '-Wsign-conversion', '-Wshadow',
            '-Wcast-qual', '-Werror']
# C++ builds warn of old-style casts too: the header has none. The short expression casts its
# string literal, as it must to read the same in C, so the program turns that warning off after
# the header.
CXX_WARNINGS = ['-Wold-style-cast']
SANITIZERS = ['-fsanitize=address,undefined', '-fno-sanitize-recover=all']
STANDARDS = {'c': ['c99', 'c11', 'c17'], 'c++': ['c++11', 'c++17', 'c++20']}


def c_line_as_pasted(line):
    """The statements that paste one line of `encrypt -f c` into a function, as the README says:
    a line that declares the result's bytes first gives that declaration, then the expression."""
    if line.startswith('static const unsigned char '):
        declaration, expression = line.split('; ', 1)
        return [declaration + ';'], expression
    return [], line


def c_program(calls):
    lines = ['#include <stdint.h>', '#include <stdio.h>', '#include "strcrypt_decrypt.h"',
             '#ifdef __cplusplus', '#pragma GCC diagnostic ignored "-Wold-style-cast"', '#endif',
             'static void show(char *text) {', '  const unsigned char *at;',
             '  if (text == NULL) { puts("NULL"); return; }',
             '  for (at = (const unsigned char *)text; *at; ++at) printf("%02x", *at);',
             '  puts("."); free(text);', '}', 'int main(void) {']
    for call in calls:
        declarations, expression = c_line_as_pasted(call)
        lines += ['  ' + declaration for declaration in declarations]
        lines.append('  show(%s);' % expression)
    lines += ['  return 0;', '}']
    return '\n'.join(lines) + '\n'


def c_expected(texts):
    return ['NULL' if text is None else text.hex() + '.' for text in texts]


class CDecryptor(unittest.TestCase):
    """The C header and the expressions, built by every compiler, standard and warning set of
    the table, with and without the sanitizers, and run."""

    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix='decryptors_test.'))
        (cls.folder / 'strcrypt_decrypt.h').write_text(strcrypt('decryptor', 'c'))
        representative = list(expressions('c', tuple(REPRESENTATIVE)))
        each_line = strcrypt('encrypt', '--each-line', '-a', 'rc4', '-p', 'k', '-f', 'c',
                             stdin='\n'.join(EACH_LINE).encode() + b'\n').splitlines()
        cls.representative = (representative + each_line
                              + [call for call, _ in C_ARGUMENT_CALLS])
        texts = [None if text is None else gbk(text)
                 for text in expected_texts(REPRESENTATIVE)]
        cls.representative_expected = c_expected(
            texts + [text.encode() for text in EACH_LINE] + [text for _, text in C_ARGUMENT_CALLS])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def build_and_run(self, builds, calls, expected):
        """Compiles `calls` once for each build (name, command), at once, and runs each
        program: every build must print the text of every call."""
        source = self.folder / ('cases_%d.c' % len(calls))
        source.write_text(c_program(calls))

        def build(name, command):
            program = self.folder / (name.replace(' ', '_') + ('.exe' if WINDOWS else ''))
            compiled = subprocess.run(command + [str(source), '-o', str(program)],
                                      capture_output=True, text=True)
            if compiled.returncode != 0:
                return 'does not compile:\n' + compiled.stderr[:3000]
            ran = subprocess.run(RUNNER + [str(program)], capture_output=True, text=True)
            if ran.returncode != 0:
                return 'ends with status %d:\n%s' % (ran.returncode, ran.stderr[-3000:])
            return ran.stdout.replace('\r\n', '\n').split('\n')[:-1]

        with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
            outcomes = pool.map(lambda named: build(*named), builds)
            for (name, _), outcome in zip(builds, outcomes):
                with self.subTest(build=name):
                    self.assertIsInstance(outcome, list, outcome)
                    self.assertEqual(len(outcome), len(expected))
                    for call, result, want in zip(calls, outcome, expected):
                        self.assertEqual(result, want, call[:200])

    def test_every_compiler_standard_and_sanitizer_takes_and_runs_the_representative_cases(self):
        if WINDOWS:
            # MinGW has no sanitizer runtimes; UBSan that traps needs none, and catches an
            # overflow where long is 32 bits.
            trap = ['-fsanitize=undefined', '-fsanitize-undefined-trap-on-error']
            compilers = [(MINGW_CC, 'c', []), (MINGW_CC, 'c', trap), (MINGW_CXX, 'c++', []),
                         (MINGW_CXX, 'c++', trap)]
        else:
            compilers = [(compiler, language, sanitizers)
                         for compiler, language in [('gcc', 'c'), ('clang', 'c'),
                                                    ('g++', 'c++'), ('clang++', 'c++')]
                         for sanitizers in [[], SANITIZERS]]
        builds = []
        for compiler, language, sanitizers in compilers:
            for standard in STANDARDS[language]:
                warnings = WARNINGS + (CXX_WARNINGS if language == 'c++' else [])
                name = ' '.join([os.path.basename(compiler), standard] + sanitizers[:1])
                builds.append((name, [compiler, '-x', language, '-std=' + standard, *warnings,
                                      *sanitizers]))
        self.build_and_run(builds, self.representative, self.representative_expected)

    def test_every_case_in_c_and_cpp(self):
        if WINDOWS:
            self.skipTest('the representative cases cover MinGW')
        expected = c_expected([None if text is None else gbk(text)
                               for text in expected_texts(CASES)])
        builds = [('gcc c99 all cases', ['gcc', '-x', 'c', '-std=c99', *WARNINGS]),
                  ('clang++ c++20 all cases', ['clang++', '-x', 'c++', '-std=c++20', *WARNINGS,
                                               *CXX_WARNINGS])]
        self.build_and_run(builds, expressions('c', tuple(CASES)), expected)


def run_lines(command, script, folder):
    """The JSON values a script prints, one a line."""
    output = subprocess.run(command + [str(script)], capture_output=True, text=True, check=True,
                            cwd=folder).stdout
    return [json.loads(line) for line in output.splitlines()]


class ScriptDecryptors(unittest.TestCase):
    """The Python and JavaScript decryptors, run on what strcrypt prints for them."""

    @classmethod
    def setUpClass(cls):
        if WINDOWS:
            raise unittest.SkipTest('the same files as on Linux, run there')
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix='decryptors_test.'))
        for arguments, name in [(['python'], 'strcrypt_decrypt.py'),
                                (['javascript'], 'strcrypt_decrypt.js'),
                                (['javascript', '--module'], 'strcrypt_decrypt.mjs')]:
            (cls.folder / name).write_text(strcrypt('decryptor', *arguments))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def check(self, cases, results):
        self.assertEqual(len(results), len(cases) + 1)
        for (text, password, algorithm), result, want in zip(cases + [('secret', 'wrong', 'des')],
                                                             results, expected_texts(cases)):
            with self.subTest(text=text[:20], password=password, algorithm=algorithm):
                self.assertEqual(result, want)

    def python(self, source):
        script = self.folder / 'cases.py'
        script.write_text('import json\nfrom strcrypt_decrypt import strcrypt_decrypt\n' + source)
        return run_lines([sys.executable], script, self.folder)

    def node(self, name, source):
        script = self.folder / name
        script.write_text(source)
        return run_lines(['node'], script, self.folder)

    def test_python(self):
        self.check(CASES, self.python(''.join(
            'print(json.dumps(%s))\n' % call for call in expressions('python', tuple(CASES)))))

    def test_javascript_as_commonjs_module(self):
        self.check(CASES, self.node('cases.js', (
            "const { strcryptDecrypt } = require('./strcrypt_decrypt.js');\n" + ''.join(
                'console.log(JSON.stringify(%s));\n' % call
                for call in expressions('javascript', tuple(CASES))))))

    def test_javascript_as_es_module(self):
        self.check(REPRESENTATIVE, self.node('cases.mjs', (
            "import { strcryptDecrypt } from './strcrypt_decrypt.mjs';\n" + ''.join(
                'console.log(JSON.stringify(%s));\n' % call
                for call in expressions('javascript', tuple(REPRESENTATIVE))))))

    def test_javascript_as_script_of_a_page(self):
        # As a page's <script> runs it: a global function, no `module`; the expressions run in
        # the page's realm, and a Uint8Array from another realm (a frame's) is bytes too.
        calls = expressions('javascript', tuple(REPRESENTATIVE))
        results = self.node('page.js', """
const fs = require('fs');
const vm = require('vm');
const page = vm.createContext({ TextDecoder });
vm.runInContext(fs.readFileSync('strcrypt_decrypt.js', 'utf8'), page);
for (const call of %s) console.log(JSON.stringify(vm.runInContext(call, page)));
console.log(JSON.stringify(page.strcryptDecrypt(new Uint8Array([14, 29]), 'k', 2)));
""" % json.dumps(calls))
        self.check(REPRESENTATIVE, results[:-1])
        self.assertEqual(results[-1], 'a\ufffd')

    # Arguments of the wrong kind, each tried as the data and as the password: (what it is, in
    # Python, in JavaScript); None where the language has no such value.
    WRONG_KINDS = [
        ('an integer', '5', '5'),
        ('a float', '2.5', '2.5'),
        ('nothing', 'None', 'null'),
        ('undefined', None, 'undefined'),
        ('a list of byte values', '[58, 190]', '[58, 190]'),
        ('an ArrayBuffer', None, 'new ArrayBuffer(8)'),
        ('a DataView', None, 'new DataView(new ArrayBuffer(8))'),
        ('another typed array', None, 'new Int8Array(8)'),
        ('an object', '{}', '{}'),
        ('an object posing as a Uint8Array', None,
         '({ length: 8, [Symbol.toStringTag]: "Uint8Array" })'),
        ('text as the data', "'text'", '"text"'),
    ]

    def test_arguments_of_the_wrong_kind_raise_type_error(self):
        python_rows = [(name, value) for name, value, _ in self.WRONG_KINDS if value]
        javascript_rows = [(name, value) for name, _, value in self.WRONG_KINDS if value]
        # Each value as the data (with a good password), then as the password (with good data),
        # but text, which is a good password.
        python_calls = [call for name, value in python_rows for call in [
            'strcrypt_decrypt(%s, "k", 2)' % value,
            None if name.startswith('text') else 'strcrypt_decrypt(b"\\x0e\\x1d", %s, 2)' % value]]
        javascript_calls = [call for name, value in javascript_rows for call in [
            'strcryptDecrypt(%s, "k", 2)' % value,
            None if name.startswith('text') else
            'strcryptDecrypt(new Uint8Array([14, 29]), %s, 2)' % value]]
        python = self.python(''.join(
            'try:\n    print(json.dumps(repr(%s)))\nexcept TypeError:\n    print(\'"TypeError"\')\n'
            % call for call in python_calls if call))
        javascript = self.node('wrong_kinds.js', (
            "const { strcryptDecrypt } = require('./strcrypt_decrypt.js');\n" + ''.join(
                'try { console.log(JSON.stringify(String(%s))); } catch (error) {'
                ' console.log(JSON.stringify(error.constructor.name)); }\n' % call
                for call in javascript_calls if call)))
        for language, calls, results in [('python', python_calls, python),
                                         ('javascript', javascript_calls, javascript)]:
            calls = [call for call in calls if call]
            self.assertEqual(len(results), len(calls))
            for call, result in zip(calls, results):
                with self.subTest(language=language, call=call):
                    self.assertEqual(result, 'TypeError')

    def test_bytes_of_every_kind_the_decryptors_take(self):
        # RC4 under "k" turns 0E 1D into "a" and 0xFF.
        python = self.python(''.join('print(json.dumps(strcrypt_decrypt(%s, %s, 2)))\n' % call
                                     for call in [('b"\\x0e\\x1d"', '"k"'),
                                                  ('bytearray(b"\\x0e\\x1d")', 'b"k"'),
                                                  ('memoryview(b"\\x0e\\x1d")', 'bytearray(b"k")'),
                                                  ('b"\\x0e\\x1d"', 'memoryview(b"k")')]))
        javascript = self.node('kinds.js', (
            "const { strcryptDecrypt } = require('./strcrypt_decrypt.js');\n" + ''.join(
                'console.log(JSON.stringify(strcryptDecrypt(%s, %s, 2)));\n' % call
                for call in [('new Uint8Array([14, 29])', '"k"'),
                             ('Buffer.from([14, 29])', 'new Uint8Array([107])'),
                             ('new Uint8Array([0, 14, 29]).subarray(1)', 'Buffer.from("k")')])))
        self.assertEqual(python + javascript, ['a\ufffd'] * 7)

    # Bytes that are no GBK text, with the text strcrypt's codec makes of them: a byte that
    # starts no character is U+FFFD on its own, and the next byte starts afresh.
    BROKEN_GBK = [
        (b'\xff', '\ufffd'),
        (b'a\xffb', 'a\ufffdb'),
        (b'\x81', '\ufffd'),
        (b'\x81\xff', '\ufffd\ufffd'),
        (b'\x81\x7f', '\ufffd\x7f'),
        (b'\x81\x30\x81\x30', '\ufffd0\ufffd0'),  # GB 18030 would read one four-byte code
        (b'\xfe\xfe\x80\xff\xa1', '\ue4c5\u20ac\ufffd\ufffd'),
    ]

    def test_bytes_that_are_no_gbk_decode_alike_in_every_decryptor_and_strcrypt(self):
        def rc4(data, language):
            return strcrypt('encrypt', '--encoding', 'gbk', '-a', 'rc4', '-p', 'k', '-f', language,
                            stdin=data).rstrip('\n')

        python = self.python(''.join('print(json.dumps(%s))\n' % rc4(data, 'python')
                                     for data, _ in self.BROKEN_GBK))
        javascript = self.node('broken.js', (
            "const { strcryptDecrypt } = require('./strcrypt_decrypt.js');\n" + ''.join(
                'console.log(JSON.stringify(%s));\n' % rc4(data, 'javascript')
                for data, _ in self.BROKEN_GBK)))
        for (data, text), in_python, in_javascript in zip(self.BROKEN_GBK, python, javascript):
            with self.subTest(data=data):
                shown = subprocess.run(
                    [STRCRYPT, 'decrypt', '--encoding', 'utf-8', '-a', 'rc4', '-p', 'k', '-f',
                     'text', rc4(data, 'list')], capture_output=True, check=True).stdout
                self.assertEqual(shown.decode('utf-8'), text + '\n')
                self.assertEqual(in_python, text)
                self.assertEqual(in_javascript, text)


class PythonDecryptorCp936(unittest.TestCase):
    """The Python decryptor decodes and encodes GBK as the project's table of code page 936,
    where Python's own 'gbk' codec has no character: 0x80 and the codes in the Private Use Area.
    """

    @classmethod
    def setUpClass(cls):
        if WINDOWS:
            raise unittest.SkipTest('the same file as on Linux, run there')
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
