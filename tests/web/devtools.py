"""Debian's Chromium, headless, driven over its DevTools pipe: no port is opened, and the
browser is closed and its profile removed whatever happens."""
import atexit
import base64
import fcntl
import json
import os
import shutil
import subprocess
import tempfile
import time

CHROMIUM = "/usr/bin/chromium"


class DevToolsError(Exception):
    pass


class Browser:
    """A fresh headless Chromium; use it in a `with` block."""

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="strcrypt-chromium.")
        # The browser reads commands from its fd 3 and writes answers to its fd 4.
        commands_read, self._to_browser = os.pipe()
        self._from_browser, answers_write = os.pipe()

        def as_fds_3_and_4():
            # Moved out of the way first: either pipe end may itself be 3 or 4.
            commands = fcntl.fcntl(commands_read, fcntl.F_DUPFD, 10)
            answers = fcntl.fcntl(answers_write, fcntl.F_DUPFD, 10)
            os.dup2(commands, 3)
            os.dup2(answers, 4)

        flags = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-extensions",
                 "--disable-default-apps", "--mute-audio", "--remote-debugging-pipe",
                 f"--user-data-dir={self.profile}", "about:blank"]
        try:
            self.process = subprocess.Popen([CHROMIUM, *flags], pass_fds=(3, 4),
                                            preexec_fn=as_fds_3_and_4,
                                            stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
        finally:
            os.close(commands_read)
            os.close(answers_write)
        # Also when the test run is ended from outside without leaving its `with` block.
        atexit.register(self._close)
        self._buffer = b""
        self._next_id = 0
        self._events = []
        self._new_workers = []
        self.worker_sessions = []
        return self

    def __exit__(self, *failure):
        atexit.unregister(self._close)
        self._close()

    def _close(self):
        try:
            self.send("Browser.close", timeout=5)
        except Exception:  # noqa: BLE001 - the browser is ended below in any case
            pass
        try:
            self.process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        os.close(self._from_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def _read_message(self, deadline):
        pieces = [self._buffer]
        while b"\0" not in pieces[-1]:
            if time.monotonic() > deadline:
                raise DevToolsError("no answer from the browser in time")
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise DevToolsError("the browser closed its pipe")
            pieces.append(chunk)
        message, self._buffer = b"".join(pieces).split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, timeout=60):
        self._next_id += 1
        command = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            command["sessionId"] = session
        os.write(self._to_browser, json.dumps(command).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._read_message(deadline)
            if message.get("id") == self._next_id:
                if "error" in message:
                    raise DevToolsError(f"{method}: {message['error']}")
                self._start_new_workers()
                return message.get("result", {})
            self._events.append(message)
            if message.get("method") == "Target.attachedToTarget":
                info = message["params"]["targetInfo"]
                if info["type"] != "page":
                    self._new_workers.append(message["params"]["sessionId"])

    def _start_new_workers(self):
        # A worker waits for this before it runs, so that none of its requests goes unseen.
        while self._new_workers:
            worker = self._new_workers.pop(0)
            self.worker_sessions.append(worker)
            self.send("Network.enable", session=worker)
            self.send("Runtime.enable", session=worker)
            self.send("Log.enable", session=worker)
            self.send("Runtime.runIfWaitingForDebugger", session=worker)

    def events(self, method):
        """Every event of that name received so far."""
        return [event for event in self._events if event.get("method") == method]

    def open_page(self, url, width, height, mobile=False):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})[
            "sessionId"]
        page = Page(self, session, target)
        # Workers are reported and held until they are watched, so that their requests count.
        page.send("Target.setAutoAttach",
                  {"autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True})
        page.send("Network.enable")
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Log.enable")
        page.send("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        page.send("Page.navigate", {"url": url})
        page.wait_for(f"location.href === {json.dumps(url)} && document.readyState === 'complete'",
                      f"{url} to load")
        return page


class Page:
    def __init__(self, browser, session, target):
        self.browser = browser
        self.session = session
        self.target = target

    def close(self):
        self.browser.send("Target.closeTarget", {"targetId": self.target})

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, self.session, timeout)

    def evaluate(self, expression, timeout=180):
        result = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout)
        if "exceptionDetails" in result:
            raise DevToolsError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, what, timeout=60):
        """Polls until `expression` is truthy, as a user waits for the page."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise DevToolsError(f"timed out waiting for {what}")

    def center_of(self, element_id):
        box = self.evaluate(f"""(() => {{
            const element = document.getElementById({json.dumps(element_id)});
            element.scrollIntoView({{block: 'center'}});
            const r = element.getBoundingClientRect();
            return [r.left + r.width / 2, r.top + r.height / 2];
        }})()""")
        return box

    def click(self, element_id):
        x, y = self.center_of(element_id)
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent",
                      {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def press(self, key, code=None, key_code=0, text=None, commands=None, modifiers=0):
        down = {"type": "keyDown" if text is None else "keyDown", "key": key,
                "code": code or key, "windowsVirtualKeyCode": key_code, "modifiers": modifiers}
        if text is not None:
            down["text"] = text
        if commands:
            down["commands"] = commands
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent",
                  {"type": "keyUp", "key": key, "code": code or key,
                   "windowsVirtualKeyCode": key_code, "modifiers": modifiers})

    def replace_text(self, element_id, text):
        """Clicks into the box, selects all it holds and types `text` over it."""
        self.click(element_id)
        self.press("a", "KeyA", 65, commands=["selectAll"], modifiers=2)
        self.press("Delete", "Delete", 46)
        if text:
            self.send("Input.insertText", {"text": text})

    def screenshot(self, path, beyond_viewport=True):
        # Beyond the viewport, the browser lays the whole page out anew at a new size: with
        # megabytes in a text box that takes it half a minute and more.
        data = self.send("Page.captureScreenshot",
                         {"format": "png", "captureBeyondViewport": beyond_viewport})
        with open(path, "wb") as image:
            image.write(base64.b64decode(data["data"]))
