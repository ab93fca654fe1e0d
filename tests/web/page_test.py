#!/usr/bin/env python3
"""The web page in Debian's Chromium, used as a person uses it: opened from disk, typed into,
clicked, read. Every result is compared with the native strcrypt's on the same input.

usage: page_test.py PAGE STRCRYPT [SCREENSHOT_DIR]
"""
import hashlib
import json
import os
import pathlib
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402

PAGE = pathlib.Path(sys.argv[1]).resolve()
STRCRYPT = os.path.abspath(sys.argv[2])
SCREENSHOTS = sys.argv[3] if len(sys.argv) > 3 else None
URL = PAGE.as_uri()
# Ended from outside, the run stops at once (unittest passes an interrupt on, where it would count
# an exit as one test's error) and the browser is still closed and its profile removed.
def interrupt(*_):
    raise KeyboardInterrupt


signal.signal(signal.SIGTERM, interrupt)

DES, RC4 = 0, 1
ALGORITHM_NAMES = {DES: "des", RC4: "rc4"}
DIGITS = {DES: "1", RC4: "2"}
# "到文本 (加密数据 (", the head of the code line that decryption prints.
DECRYPT_HEAD = "到文本 (加密数据 ("


def run_strcrypt(arguments, data):
    """strcrypt's standard output less its final line break, or None for exit status 1."""
    run = subprocess.run([STRCRYPT, *arguments, "-"], input=data, capture_output=True,
                         env={"PATH": os.environ.get("PATH", "")}, check=False)
    if run.returncode == 1:
        return None
    if run.returncode != 0:
        raise AssertionError(f"strcrypt {arguments}: {run.stderr.decode()}")
    output = run.stdout.decode()
    assert output.endswith("\n"), arguments
    return output[:-1]


def native(direction, data, password=None, algorithm=None, extra=()):
    """The three results of strcrypt for the text `data`, or None when it refused."""
    results = {}
    for box, form in (("result-text", "text"), ("result-list", "list"), ("result-code", "code")):
        arguments = [direction, "--encoding", "UTF-8", "-f", form, *extra]
        if password is not None:
            arguments += ["-p", password]
        if algorithm is not None:
            arguments += ["-a", ALGORITHM_NAMES[algorithm]]
        results[box] = run_strcrypt(arguments, data.encode())
        if results[box] is None:
            return None
    return results


def crlf(text):
    return text.replace("\n", "\r\n")


def without_spaces(text):
    return text.replace(" ", "").replace("\u3000", "")


RESULTS = "({text: document.getElementById('result-text').textContent, " \
          "list: document.getElementById('result-list').textContent, " \
          "code: document.getElementById('result-code').textContent})"
