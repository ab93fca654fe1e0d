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


def copies(ids):
    """A script giving the results `ids` as their copy buttons give them, by id: a result box
    shows only the rows in view. The clipboard is stood in for, so that the copies need no
    permission and no focus."""
    return """((ids) => {
        const copies = {};
        try {
          for (const id of ids) {
            navigator.clipboard.writeText = async (text) => { copies[id] = text; };
            document.querySelector(`[data-copy="${id}"]`).click();
          }
        } finally {
          delete navigator.clipboard.writeText;
        }
        return copies;
    })(%s)""" % json.dumps(ids)


WINDOW_RESULTS = ["result-text", "result-list", "result-code"]
RESULTS = copies(WINDOW_RESULTS)
# The last press has its complete result (the code line is the last to come).
IDLE = "document.getElementById('result-code').getAttribute('aria-busy') === 'false' && " \
       "document.getElementById('result-code').textContent !== ''"
# The expression of the language last chosen is there (a choice makes it at once busy).
CALL_IDLE = "document.getElementById('result-call').getAttribute('aria-busy') === 'false'"
CHOOSE_LANGUAGE = """((language) => {
    const list = document.getElementById('call-language');
    list.value = language;
    list.dispatchEvent(new Event('change'));
})(%s)"""
LOADED = "!document.getElementById('encrypt').disabled"


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser().__enter__()
        cls.page = cls.browser.open_page(URL, 1280, 900)
        cls.page.wait_for(LOADED, "the engine to load")

    @classmethod
    def tearDownClass(cls):
        cls.browser.__exit__(None, None, None)

    def results(self):
        return self.page.evaluate(RESULTS)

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
        page.wait_for(LOADED, "the engine to load")
        page.replace_text("password", "pw")
        page.click("decrypt")
        page.wait_for(IDLE, "the result of decrypt")
        results = page.evaluate(RESULTS)
        page.close()
        self.assertEqual(results, {"result-text": "", "result-list": "{}",
                                   "result-code": DECRYPT_HEAD + "{},pw,1 ))"})

    def test_element_contract(self):
        contract = self.page.evaluate("""(() => {
            const tag = (id) => document.getElementById(id)?.tagName;
            const label = (id) => document.querySelector(`label[for="${id}"]`)?.textContent;
            const caption = (id) => document.getElementById(id + '-label')?.textContent;
            return {
              lang: document.documentElement.lang, title: document.title,
              tags: ['text', 'password', 'algorithm', 'encrypt', 'decrypt', 'result-text',
                     'result-list', 'result-code', 'call-language', 'result-call'].map(tag),
              options: [...document.getElementById('algorithm').options].map((o) => o.text),
              languages: [...document.getElementById('call-language').options].map(
                (o) => [o.text, o.value]),
              buttons: [document.getElementById('encrypt').textContent,
                        document.getElementById('decrypt').textContent],
              labels: [label('text'), label('password'), caption('result-text'),
                       caption('result-code'), caption('result-list'), caption('result-call')],
            };
        })()""")
        self.assertEqual(contract, {
            "lang": "zh-CN", "title": "Lumaren字符串加密工具 v1.0",
            "tags": ["TEXTAREA", "INPUT", "SELECT", "BUTTON", "BUTTON", "PRE", "PRE", "PRE",
                     "SELECT", "PRE"],
            "options": ["DES算法", "RC4算法"],
            "languages": [["C", "c"], ["Python", "python"], ["JavaScript", "javascript"]],
            "buttons": ["加  密", "解  密"],
            "labels": ["待加密/解密文本", "输入密码：", "加密/解密 后文本", "加密/解密后带命令型",
                       "加密/解密后不带命令型", "其他语言的解密表达式"],
        })

    def accessible(self, selector):
        """The role and the name that assistive technology is given for the element."""
        root = self.page.send("DOM.getDocument", {"depth": 0})["root"]["nodeId"]
        node = self.page.send("DOM.querySelector", {"nodeId": root, "selector": selector})
        tree = self.page.send("Accessibility.getPartialAXTree",
                              {"nodeId": node["nodeId"], "fetchRelatives": False})
        return [tree["nodes"][0]["role"]["value"], tree["nodes"][0]["name"]["value"]]

    def test_names_for_assistive_technology_and_the_makers_link(self):
        self.page.evaluate("document.getElementById('progress').hidden = false")
        try:
            self.assertEqual(self.accessible("#progress"), ["progressbar", "处理进度"])
        finally:
            self.page.evaluate("document.getElementById('progress').hidden = true")
        self.assertEqual(self.accessible("#result-code"), ["textbox", "加密/解密后带命令型"])
        self.assertEqual(self.accessible("#call-language"), ["combobox", "解密表达式的语言"])
        self.assertEqual(self.accessible("footer a"), ["link", "Lumaren"])
        # The window's link, opened apart from the page, which it cannot reach back into.
        link = self.page.evaluate("""(() => {
            const link = document.querySelector('footer a');
            return [new URL(link.href).protocol, link.target, link.relList.contains('noopener')];
        })()""")
        self.assertEqual(link, ["https:", "_blank", True])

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
        languages = ("c", "python", "javascript")

        def shows_expression(language, algorithm):
            self.page.wait_for(CALL_IDLE, f"the {language} expression")
            expected = run_strcrypt(["encrypt", "--encoding", "UTF-8", "-f", language,
                                     "-p", password, "-a", ALGORITHM_NAMES[algorithm]],
                                    text.encode())
            self.assertEqual(self.page.evaluate(copies(["result-call"])),
                             {"result-call": expected})

        for algorithm in (DES, RC4):
            with self.subTest(algorithm=ALGORITHM_NAMES[algorithm]):
                # The encryption's own expression is of the language already chosen.
                self.encrypt(text, password, algorithm)
                shows_expression(self.page.evaluate(
                    "document.getElementById('call-language').value"), algorithm)
                for language in languages:
                    self.page.evaluate(CHOOSE_LANGUAGE % json.dumps(language))
                    shows_expression(language, algorithm)
                # Chosen while the encryption runs, the language is the one shown after it.
                self.page.evaluate("document.getElementById('encrypt').click();" +
                                   CHOOSE_LANGUAGE % json.dumps(languages[0]))
                self.page.wait_for(IDLE, "the encryption")
                shows_expression(languages[0], algorithm)
        # A paste that cannot be read leaves the last encryption to express in another language.
        self.page.evaluate("document.querySelector('details.pasted').open = true")
        self.page.replace_text("pasted", "not a list")
        self.page.click("decrypt-pasted")
        self.page.wait_for("document.getElementById('pasted-error').textContent !== ''",
                           "the error")
        self.page.evaluate(CHOOSE_LANGUAGE % json.dumps(languages[1]))
        shows_expression(languages[1], RC4)
        # A decryption's result is no text to hide: no expression, and none made when another
        # language is chosen.
        self.press_button("decrypt")
        for language in languages:
            self.page.evaluate(CHOOSE_LANGUAGE % json.dumps(language))
            self.assertTrue(self.page.evaluate(CALL_IDLE))
            self.assertEqual(self.page.evaluate(copies(["result-call"])), {"result-call": ""})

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

    def test_pasted_input_errors_told_in_chinese_and_earlier_results_kept(self):
        earlier = self.encrypt("早先的结果", "pw", RC4)
        self.page.evaluate("document.querySelector('details.pasted').open = true")
        cannot = "未能解密粘贴的内容："
        for pasted, chinese in (
                ("{1,2,300}", cannot + "第 3 项（300）大于 255（第 6 个字符）"),
                ("not a list", cannot + "既不是字节集（如 {12,0,255}），也不是加密得到的代码行"),
                (DECRYPT_HEAD + "{1},pw,1 ))",
                 cannot + "这是解密得到的代码行：它加密其中的字节集，没有可解密的内容"),
                ("{1,2", cannot + "第 2 项之后应为“,”或“}”（在末尾）"),
                ("{1} 😀", cannot + "第 5 个字符无法用 GBK 表示")):
            with self.subTest(pasted):
                self.page.replace_text("pasted", pasted)
                self.page.click("decrypt-pasted")
                told = self.page.wait_for("""(() => {
                    const lines = document.getElementById('pasted-error').children;
                    return lines.length && [...lines].map((line) => [line.lang, line.textContent]);
                })()""", "the error")
                run = subprocess.run([STRCRYPT, "decrypt", "--encoding", "UTF-8", "-p", "x", "-"],
                                     input=pasted.encode(), capture_output=True, check=False)
                self.assertEqual(run.returncode, 2)
                # strcrypt alone has raw input to point to.
                message = run.stderr.decode().removesuffix("\n")
                message = message.removesuffix(" (use --input raw for raw bytes)")
                message = message.removeprefix("strcrypt: ").replace(
                    "character 5 of the input, U+1F600,", "character 5 of the pasted input")
                self.assertEqual(told, [["zh-CN", chinese], ["en", message]])
                self.page.wait_for(IDLE, "the page to be idle")
                self.assertEqual(self.results(), earlier)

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
        # The focus stays where the key was pressed, so that Space presses again.
        self.assertEqual(self.page.evaluate("document.activeElement.id"), "encrypt")
        self.assertEqual(self.results(), native("encrypt", "键盘", "键", RC4))

    def copy_button(self, box):
        self.page.evaluate(f"document.querySelector('[data-copy=\"{box}\"]').id = 'copy-{box}'")
        self.page.click(f"copy-{box}")
        self.assertEqual(self.page.wait_for(
            f"document.getElementById('copy-{box}').textContent === '已复制' && "
            f"document.getElementById('copy-{box}').textContent", "the copy to be confirmed"),
            "已复制")

    def clipboard(self):
        return self.page.evaluate("navigator.clipboard.readText()")

    def test_copies_are_exact_in_every_path(self):
        # Tabs, an empty line and a closing line break: the text a layout is most likely to lose.
        text = "a\tb\n\nc\n"
        self.encrypt(text, "pw", DES)
        decrypted = self.press_button("decrypt")["result-text"]
        self.assertEqual(decrypted, crlf(text))
        self.page.send("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.page.click("result-code")  # focus inside the page, as a user's click gives
        for path, refuse_api in (("the clipboard API", False),
                                 ("the browser's copy command, where the API is refused", True)):
            with self.subTest(path):
                self.page.evaluate("navigator.clipboard.writeText('')")
                if refuse_api:
                    self.page.evaluate(
                        "navigator.clipboard.writeText = () => Promise.reject(new Error())")
                try:
                    self.copy_button("result-text")
                finally:
                    self.page.evaluate("delete navigator.clipboard.writeText")
                self.assertEqual(self.clipboard(), crlf(text))
        with self.subTest("a selection inside the box"):
            # From inside the first line to inside the third: its line breaks as they are.
            self.page.evaluate("""(() => {
                const rows = document.getElementById('result-text').querySelectorAll('.row');
                const range = document.createRange();
                range.setStart(rows[0].firstChild, 2);
                range.setEnd(rows[2].firstChild, 1);
                getSelection().removeAllRanges();
                getSelection().addRange(range);
                document.getElementById('result-text').focus();
                document.execCommand('copy');
            })()""")
            self.assertEqual(self.clipboard(), "b\r\n\r\nc")
        with self.subTest("Ctrl+A and Ctrl+C in the box"):
            self.page.click("result-text")
            self.page.press("a", "KeyA", 65, modifiers=2)
            self.page.press("c", "KeyC", 67, commands=["copy"], modifiers=2)
            self.assertEqual(self.clipboard(), crlf(text))

    def test_zero_character_ends_the_text_as_in_the_window(self):
        encrypted = self.encrypt("前面\0后面", "pw", RC4)
        self.assertEqual(encrypted, native("encrypt", "前面", "pw", RC4))
        self.assertIn("文本的第 3 个字符是空字符", self.page.evaluate(
            "document.getElementById('status').textContent"))

    def test_console_stays_clean_on_load(self):
        page = self.browser.open_page(URL, 800, 600)
        try:
            page.wait_for(LOADED, "the engine to load")
            self.page.evaluate("1")  # a round trip, for the last messages to arrive
            sessions = {page.session} | {
                event["params"]["sessionId"]
                for event in self.browser.events("Target.attachedToTarget")
                if event.get("sessionId") == page.session}
            said = [event["params"] for event in self.browser.events("Log.entryAdded") +
                    self.browser.events("Runtime.exceptionThrown") +
                    self.browser.events("Runtime.consoleAPICalled")
                    if event.get("sessionId") in sessions]
            self.assertEqual(said, [])
        finally:
            page.close()

    def test_four_megabytes_stay_responsive(self):
        # In a page of its own, which the other tests need not wade through afterwards.
        page = self.browser.open_page(URL, 1280, 900)
        try:
            self.four_megabytes_stay_responsive(page)
        finally:
            page.close()

    def four_megabytes_stay_responsive(self, page):
        page.wait_for(LOADED, "the engine to load")
        # 4 MiB of GBK: two-byte characters, ASCII, line breaks; set as a paste would.
        piece = "大量文本 with words\n"
        count = 4 * 1024 * 1024 // len(crlf(piece).encode("gbk"))
        text = piece * count
        page.replace_text("password", "big")
        page.evaluate("document.getElementById('algorithm').selectedIndex = 1")
        page.evaluate(
            f"document.getElementById('text').value = {json.dumps(piece)}.repeat({count})")
        # Pressed by keyboard: the focus must stay on the button through the long run.
        page.click("password")
        page.evaluate("document.getElementById('encrypt').focus()")
        page.press(" ", "Space", 32, text=" ")
        seen_progress = False
        deadline = time.monotonic() + 120
        while not page.evaluate(IDLE):
            self.assertLess(time.monotonic(), deadline, "the 4 MB text was not encrypted in time")
            state = page.evaluate(
                "[document.getElementById('progress').value, "
                "document.getElementById('progress').hidden, "
                "document.getElementById('result-code').textContent.length, "
                "['result-text', 'result-list', 'result-code'].map((id) => "
                "document.getElementById(id).getAttribute('aria-busy'))]")
            if state[3] == ["false"] * 3:
                continue  # finished between the two evaluations
            # Busy to assistive technology until the end.
            self.assertEqual(state[3], ["true"] * 3)
            # The page answered and drew its bar while the work was still under way.
            if 0 < state[0] < 1 and not state[1] and state[2] == 0:
                seen_progress = True
        self.assertTrue(seen_progress, "no progress was shown while the 4 MB text was encrypted")
        self.assertEqual(page.evaluate("document.activeElement.id"), "encrypt")
        # Only what is in view is laid out.
        self.assertLess(page.evaluate("document.querySelectorAll('.result .row').length"), 200)
        if SCREENSHOTS:
            self.screenshots(page)
        # Compared by digest: 30 MB of results are slow to carry over the DevTools pipe.
        expected = native("encrypt", crlf(text), "big", RC4)
        digests = page.evaluate(f"""(async () => {{
            const copied = {RESULTS};
            return Promise.all({json.dumps(WINDOW_RESULTS)}.map(async (box) =>
                [...new Uint8Array(await crypto.subtle.digest('SHA-256',
                    new TextEncoder().encode(copied[box])))]
                .map((byte) => byte.toString(16).padStart(2, '0')).join('')));
        }})()""")
        self.assertEqual(digests, [hashlib.sha256(expected[box].encode()).hexdigest()
                                   for box in WINDOW_RESULTS])
        # Scrolled to its end once all its rows are found, the list shows its last entries.
        last_row = page.evaluate("""new Promise((done) => {
            const box = document.getElementById('result-list');
            const atTheEnd = () => {
              if (views['result-list'].indexing) return setTimeout(atTheEnd, 50);
              box.scrollTop = box.scrollHeight;
              requestAnimationFrame(() => requestAnimationFrame(() => {
                done(box.querySelector('.row:last-child').textContent);
              }));
            };
            atTheEnd();
        })""")
        self.assertTrue(last_row.endswith("}") and expected["result-list"].endswith(last_row),
                        last_row)

    def screenshots(self, page):
        os.makedirs(SCREENSHOTS, exist_ok=True)
        # A phone's screen scrolled through: tall enough for the whole page in one column.
        for name, width, height, mobile in (("desktop", 1280, 800, False),
                                            ("phone", 390, 1800, True)):
            page.send("Emulation.setDeviceMetricsOverride",
                      {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
            # Drawn at the new width (two frames: the resize, then the rows that fit it).
            page.evaluate("new Promise((done) => requestAnimationFrame(() => "
                          "requestAnimationFrame(done)))")
            page.evaluate("window.scrollTo(0, 0)")
            page.screenshot(os.path.join(SCREENSHOTS, f"{name}.png"), beyond_viewport=False)
            # Nothing wider than the screen: no sideways scrolling on a phone.
            self.assertLessEqual(page.evaluate("document.documentElement.scrollWidth"), width)

    def test_policy_forbids_requests(self):
        directive = self.page.evaluate("""new Promise((resolve) => {
            document.addEventListener('securitypolicyviolation',
                                      (event) => resolve(event.effectiveDirective), {once: true});
            fetch('http://192.0.2.1/').catch(() => {});
            setTimeout(() => resolve('no violation'), 5000);
        })""")
        self.assertEqual(directive, "connect-src")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
