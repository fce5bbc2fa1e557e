#!/usr/bin/env python3
"""Demo operator site on loopback: login pages, portal pages and a small game page.

The client's end-to-end tests and benchmarks point their channel table here.
Standard library only, so it runs on a bare Debian python3.
"""

import argparse
import contextlib
import html
import ipaddress
import os
import re
import signal
import sys
import tempfile
import threading
import time
import types
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import parse_qs, quote, urlsplit

DEFAULT_PORT = 8615
CHANNELS = range(1, 16)
PAGES_DIR = Path(__file__).resolve().parent / "pages"

HTML = "text/html; charset=utf-8"
XHTML = "application/xhtml+xml; charset=utf-8"
# Pages are cacheable on purpose: the client's cache cleaner needs entries to delete.
CACHEABLE = "max-age=3600"

PORTALS = {
    "site": "官方网站",
    "recharge": "快速充值",
    "support": "客服中心",
    "forum": "游戏论坛",
}

CHANNEL_ROUTE = re.compile(
    r"/ch/([1-9][0-9]*)/(login|login-post|news|site|recharge|support|forum)")
MAX_BODY = 64 * 1024
GAME_PAGES = ("game", "colours")
SID = re.compile(r"[0-9]{1,9}")
LOOPBACK_NAMES = ("127.0.0.1", "localhost")
LOGIN_COOKIE = "talvor_login"


def _load(name):
    # By path, so the module loads the same whether this file runs as a script or is loaded
    # by path itself (the tests do that).
    path = Path(__file__).resolve().parent / f"{name}.py"
    module = types.ModuleType(f"demo_site_{name}")
    module.__file__ = str(path)
    exec(compile(path.read_text(encoding="utf-8"), str(path), "exec"), module.__dict__)
    return module


hostile = _load("hostile")
notices = _load("notices")


def check_loopback(host):
    """Return host if it is an IPv4 loopback address; raise ValueError otherwise."""
    try:
        addr = ipaddress.IPv4Address(host)
    except ValueError:
        raise ValueError(f"not an IPv4 address: {host!r}") from None
    if not addr.is_loopback:
        raise ValueError(f"refusing to serve on non-loopback address {host}")
    return host


def parse_channel(text):
    """Channel number from its decimal text, or None when it names no channel."""
    if text is None or not re.fullmatch(r"[1-9][0-9]?", text):
        return None
    n = int(text)
    return n if n in CHANNELS else None


def login_variant(page, ch, base):
    """The login form's hand-off: a link on the plain page, a form post on the variant."""
    handoff = f"client://loadgame|{base}/game?ch={ch}"
    if page == "login-post":
        return {
            "FORM": f'method="post" action="{handoff}"',
            "ENTER": '<input type="hidden" name="sid" value="1001">'
                     '<button id="enter" class="enter" type="submit">登录并进入</button>',
        }
    return {
        "FORM": 'onsubmit="return false"',
        "ENTER": f'<a id="enter" class="enter" href="{handoff}&amp;sid=1001">进入游戏</a>',
    }


class Templates:
    """Page templates, read once at start so a missing file fails the start, not a request."""

    NAMES = (
        "login", "news", "portal", "portal-site", "portal-recharge", "portal-support",
        "portal-forum", "game", "colours", "quirks", "standards", "nobody", "error",
    )

    def __init__(self, directory=PAGES_DIR):
        suffix = {"nobody": ".xhtml"}
        self._text = {
            name: (directory / (name + suffix.get(name, ".html"))).read_text(encoding="utf-8")
            for name in self.NAMES
        }

    def render(self, name, **values):
        text = self._text[name]
        for key, value in values.items():
            text = text.replace("{{" + key + "}}", str(value))
        return text


class SiteServer(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, host, port, templates, log_file=None, post_login=False,
                 hostile_case=None, hostile_at="login", game_page="game"):
        check_loopback(host)
        self.templates = templates
        self.post_login = post_login
        # A hostile case served in place of the login page or the game page.
        self.hostile_case = hostile_case
        self.hostile_at = hostile_at
        # The page /game serves: the game, or the page of known colours for screenshots.
        self.game_page = game_page
        self.stopping = False
        self.log_file = log_file
        self.log_lock = threading.Lock()
        super().__init__((host, port), SiteHandler)

    @property
    def base(self):
        host, port = self.server_address[:2]
        return f"http://{host}:{port}"

    def record(self, method, target, status, extra=""):
        if self.log_file is None:
            return
        line = f"{int(time.time())} {method} {target} {int(status)}{extra}\n"
        with self.log_lock:
            self.log_file.write(line)
            self.log_file.flush()