IDLE = "!document.getElementById('encrypt').disabled && " \
       "document.getElementById('result-code').textContent !== ''"


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser().__enter__()
        cls.page = cls.browser.open_page(URL, 1280, 900)
        cls.page.wait_for("!document.getElementById('encrypt').disabled", "the engine to load")

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)

    def results(self):
        found = self.page.evaluate(RESULTS)
        return {"result-text": found["text"], "result-list": found["list"],
                "result-code": found["code"]}

    def choose(self, algorithm):
        """Picks the algorithm with the keyboard, as a user without a mouse does."""
        self.page.click("password")
        self.page.press("Tab", "Tab", 9)
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "algorithm")
        key = ("ArrowUp", 38) if algorithm == DES else ("ArrowDown", 40)
        self.page.press(key[0], key[0], key[1])
        self.assertEqual(self.page.evaluate("document.getElementById('algorithm').selectedIndex"),
                         algorithm)

    def press_button(self, button):
        self.page.click(button)
        self.page.wait_for(IDLE, f"the result of {button}")
        return self.results()

    def encrypt(self, text, password, algorithm):
        self.page.replace_text("text", text)
        self.page.replace_text("password", password)
        self.choose(algorithm)
        return self.press_button("encrypt")

    def setUp(self):
        # A page behind another is not drawn, and clicks on it land nowhere.
        self.page.send("Page.bringToFront")

    def tearDown(self):
        urls = [event["params"]["request"]["url"]
                for event in self.browser.events("Network.requestWillBeSent")]
        # The page itself and the worker made from its own text; nothing else, ever.
        self.assertEqual([url for url in urls if url != URL and not url.startswith("blob:null/")],
                         [])

    def test_decrypt_at_start_works_on_the_empty_buffer(self):
        page = self.browser.open_page(URL, 800, 600)
        page.wait_for("!document.getElementById('decrypt').disabled", "the engine to load")
        page.replace_text("password", "pw")
        page.click("decrypt")
        page.wait_for(IDLE, "the result of decrypt")
        results = page.evaluate(RESULTS)
        page.close()
        self.assertEqual(results, {"text": "", "list": "{}", "code": DECRYPT_HEAD + "{},pw,1 ))"})

    def test_element_contract(self):
        contract = self.page.evaluate("""(() => {
            const tag = (id) => document.getElementById(id)?.tagName;
            const label = (id) => document.querySelector(`label[for="${id}"]`)?.textContent;
            const caption = (id) => document.getElementById(id + '-label')?.textContent;
            return {
              lang: document.documentElement.lang, title: document.title,
              tags: ['text', 'password', 'algorithm', 'encrypt', 'decrypt', 'result-text',
                     'result-list', 'result-code'].map(tag),
              options: [...document.getElementById('algorithm').options].map((o) => o.text),
              buttons: [document.getElementById('encrypt').textContent,
                        document.getElementById('decrypt').textContent],
              labels: [label('text'), label('password'), caption('result-text'),
                       caption('result-code'), caption('result-list')],
            };
        })()""")
        self.assertEqual(contract, {
            "lang": "zh-CN", "title": "Lumaren字符串加密工具 v1.0",
            "tags": ["TEXTAREA", "INPUT", "SELECT", "BUTTON", "BUTTON", "PRE", "PRE", "PRE"],
            "options": ["DES算法", "RC4算法"],
            "buttons": ["加  密", "解  密"],
            "labels": ["待加密/解密文本", "输入密码：", "加密/解密 后文本", "加密/解密后带命令型",
                       "加密/解密后不带命令型"],
        })

    def test_encrypt_then_decrypt_as_strcrypt_does(self):
        cases = [
            ("Chinese, ASCII and full-width spaces", "你好，世界 Hello　World", "密码", DES),
            ("euro, tab, line breaks", "欧元 € 价格\t100\n第二行\n", "pw", RC4),
            ("euro, tab, line breaks", "欧元 € 价格\t100\n第二行\n", "pw", DES),
            ("empty text", "", "", DES),
            ("empty text", "", "x", RC4),
            ("empty password", "short", "", RC4),
            ("empty password", "short", "", DES),
            ("long password", "长密码", "密钥" * 100 + "key" * 50, DES),
            ("long password", "长密码", "密钥" * 100 + "key" * 50, RC4),
            ("password with commas", "a,b (c)", "pass, (word) ))", DES),
        ]
        for what, text, password, algorithm in cases:
            with self.subTest(what, algorithm=ALGORITHM_NAMES[algorithm]):
                encrypted = self.encrypt(text, password, algorithm)
                self.assertEqual(encrypted, native("encrypt", crlf(text), password, algorithm))
                decrypted = self.press_button("decrypt")
                self.assertEqual(decrypted["result-text"], crlf(without_spaces(text)))
                self.assertEqual(decrypted, native("decrypt", encrypted["result-list"], password,
                                                   algorithm))

    def test_expression_in_each_language_is_the_one_strcrypt_prints(self):
        text, password = "隐藏 €1", 'q"\\密'
        choose_language = """(() => {{
            const list = document.getElementById('call-language');
            list.selectedIndex = {0};
            list.dispatchEvent(new Event('change'));
        }})()"""
        for algorithm in (DES, RC4):
            self.encrypt(text, password, algorithm)
            for language, name in enumerate(("c", "python", "javascript")):
                with self.subTest(algorithm=algorithm, language=name):
                    self.page.evaluate(choose_language.format(language))
                    expected = run_strcrypt(["encrypt", "--encoding", "UTF-8", "-f", name,
                                             "-p", password, "-a", ALGORITHM_NAMES[algorithm]],
                                            text.encode())
                    self.page.wait_for(
                        f"document.getElementById('result-call').textContent === "
                        f"{json.dumps(expected)}", f"the {name} expression")
        # A decryption's result is no text to hide: no expression.
        self.press_button("decrypt")
        self.assertEqual(self.page.evaluate("document.getElementById('result-call').textContent"),
                         "")

    def test_character_outside_gbk_becomes_question_mark(self):
        # As the desktop's own conversion does for the window; strcrypt refuses such a text.
        encrypted = self.encrypt("表情😀符号", "pw", DES)
        self.assertEqual(encrypted, native("encrypt", "表情?符号", "pw", DES))

    def test_wrong_password(self):
        for algorithm in (DES, RC4):
            with self.subTest(ALGORITHM_NAMES[algorithm]):
                encrypted = self.encrypt("机密文本", "right", algorithm)
                self.page.replace_text("password", "wrong")
                decrypted = self.press_button("decrypt")
                expected = native("decrypt", encrypted["result-list"], "wrong", algorithm)
                if algorithm == DES:
                    # strcrypt refuses; the window's empty result stands instead.
                    self.assertIsNone(expected)
                    expected = {"result-text": "", "result-list": "{}",
                                "result-code": DECRYPT_HEAD + "{},wrong,1 ))"}
                self.assertEqual(decrypted, expected)
                self.assertNotIn("机密", decrypted["result-text"])

    def test_pasted_code_line_brings_its_password_and_algorithm(self):
        encrypted = self.encrypt("粘贴的 代码行", "its own", RC4)
        self.page.evaluate("document.querySelector('details.pasted').open = true")
        # A code line ignores the page's password and algorithm; a bare list takes them, and
        # strcrypt is given them for it.
        for what, pasted, password, algorithm, given in (
                ("code line", encrypted["result-code"], "another", DES, False),
                ("byte list", encrypted["result-list"], "its own", RC4, True)):
            with self.subTest(what):
                self.page.replace_text("password", password)
                self.choose(algorithm)
                self.page.replace_text("pasted", pasted)
                result = self.press_button("decrypt-pasted")
                self.assertEqual(result["result-text"], "粘贴的代码行")
                self.assertEqual(result, native("decrypt", pasted, *(
                    (password, algorithm) if given else (None, None))))
                self.assertEqual(self.page.evaluate(
                    "document.getElementById('pasted-error').textContent"), "")

    def test_pasted_input_errors_as_strcrypt_reports_them(self):
        self.page.evaluate("document.querySelector('details.pasted').open = true")
        for pasted in ("{1,2,300}", "not a list", DECRYPT_HEAD + "{1},pw,1 ))"):
            with self.subTest(pasted):
                self.page.replace_text("pasted", pasted)
                self.page.click("decrypt-pasted")
                error = self.page.wait_for(
                    "document.getElementById('pasted-error').textContent", "the error")
                run = subprocess.run([STRCRYPT, "decrypt", "--encoding", "UTF-8", "-p", "x", "-"],
                                     input=pasted.encode(), capture_output=True, check=False)
                self.assertEqual(run.returncode, 2)
                # strcrypt alone has raw input to point to.
                message = run.stderr.decode().removesuffix("\n")
                message = message.removesuffix(" (use --input raw for raw bytes)")
                self.assertEqual("strcrypt: " + error, message)
                self.assertEqual(self.results()["result-code"], "")

    def test_whole_gbk_table_converts_as_strcrypt_converts_it(self):
        # Every two-byte code, defined or not, the euro byte and printable ASCII, as bytes.
        table = bytes(range(0x21, 0x7F)) + b"\x80" + b"".join(
            bytes((lead, trail)) for lead in range(0x81, 0xFF) for trail in range(0x40, 0xFF)
            if trail != 0x7F)
        listed = run_strcrypt(["encrypt", "--encoding", "gbk", "--keep-spaces", "-a", "rc4",
                               "-p", "t", "-f", "list"], table)
        self.page.evaluate("document.querySelector('details.pasted').open = true")
        # Decoding: the page's decryption shows the table as text.
        self.page.replace_text("password", "t")
        self.page.evaluate(f"document.getElementById('pasted').value = {json.dumps(listed)}")
        self.choose(RC4)
        decoded = self.press_button("decrypt-pasted")["result-text"]
        self.assertEqual(decoded, run_strcrypt(["decrypt", "--encoding", "UTF-8", "-a", "rc4",
                                                "-p", "t", "-f", "text"], listed.encode()))
        # Encoding: every character of the table typed back in gives strcrypt's bytes.
        text = decoded.replace("\ufffd", "")
        self.assertGreaterEqual(len(text), 94 + 1 + 21792)  # at least all of CP936
        self.page.evaluate(f"document.getElementById('text').value = {json.dumps(text)}")
        self.assertEqual(self.press_button("encrypt")["result-list"],
                         run_strcrypt(["encrypt", "--encoding", "UTF-8", "-a", "rc4", "-p", "t",
                                       "-f", "list"], text.encode()))

    def test_keyboard_alone(self):
        self.page.replace_text("text", "键盘")
        self.page.press("Tab", "Tab", 9)
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "password")
        self.page.press("a", "KeyA", 65, commands=["selectAll"], modifiers=2)
        self.page.send("Input.insertText", {"text": "键"})
        self.page.press("Tab", "Tab", 9)
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "algorithm")
        self.page.press("ArrowDown", "ArrowDown", 40)
        self.page.press("Tab", "Tab", 9)
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "encrypt")
        self.page.press(" ", "Space", 32, text=" ")
        self.page.wait_for(IDLE, "the result of Space on the button")
        self.assertEqual(self.results(), native("encrypt", "键盘", "键", RC4))

    def test_copy_button_says_copied(self):
        self.encrypt("复制", "pw", DES)
        self.page.click("result-code")  # focus inside the page, as a user's click gives
        self.page.evaluate("document.querySelector('[data-copy=\"result-code\"]').id = 'copy-code'")
        self.page.click("copy-code")
        self.assertEqual(self.page.wait_for(
            "document.getElementById('copy-code').textContent === '已复制' && "
            "document.getElementById('copy-code').textContent", "the copy to be confirmed"),
            "已复制")

    def test_four_megabytes_stay_responsive(self):
        # In a page of its own, which the other tests need not wade through afterwards.
        page = self.browser.open_page(URL, 1280, 900)
        try:
            self.four_megabytes_stay_responsive(page)
        finally:
            page.close()

    def four_megabytes_stay_responsive(self, page):
        page.wait_for("!document.getElementById('encrypt').disabled", "the engine to load")
        # 4 MiB of GBK: two-byte characters, ASCII, line breaks; set as a paste would.
        piece = "大量文本 with words\n"
        text = piece * (4 * 1024 * 1024 // len(crlf(piece).encode("gbk")))
        page.replace_text("password", "big")
        page.evaluate("document.getElementById('algorithm').selectedIndex = 1")
        page.evaluate(f"document.getElementById('text').value = {json.dumps(text)}")
        page.click("encrypt")
        seen_progress = False
        deadline = time.monotonic() + 120
        while not page.evaluate(IDLE):
            self.assertLess(time.monotonic(), deadline, "the 4 MB text was not encrypted in time")
            state = page.evaluate(
                "[document.getElementById('progress').value, "
                "document.getElementById('progress').hidden, "
                "document.getElementById('result-code').textContent.length]")
            # The page answered and drew its bar while the work was still under way.
            if 0 < state[0] < 1 and not state[1] and state[2] == 0:
                seen_progress = True
        self.assertTrue(seen_progress, "no progress was shown while the 4 MB text was encrypted")
        # Compared by digest: 30 MB of results are slow to carry over the DevTools pipe.
        expected = native("encrypt", crlf(text), "big", RC4)
        self.assertEqual(page.evaluate(f"""Promise.all({json.dumps(list(expected))}.map(
            async (id) => [...new Uint8Array(await crypto.subtle.digest('SHA-256',
                new TextEncoder().encode(document.getElementById(id).textContent)))]
                .map((byte) => byte.toString(16).padStart(2, '0')).join('')))"""),
            [hashlib.sha256(expected[box].encode()).hexdigest() for box in expected])

    def test_policy_forbids_requests(self):
        directive = self.page.evaluate("""new Promise((resolve) => {
            document.addEventListener('securitypolicyviolation',
                                      (event) => resolve(event.effectiveDirective), {once: true});
            fetch('http://192.0.2.1/').catch(() => {});
            setTimeout(() => resolve('no violation'), 5000);
        })""")
        self.assertEqual(directive, "connect-src")


class ScreenshotsTest(unittest.TestCase):
    def test_desktop_and_phone(self):
        if not SCREENSHOTS:
            self.skipTest("no screenshot folder given")
        os.makedirs(SCREENSHOTS, exist_ok=True)
        with Browser() as browser:
            for name, width, height, mobile in (("desktop", 1280, 800, False),
                                                ("phone", 390, 844, True)):
                page = browser.open_page(URL, width, height, mobile)
                page.wait_for("!document.getElementById('encrypt').disabled", "the engine")
                page.replace_text("text", "你好，世界\n欧元 € 和 tab\t结束")
                page.replace_text("password", "密码")
                page.click("encrypt")
                page.wait_for(IDLE, "the result")
                page.evaluate("window.scrollTo(0, 0)")
                page.screenshot(os.path.join(SCREENSHOTS, f"{name}.png"))
                # Nothing wider than the screen: no sideways scrolling on a phone.
                self.assertLessEqual(
                    page.evaluate("document.documentElement.scrollWidth"), width)
                page.close()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
