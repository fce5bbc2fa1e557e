"""Demo operator site, driven as a real process on a free loopback port.

Run from the repository root: python3 -m unittest demo/test_server.py
"""

import base64
import http.client
import re
import signal
import subprocess
import sys
import tempfile
import time
import types
import unittest
import xml.etree.ElementTree as ET
from html.parser import HTMLParser
from pathlib import Path

DEMO = Path(__file__).resolve().parent
SERVER = DEMO / "server.py"
# Loaded by path under its own name, so it cannot clash with another "server" module.
server = types.ModuleType("demo_site_server")
server.__file__ = str(SERVER)
exec(compile(SERVER.read_text(encoding="utf-8"), str(SERVER), "exec"), server.__dict__)

HTML = "text/html; charset=utf-8"
XHTML = "application/xhtml+xml; charset=utf-8"
HANDOFF = "client://loadgame|"


def start_server(workdir, *extra):
    """Start server.py on port 0; return (process, port, log path) once it is listening."""
    ready = workdir / "ready"
    log = workdir / "access.log"
    proc = subprocess.Popen(
        [sys.executable, str(SERVER), "--port", "0", "--log", str(log),
         "--ready-file", str(ready), *extra],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 10
    while not ready.exists():
        if proc.poll() is not None:
            raise RuntimeError(f"server exited early: {proc.stderr.read()}")
        if time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            raise RuntimeError("server did not become ready")
        time.sleep(0.02)
    return proc, int(ready.read_text()), log


class Page(HTMLParser):
    """What the tests look at in a page: title, elements by id, every href/src."""

    def __init__(self, text):
        super().__init__()
        self.title = ""
        self.ids = {}
        self.links = []
        self._in_title = False
        self.feed(text)

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        if "id" in attrs:
            self.ids[attrs["id"]] = (tag, attrs)
        self.links += [attrs[k] for k in ("href", "src") if attrs.get(k) is not None]
        self._in_title = tag == "title"

    def handle_endtag(self, tag):
        self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


class ServedTest:
    """One server in a folder of its own for all the tests of a class."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.proc, cls.port, cls.log = start_server(Path(cls.tmp.name))

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.communicate(timeout=10)
        cls.tmp.cleanup()


class SiteTest(ServedTest, unittest.TestCase):
    def request(self, path, method="GET", host=None, body=None):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            headers = {"Host": host} if host else {}
            if body is not None:
                headers["Content-Type"] = "application/x-www-form-urlencoded"
            conn.request(method, path, body=body, headers=headers)
            resp = conn.getresponse()
            return resp.status, resp.headers, resp.read()
        finally:
            conn.close()

    def page(self, path):
        status, headers, body = self.request(path)
        self.assertEqual(status, 200, path)
        return Page(body.decode("utf-8")), body.decode("utf-8")

    def test_routes(self):
        cases = [("/game?ch=15&sid=1001", 200, HTML, "Talvor - 通道15"),
                 ("/game?ch=1&sid=7", 200, HTML, "Talvor - 通道1"),
                 ("/quirks", 200, HTML, "quirks"),
                 ("/standards", 200, HTML, "standards"),
                 ("/nobody", 200, XHTML, "nobody")]
        for ch in (1, 9, 15):
            cases += [(f"/ch/{ch}/login", 200, HTML, f"登录 - 通道{ch}"),
                      (f"/ch/{ch}/news", 200, HTML, f"公告 - 通道{ch}"),
                      (f"/ch/{ch}/site", 200, HTML, f"官方网站 - 通道{ch}"),
                      (f"/ch/{ch}/recharge", 200, HTML, f"快速充值 - 通道{ch}"),
                      (f"/ch/{ch}/support", 200, HTML, f"客服中心 - 通道{ch}"),
                      (f"/ch/{ch}/forum", 200, HTML, f"游戏论坛 - 通道{ch}")]
        for path in ("/ch/0/login", "/ch/16/login", "/ch/015/login", "/ch/-1/login",
                     "/ch/15/nope", "/ch/15", "/ch/15/login/x", "/game", "/game?ch=16&sid=1",
                     "/game?ch=15&sid=abc", "/game?ch=0", "/nope", "/"):
            cases.append((path, 404, HTML, "404 - 页面不存在"))
        for path, status, ctype, title in cases:
            with self.subTest(path=path):
                got, headers, body = self.request(path)
                self.assertEqual(got, status)
                self.assertEqual(headers["Content-Type"], ctype)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                self.assertEqual(Page(body.decode("utf-8")).title, title)
                if status == 200:
                    self.assertEqual(headers["Cache-Control"], "max-age=3600")

    def test_favicon_is_empty(self):
        status, _, body = self.request("/favicon.ico")
        self.assertEqual((status, body), (204, b""))

    def test_head_sends_headers_only(self):
        status, headers, body = self.request("/ch/4/login", method="HEAD")
        self.assertEqual((status, body), (200, b""))
        self.assertGreater(int(headers["Content-Length"]), 0)

    def test_login_hands_off_to_this_server(self):
        page, _ = self.page("/ch/7/login")
        tag, attrs = page.ids["enter"]
        self.assertEqual(tag, "a")
        origin = f"http://127.0.0.1:{self.port}"
        self.assertEqual(attrs["href"], f"{HANDOFF}{origin}/game?ch=7&sid=1001")
        # The address after the marker is what the game window will load.
        game, _ = self.page(attrs["href"][len(HANDOFF + origin):])
        self.assertEqual(game.title, "Talvor - 通道7")
        self.assertEqual(page.ids["news"][0], "iframe")
        self.assertEqual(page.ids["news"][1]["src"], "/ch/7/news")
        for field in ("account", "password"):
            self.assertTrue(page.ids[field][1].get("value"), field)

    def test_login_variant_posts_to_the_handoff_address(self):
        status, _, body = self.request("/ch/7/login-post")
        self.assertEqual(status, 200)
        text = body.decode("utf-8")
        origin = f"http://127.0.0.1:{self.port}"
        form = re.search(r'<form class="panel" method="post" action="([^"]+)"', text)
        self.assertIsNotNone(form)
        self.assertEqual(form.group(1), f"{HANDOFF}{origin}/game?ch=7")
        page = Page(text)
        self.assertEqual(page.ids["enter"][0], "button")
        self.assertEqual(page.title, "登录 - 通道7")
        # The plain login page still hands off through its link.
        self.assertEqual(Page(self.request("/ch/7/login")[2].decode("utf-8")).ids["enter"][0], "a")

    def test_post_login_option_serves_the_variant_at_the_login_address(self):
        with tempfile.TemporaryDirectory() as tmp:
            proc, port, _ = start_server(Path(tmp), "--post-login")
            try:
                conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
                conn.request("GET", "/ch/15/login")
                text = conn.getresponse().read().decode("utf-8")
                conn.close()
            finally:
                proc.terminate()
                proc.wait(timeout=10)
        self.assertIn(f'method="post" action="{HANDOFF}http://127.0.0.1:{port}/game?ch=15"', text)
        self.assertEqual(Page(text).ids["enter"][0], "button")

    def test_game_reports_what_it_received(self):
        body = "account=talvor_demo&password=demo2024&sid=2002"
        status, headers, page_body = self.request("/game?ch=7&mark=post", method="POST",
                                                  body=body)
        self.assertEqual(status, 200)
        self.assertEqual(headers["Cache-Control"], "no-store")
        page = Page(page_body.decode("utf-8"))
        self.assertEqual(page.title, "Talvor - 通道7")
        arrival = page.ids["arrival"][1]
        self.assertEqual((arrival["data-method"], arrival["data-session"], arrival["data-account"]),
                         ("POST", "2002", "talvor_demo"))
        self.assertEqual(self.request("/game?ch=7&sid=3003&mark=get")[0], 200)
        self.assertEqual(self.request("/game?ch=7&sid=x&mark=bad", method="POST", body="a=1")[0],
                         404)
        lines = self.log.read_text(encoding="utf-8").splitlines()
        mine = [line.split(" ", 1)[1] for line in lines if "mark=" in line]
        self.assertEqual(mine, [
            f"POST /game?ch=7&mark=post 200 session=2002 body={body}",
            "GET /game?ch=7&sid=3003&mark=get 200 session=3003 body=-",
            "POST /game?ch=7&sid=x&mark=bad 404 session=- body=a=1",
        ])

    def test_the_game_page_logs_in_with_a_cookie_the_log_shows_coming_back(self):
        _, headers, _ = self.request("/game?ch=7&sid=4004&mark=cookie")
        self.assertEqual(headers["Set-Cookie"],
                         "talvor_login=4004; Path=/; Max-Age=86400; SameSite=Lax")
        self.assertIsNone(self.request("/ch/7/site?mark=cookie")[1]["Set-Cookie"])
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            # One kept-alive connection: a posted body and a cookie stay with their request.
            for method, path, body, cookie in (
                    ("POST", "/game?ch=7&mark=alive", "sid=5005", None),
                    ("GET", "/game?ch=7&sid=6006&mark=alive", None, "talvor_login=5005; x=a b"),
                    ("GET", "/ch/7/site?mark=alive", None, None)):
                headers = {"Cookie": cookie} if cookie else {}
                if body:
                    headers["Content-Type"] = "application/x-www-form-urlencoded"
                conn.request(method, path, body=body, headers=headers)
                conn.getresponse().read()
        finally:
            conn.close()
        lines = self.log.read_text(encoding="utf-8").splitlines()
        self.assertEqual([line.split(" ", 1)[1] for line in lines if "mark=alive" in line], [
            "POST /game?ch=7&mark=alive 200 session=5005 body=sid=5005",
            "GET /game?ch=7&sid=6006&mark=alive 200 session=6006 body=- "
            "cookie=talvor_login=5005;%20x=a%20b",
            "GET /ch/7/site?mark=alive 200",
        ])

    def test_oversized_game_posts_are_refused(self):
        status, _, _ = self.request("/game?ch=7", method="POST", body="x" * (65 * 1024))
        self.assertEqual(status, 413)

    def test_game_page_option_serves_the_page_of_known_colours_at_the_game_address(self):
        with tempfile.TemporaryDirectory() as tmp:
            proc, port, log = start_server(Path(tmp), "--game-page", "colours")
            try:
                conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
                conn.request("GET", "/game?ch=15&sid=1001")
                resp = conn.getresponse()
                status, text = resp.status, resp.read().decode("utf-8")
                conn.close()
            finally:
                proc.terminate()
                proc.wait(timeout=10)
            logged = log.read_text(encoding="utf-8")
        self.assertEqual(status, 200)
        page = Page(text)
        self.assertEqual(page.title, "色板 - 通道15")
        self.assertLessEqual({"ring", "top-left", "bottom-right", "canvas2d", "webgl"},
                             set(page.ids))
        self.assertEqual(page.ids["webgl"][0], "canvas")
        self.assertIn("GET /game?ch=15&sid=1001 200 session=1001 body=-", logged)

    def test_pages_carry_the_elements_clients_look_for(self):
        cases = [("/ch/15/login", ["enter", "news", "account", "password"]),
                 ("/ch/15/login-post", ["enter", "news", "account", "password"]),
                 ("/game?ch=15&sid=1001", ["scene", "lastkey", "score", "arrival", "say", "send"]),
                 ("/ch/15/site", ["heading"]), ("/ch/15/forum", ["heading"])]
        for path, ids in cases:
            with self.subTest(path=path):
                page, _ = self.page(path)
                self.assertLessEqual(set(ids), set(page.ids))
        self.assertEqual(self.page("/game?ch=15&sid=1001")[0].ids["scene"][0], "canvas")

    def test_document_modes(self):
        for path, standards in (("/ch/15/login", True), ("/game?ch=3&sid=1", True),
                                ("/standards", True), ("/quirks", False)):
            with self.subTest(path=path):
                _, text = self.page(path)
                self.assertEqual(text.lstrip().lower().startswith("<!doctype html>"), standards)
        root = ET.fromstring(self.request("/nobody")[2])
        ns = "{http://www.w3.org/1999/xhtml}"
        self.assertIsNotNone(root.find(f"{ns}head"))
        self.assertIsNone(root.find(f".//{ns}body"))

    def test_pages_load_nothing_from_elsewhere(self):
        handoff = re.compile(re.escape(f"{HANDOFF}http://127.0.0.1:{self.port}/"))
        paths = ["/ch/2/login", "/ch/2/news", "/game?ch=2&sid=1", "/quirks", "/standards"]
        paths += [f"/ch/2/{p}" for p in server.PORTALS]
        for path in paths:
            with self.subTest(path=path):
                page, text = self.page(path)
                for link in page.links:
                    self.assertTrue(link.startswith(("/", "#")) or handoff.match(link), link)
                self.assertNotRegex(text, r"url\(\s*['\"]?(https?:)?//|@import")

    def test_log_records_each_request(self):
        probes = [("GET", "/ch/3/site?probe=a", 200), ("GET", "/nope?probe=b", 404),
                  ("HEAD", "/quirks?probe=c", 200), ("GET", "/favicon.ico?probe=d", 204),
                  ("POST", "/ch/3/login?probe=e", 405)]
        for method, path, status in probes:
            self.assertEqual(self.request(path, method=method)[0], status)
        lines = self.log.read_text(encoding="utf-8").splitlines()
        mine = [line for line in lines if "probe=" in line]
        self.assertEqual([line.split(" ", 1)[1] for line in mine],
                         [f"{m} {p} {s}" for m, p, s in probes])
        for line in mine:
            self.assertLess(abs(int(line.split(" ", 1)[0]) - time.time()), 120)

    def test_foreign_host_names_are_refused(self):
        for host, status in (("evil.example", 403), (f"evil.example:{self.port}", 403),
                             ("10.0.0.5", 403), (f"127.0.0.1:{self.port}", 200),
                             (f"localhost:{self.port}", 200)):
            with self.subTest(host=host):
                self.assertEqual(self.request("/ch/15/login", host=host)[0], status)


class HostileTest(ServedTest, unittest.TestCase):
    """The hostile cases, each at /hostile/case/NAME and in place of the login or game page."""

    def request(self, path, port=None, timeout=10):
        conn = http.client.HTTPConnection("127.0.0.1", port or self.port, timeout=timeout)
        try:
            conn.request("GET", path)
            resp = conn.getresponse()
            return resp.status, resp.headers, resp.read()
        finally:
            conn.close()

    def test_each_case_answers_as_it_should(self):
        origin = f"http://127.0.0.1:{self.port}"
        html_ok = (200, HTML, None)
        expected = {
            "frameset": html_ok, "xhtml": (200, XHTML, None),
            "svg": (200, "image/svg+xml", None), "text": (200, "text/plain; charset=utf-8", None),
            "png": (200, "image/png", None),
            "dead-port": (302, None, f"http://127.0.0.1:{server.hostile.DEAD_PORT}/"),
            "404": (404, HTML, None), "404-empty": (404, HTML, None), "500": (500, HTML, None),
            "redirect-loop": (302, None, f"{origin}/hostile/case/redirect-loop"),
            "attachment": (200, "application/octet-stream", None),
            "auth-basic": (401, HTML, None),
        }
        for name in server.hostile.CASES:
            if name in ("hang", "page-30mb"):
                continue  # below
            with self.subTest(case=name):
                status, headers, body = self.request(f"/hostile/case/{name}")
                want_status, want_type, location = expected.get(name, html_ok)
                self.assertEqual(status, want_status)
                if want_type:
                    self.assertEqual(headers["Content-Type"], want_type)
                self.assertEqual(int(headers["Content-Length"]), len(body))
                if location:
                    self.assertEqual(urlsplit_join(origin, headers["Location"]), location)
                if name.startswith("attachment"):
                    self.assertTrue(headers["Content-Disposition"].startswith("attachment;"))
        self.assertTrue(self.request("/hostile/case/png")[2].startswith(b"\x89PNG\r\n"))
        ET.fromstring(self.request("/hostile/case/xhtml")[2])
        ET.fromstring(self.request("/hostile/case/svg")[2])

    def test_titles(self):
        long_title = Page(self.request("/hostile/case/title-1mb")[2].decode("utf-8")).title
        self.assertEqual(len(long_title), 1 << 20)
        emoji = Page(self.request("/hostile/case/title-emoji")[2].decode("utf-8")).title
        for ch in ("😀", "𠀀", "न"):
            self.assertIn(ch, emoji)
        with self.assertRaises(UnicodeEncodeError):
            emoji.encode("gbk")

    def test_pages_load_only_from_this_server(self):
        dead = f"http://127.0.0.1:{server.hostile.DEAD_PORT}/"
        schemes = ("file:", "javascript:", "foo:")
        for name, (_, _, how) in server.hostile.CASES.items():
            if callable(how) or not how[1].startswith("text/html"):
                continue
            with self.subTest(case=name):
                for link in Page(how[2]).links:
                    self.assertTrue(link.startswith(("/hostile/",) + schemes) or link == dead,
                                    link)
                    if link.startswith(schemes):
                        self.assertTrue(name.endswith("-scheme"), link)

    def test_the_file_the_download_cases_save(self):
        status, headers, body = self.request(server.hostile.SAVE_FILE)
        self.assertEqual((status, headers["Content-Type"], len(body)),
                         (200, "application/octet-stream", 1536))
        self.assertIsNone(headers["Content-Disposition"])

    def test_basic_login_takes_only_its_login_and_logs_no_secret(self):
        def basic(text):
            return {"Authorization": "Basic " + base64.b64encode(text.encode()).decode()}
        right = f"{server.hostile.LOGIN_USER}:{server.hostile.LOGIN_PASSWORD}"
        for headers, status, verdict in (({}, 401, "none"), (basic("player:wrong"), 401, "wrong"),
                                         (basic(":"), 401, "wrong"),
                                         ({"Authorization": "Bearer x"}, 401, "wrong"),
                                         (basic(right), 200, "ok")):
            with self.subTest(headers=headers):
                conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
                try:
                    conn.request("GET", "/hostile/case/auth-basic", headers=headers)
                    resp = conn.getresponse()
                    body = resp.read()
                finally:
                    conn.close()
                self.assertEqual(resp.status, status)
                if status == 401:
                    # The realm's UTF-8 bytes, as a server sends them.
                    self.assertEqual(resp.headers["WWW-Authenticate"].encode("latin-1"),
                                     'Basic realm="Talvor 测试区"'.encode("utf-8"))
                else:
                    self.assertIn(b"/hostile/probe?case=auth-basic", body)
                deadline = time.monotonic() + 5
                while time.monotonic() < deadline:
                    lines = [line for line in self.log.read_text().splitlines()
                             if "/hostile/case/auth-basic" in line]
                    if lines and lines[-1].endswith(f"auth={verdict}"):
                        break
                    time.sleep(0.05)
                self.assertTrue(lines[-1].endswith(f" {status} auth={verdict}"), lines[-1])
                self.assertNotIn(server.hostile.LOGIN_PASSWORD, self.log.read_text())

    def test_frames_nest_thirty_deep(self):
        depth, path = 0, "/hostile/case/nested-30"
        while True:
            frames = [link for link in Page(self.request(path)[2].decode("utf-8")).links
                      if link.startswith("/hostile/nest")]
            if not frames:
                break
            depth, path = depth + 1, frames[0]
        self.assertEqual(depth, 30)
        self.assertEqual(self.request("/hostile/nest?d=99999")[0], 200)
        self.assertEqual(len(re.findall(r"<iframe",
                                        self.request("/hostile/case/iframes-500")[2].decode())),
                         500)

    def test_big_page_is_30_mb(self):
        status, headers, body = self.request("/hostile/case/page-30mb", timeout=60)
        self.assertEqual(status, 200)
        self.assertEqual(int(headers["Content-Length"]), len(body))
        self.assertGreater(len(body), 30 * 1024 * 1024 - 1024)
        self.assertLessEqual(len(body), 30 * 1024 * 1024)

    def test_hang_sends_headers_and_then_nothing(self):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=1)
        try:
            conn.request("GET", "/hostile/case/hang")
            resp = conn.getresponse()
            self.assertEqual(resp.status, 200)
            with self.assertRaises(TimeoutError):
                resp.read()
        finally:
            conn.close()

    def test_switch_replaces_the_login_or_the_game_page(self):
        for place, replaced, normal in (("login", "/ch/15/login", "/game?ch=15&sid=1001"),
                                        ("game", "/game?ch=15&sid=1001", "/ch/15/login")):
            with self.subTest(place=place), tempfile.TemporaryDirectory() as tmp:
                proc, port, _ = start_server(Path(tmp), "--hostile", "404", "--hostile-at",
                                             place)
                try:
                    status, _, body = self.request(replaced, port)
                    self.assertEqual((status, Page(body.decode()).title), (404, "404"))
                    self.assertEqual(self.request(normal, port)[0], 200)
                    self.assertEqual(self.request("/ch/15/site", port)[0], 200)
                finally:
                    proc.terminate()
                    proc.communicate(timeout=10)

    def test_use_switches_the_case_of_a_running_server(self):
        with tempfile.TemporaryDirectory() as tmp:
            proc, port, _ = start_server(Path(tmp))
            try:
                self.assertEqual(self.request("/ch/15/login", port)[0], 200)
                # A refused switch leaves the case before it in place.
                for use, status, login, game in (("case=404&at=login", 200, 404, 200),
                                                 ("case=500&at=game", 200, 200, 500),
                                                 ("case=nope&at=login", 400, 200, 500),
                                                 ("case=404&at=nowhere", 400, 200, 500),
                                                 ("case=404", 200, 404, 200)):
                    with self.subTest(use=use):
                        self.assertEqual(self.request(f"/hostile/use?{use}", port)[0], status)
                        self.assertEqual(self.request("/ch/15/login", port)[0], login)
                        self.assertEqual(self.request("/game?ch=15&sid=1001", port)[0], game)
            finally:
                proc.terminate()
                proc.communicate(timeout=10)

    def test_unknown_case_is_refused(self):
        run = subprocess.run([sys.executable, str(SERVER), "--port", "0", "--hostile", "nope"],
                             capture_output=True, text=True, timeout=10)
        self.assertEqual(run.returncode, 2)
        self.assertIn("nope", run.stderr)


def urlsplit_join(origin, location):
    return location if "://" in location else origin + location


class LifecycleTest(unittest.TestCase):
    def test_refuses_non_loopback_addresses(self):
        for host in ("0.0.0.0", "192.0.2.1", "10.1.2.3", "::1", "example.com"):
            with self.subTest(host=host), tempfile.TemporaryDirectory() as tmp:
                ready = Path(tmp) / "ready"
                run = subprocess.run(
                    [sys.executable, str(SERVER), "--host", host, "--port", "0",
                     "--ready-file", str(ready)],
                    capture_output=True, text=True, timeout=10)
                self.assertEqual(run.returncode, 2)
                self.assertIn(host, run.stderr)
                self.assertFalse(ready.exists())
                with self.assertRaises(ValueError):
                    server.SiteServer(host, 0, server.Templates())

    def test_signals_stop_it_cleanly(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(sig=sig.name), tempfile.TemporaryDirectory() as tmp:
                proc, port, _ = start_server(Path(tmp))
                proc.send_signal(sig)
                out, err = proc.communicate(timeout=10)
                self.assertEqual(proc.returncode, 0)
                self.assertEqual(out.splitlines(),
                                 [f"demo operator site on http://127.0.0.1:{port}/ (channels 1-15)"])
                self.assertEqual(err, "")
                self.assertFalse((Path(tmp) / "ready").exists())


if __name__ == "__main__":
    unittest.main()