class SiteHandler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TalvorDemo/1.0"
    sys_version = ""

    # One handler serves every request of a kept-alive connection: nothing may carry over.
    def _begin(self):
        self._body = b""
        self._session = "-"
        self._cookie = None
        self.log_note = ""  # what a hostile case adds to the request's log line

    def do_GET(self):
        self._begin()
        self._serve(with_body=True)

    def do_HEAD(self):
        self._begin()
        self._serve(with_body=False)

    def do_POST(self):
        self._begin()
        self._with_body = True
        if urlsplit(self.path).path == "/game" and self._host_is_loopback():
            length = self.headers.get("Content-Length", "0")
            if not length.isdigit() or int(length) > MAX_BODY:
                self.close_connection = True
                self._reply(HTTPStatus.REQUEST_ENTITY_TOO_LARGE,
                            self._error_page("413", "请求内容过大"), HTML)
                return
            self._body = self.rfile.read(int(length))
            self._serve(with_body=True)
            return
        self.close_connection = True  # the request body is left unread
        self._reply(HTTPStatus.METHOD_NOT_ALLOWED, self._error_page("405", "不支持的请求方法"),
                    HTML, extra={"Allow": "GET, HEAD, POST to /game"})

    # The http.server access log goes to stderr; ours goes to --log instead.
    def log_message(self, format, *args):
        pass

    def log_request(self, code="-", size="-"):
        method = getattr(self, "command", None) or "-"
        target = getattr(self, "path", None) or "-"
        # What the game received: the session it runs and the request body the client sent.
        extra = ""
        if urlsplit(target).path == "/game":
            body = getattr(self, "_body", b"")
            shown = quote(body.decode("utf-8", "replace"), safe="=&") if body else "-"
            extra = f" session={getattr(self, '_session', '-')} body={shown}"
        # Whether the browser still sends the login, e.g. after its cache was cleared.
        cookie = self.headers.get("Cookie") if getattr(self, "headers", None) else None
        if cookie:
            extra += f" cookie={quote(cookie, safe='=;')}"
        self.server.record(method, target, code, extra + getattr(self, "log_note", ""))

    def _serve(self, with_body):
        self._with_body = with_body
        if not self._host_is_loopback():
            # A browser that resolved some other name to us (DNS rebinding) gets nothing.
            self._reply(HTTPStatus.FORBIDDEN, self._error_page("403", "仅限本机访问"), HTML)
            return
        url = urlsplit(self.path)
        query = parse_qs(url.query)
        if self._hostile(url.path, query) or notices.serve(self, url.path, query):
            return
        route = self._route(url.path, query)
        if route is None:
            self._reply(HTTPStatus.NOT_FOUND, self._error_page("404", "页面不存在"), HTML)
        else:
            self._reply(*route)

    def _host_is_loopback(self):
        host = self.headers.get("Host")
        if host is None:
            return True
        name = host.rsplit(":", 1)[0] if ":" in host else host
        return name.lower() in LOOPBACK_NAMES

    def _hostile(self, path, query):
        """Serves the hostile pages; whether this request was one."""
        case = self.server.hostile_case
        if case is not None:
            at_login = CHANNEL_ROUTE.fullmatch(path) and path.endswith("/login")
            if (at_login and self.server.hostile_at == "login") or (
                    path == "/game" and self.server.hostile_at == "game"):
                hostile.serve_case(self, case)
                return True
        return hostile.serve_helper(self, path, query)

    def _route(self, path, query):
        """(status, body, content type, cache control) for a known path, else None."""
        t = self.server.templates
        base = self.server.base
        port = self.server.server_address[1]
        if path == "/favicon.ico":
            return HTTPStatus.NO_CONTENT, "", None, CACHEABLE
        if path in ("/quirks", "/standards"):
            return HTTPStatus.OK, t.render(path[1:]), HTML, CACHEABLE
        if path == "/nobody":
            return HTTPStatus.OK, t.render("nobody"), XHTML, CACHEABLE
        if path == "/game":
            form = parse_qs(getattr(self, "_body", b"").decode("utf-8", "replace"))
            ch = parse_channel((query.get("ch") or form.get("ch") or [None])[0])
            sid = (query.get("sid") or form.get("sid") or ["1001"])[0]
            if ch is None or not SID.fullmatch(sid):
                return None
            self._session = sid
            account = html.escape((form.get("account") or ["-"])[0])
            body = t.render(self.server.game_page, CH=ch, SID=sid, METHOD=self.command,
                            ACCOUNT=account)
            # The game page logs the player in: the cookie outlives the browser's cache.
            self._cookie = f"{LOGIN_COOKIE}={sid}; Path=/; Max-Age=86400; SameSite=Lax"
            # A posted game page is the answer to one login, not something to cache.
            return HTTPStatus.OK, body, HTML, CACHEABLE if self.command != "POST" else "no-store"
        m = CHANNEL_ROUTE.fullmatch(path)
        if m is None:
            return None
        ch = parse_channel(m.group(1))
        if ch is None:
            return None
        page = m.group(2)
        if page in PORTALS:
            content = t.render("portal-" + page, CH=ch)
            body = t.render("portal", CH=ch, NAME=PORTALS[page], PAGE=page, CONTENT=content)
        elif page in ("login", "login-post"):
            if self.server.post_login:
                page = "login-post"
            body = t.render("login", CH=ch, PORT=port, BASE=base, **login_variant(page, ch, base))
        else:
            body = t.render(page, CH=ch, PORT=port, BASE=base)
        return HTTPStatus.OK, body, HTML, CACHEABLE

    def _error_page(self, code, message):
        return self.server.templates.render("error", CODE=code, MESSAGE=message)

    def _reply(self, status, body, content_type, cache=None, extra=None):
        data = body.encode("utf-8")
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        if cache:
            self.send_header("Cache-Control", cache)
        if status == HTTPStatus.OK and getattr(self, "_cookie", None):
            self.send_header("Set-Cookie", self._cookie)
        for name, value in (extra or {}).items():
            self.send_header(name, value)
        self.end_headers()
        if self._with_body:
            self.wfile.write(data)


def write_ready_file(path, port):
    # Atomic, so a script polling for the file never reads it half written.
    directory = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=directory, prefix=".ready-")
    with os.fdopen(fd, "w") as f:
        f.write(f"{port}\n")
    os.replace(tmp, path)


def parse_args(argv):
    p = argparse.ArgumentParser(description="Demo operator site (loopback only).")
    p.add_argument("--host", default="127.0.0.1",
                   help="IPv4 loopback address to bind (default 127.0.0.1); others are refused")
    p.add_argument("--port", type=int, default=DEFAULT_PORT,
                   help=f"TCP port (default {DEFAULT_PORT}; 0 picks a free one)")
    p.add_argument("--log", metavar="FILE", help="append one line per request to FILE")
    p.add_argument("--ready-file", metavar="FILE",
                   help="write the listening port to FILE once the server accepts connections")
    p.add_argument("--post-login", action="store_true",
                   help="serve the form-post login variant at /ch/N/login too")
    p.add_argument("--hostile", metavar="CASE", choices=sorted(hostile.CASES),
                   help="serve hostile case CASE in place of the login page (or the game page)")
    p.add_argument("--hostile-at", choices=hostile.PLACES, default="login",
                   help="where the hostile case replaces the page: login (default) or game")
    p.add_argument("--game-page", choices=GAME_PAGES, default="game",
                   help="what /game serves: the game (default) or a page of known colours")
    p.add_argument("--notices-game", action="store_true",
                   help="serve the notification demo (notices.py) in place of the game page")
    args = p.parse_args(argv)
    try:
        check_loopback(args.host)
    except ValueError as e:
        p.error(str(e))
    if not 0 <= args.port <= 65535:
        p.error(f"port out of range: {args.port}")
    return args


def main(argv=None):
    args = parse_args(argv)
    try:
        log_file = open(args.log, "a", encoding="utf-8") if args.log else None
    except OSError as e:
        print(f"server.py: cannot open log {args.log}: {e.strerror}", file=sys.stderr)
        return 1
    try:
        try:
            server = SiteServer(args.host, args.port, Templates(), log_file, args.post_login,
                                args.hostile, args.hostile_at, args.game_page)
            server.notices_game = args.notices_game
        except OSError as e:
            print(f"server.py: cannot listen on {args.host}:{args.port}: {e.strerror}",
                  file=sys.stderr)
            return 1

        def stop(signum, frame):
            server.stopping = True
            # shutdown() waits for serve_forever(), which runs on this very thread.
            threading.Thread(target=server.shutdown, daemon=True).start()

        signal.signal(signal.SIGTERM, stop)
        signal.signal(signal.SIGINT, stop)
        with server:
            port = server.server_address[1]
            if args.ready_file:
                write_ready_file(args.ready_file, port)
            print(f"demo operator site on {server.base}/ (channels 1-15)", flush=True)
            try:
                server.serve_forever(poll_interval=0.2)
            finally:
                if args.ready_file:
                    # A stale file would tell the next waiting script we are up.
                    with contextlib.suppress(OSError):
                        os.unlink(args.ready_file)
        return 0
    finally:
        if log_file is not None:
            log_file.close()


if __name__ == "__main__":
    sys.exit(main())
