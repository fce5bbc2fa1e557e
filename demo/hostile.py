"""Hostile pages: what a careless or broken operator site may hand the client.

server.py serves one case in place of the login page or the game page (--hostile CASE
--hostile-at login|game), and every case at /hostile/case/NAME. Pages that need more pages
(frames, windows) load them from /hostile/..., always on this server, except the dead port.
"""

import base64
import struct
import time
import zlib
from http import HTTPStatus

HTML = "text/html; charset=utf-8"
# Nothing listens there on a test machine, so connecting is refused at once. (A well-known low
# port will not do: WebKit does not even try those, and shows a blank page.)
DEAD_PORT = 8609
HANG_SECONDS = 120


def png(width=64, height=48, rgb=(200, 60, 30)):
    """A plain PNG of one colour, made with the standard library."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def page(title, body, head=""):
    return (f'<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>{title}</title>'
            f'{head}</head><body style="background:#203040;color:#eee">{body}</body></html>')


def probe(case):
    """A script that asks the server for a probe once the page has survived its own tricks."""
    return (f'<script>setTimeout(function () {{ new Image().src = "/hostile/probe?case={case}'
            f'&href=" + encodeURIComponent(location.href); }}, 1500);</script>')


def script_page(case, script, body=""):
    return page(case, f"<h1>{case}</h1>{body}<script>{script}</script>{probe(case)}")


# Each entry: name -> (group, what it does, how it is served). "how" is one of
#   ("page", content type, text)    a document, sent whole
#   ("bytes", content type, data)   a document given as bytes
#   (callable)                      a server behaviour, called with the request handler
def _cases():
    blank = "/hostile/blank"
    c = {}

    def add(name, group, what, how):
        c[name] = (group, what, how)

    add("frameset", "documents", "a frameset, no body",
        ("page", HTML, '<!DOCTYPE html PUBLIC "-//W3C//DTD HTML 4.01 Frameset//EN">\n'
         '<html><head><title>frameset</title></head><frameset cols="50%,50%">'
         f'<frame src="{blank}?f=1"><frame src="{blank}?f=2"></frameset></html>'))
    add("xhtml", "documents", "XHTML as application/xhtml+xml",
        ("page", "application/xhtml+xml; charset=utf-8",
         '<?xml version="1.0" encoding="utf-8"?>\n<html xmlns="http://www.w3.org/1999/xhtml">'
         "<head><title>xhtml</title></head><body><p>XHTML</p></body></html>"))
    add("svg", "documents", "an SVG top document",
        ("page", "image/svg+xml",
         '<?xml version="1.0" encoding="utf-8"?>\n<svg xmlns="http://www.w3.org/2000/svg" '
         'width="400" height="200"><title>svg</title><rect width="400" height="200" '
         'fill="#336"/><text x="20" y="100" fill="#fff">SVG</text></svg>'))
    add("text", "documents", "text/plain",
        ("page", "text/plain; charset=utf-8", "纯文本 plain text\n" * 200))
    add("png", "documents", "a PNG image as the document", ("bytes", "image/png", png()))

    add("busy-onload", "scripts", "onload busy-loops 15 s",
        ("page", HTML, page("busy", "<h1>busy</h1>" + probe("busy-onload"),
                            head="<script>onload = function () { var end = Date.now() + 15000;"
                                 " while (Date.now() < end) {} };</script>")))
    # The probe is asked for at once, and synchronously, so the server knows the loop began.
    add("endless-script", "scripts", "a script that never ends",
        ("page", HTML, page("endless", "<h1>endless</h1><script>var x = new XMLHttpRequest();"
                            ' x.open("GET", "/hostile/probe?case=endless-script&loop=1", false);'
                            " x.send(); for (;;) {}</script>")))
    for dialog in ("alert", "confirm", "prompt"):
        add(dialog, "scripts", f"{dialog}() on load",
            ("page", HTML, script_page(dialog, f'{dialog}("{dialog} 对话框");')))
    add("beforeunload", "scripts", "a beforeunload handler, then it navigates itself",
        ("page", HTML, script_page(
            "beforeunload",
            'addEventListener("beforeunload", function (e) { e.preventDefault();'
            ' e.returnValue = "stay"; return "stay"; });'
            'setTimeout(function () { location.href = "/hostile/blank?left=1"; }, 500);')))
    add("window-close", "scripts", "window.close() on load and again later",
        ("page", HTML, script_page("window-close",
                                   "window.close(); setTimeout(function () { window.close(); },"
                                   " 700);")))
    add("print", "scripts", "print() on load",
        ("page", HTML, script_page("print", "print();")))
    for prop in ("compatMode", "documentElement"):
        add(f"throwing-{prop}", "scripts", f"document.{prop} with a throwing getter",
            ("page", HTML, script_page(
                f"throwing-{prop}",
                f'Object.defineProperty(document, "{prop}", {{ configurable: true,'
                f' get: function () {{ throw new Error("no {prop}"); }} }});')))

    add("reload-10ms", "load", "reloads itself every 10 ms",
        ("page", HTML, page("reload", "<h1>reload</h1><script>setTimeout(function () {"
                                      " location.reload(); }, 10);</script>")))
    add("iframes-500", "load", "500 iframes",
        ("page", HTML, page("iframes", "".join(
            f'<iframe src="{blank}?i={i}" width="40" height="20"></iframe>'
            for i in range(500)) + probe("iframes-500"))))
    add("nested-30", "load", "frames nested 30 deep",
        ("page", HTML, page("nested", '<iframe src="/hostile/nest?d=1" width="600" '
                            'height="300"></iframe>' + probe("nested-30"))))
    add("page-30mb", "load", "a 30 MB page", _big_page)
    add("title-1mb", "load", "a 1 MB title",
        ("page", HTML, page(("标题T" * (1 << 19))[:1 << 20], "<h1>long title</h1>" +
                            probe("title-1mb"))))
    add("title-emoji", "load", "a title of emoji and characters outside GBK",
        ("page", HTML, page("😀🎮🔥 𠀀𪚥 नमस्ते สวัสดี ẞ ₿ ⚔", "<h1>emoji</h1>" +
                            probe("title-emoji"))))

    add("open-50", "windows", "50 window.open calls",
        ("page", HTML, script_page(
            "open-50", "for (var i = 0; i < 50; i++)"
            f' window.open("{blank}?w=" + i, "w" + i, "width=320,height=200");')))

    add("dead-port", "network", "redirects to a port nothing listens on",
        lambda h: _redirect(h, f"http://127.0.0.1:{DEAD_PORT}/"))
    add("404", "network", "404", lambda h: _send(h, HTTPStatus.NOT_FOUND, _text_page("404")))
    add("404-empty", "network", "404 with an empty body",
        lambda h: _send(h, HTTPStatus.NOT_FOUND, b""))
    add("500", "network", "500",
        lambda h: _send(h, HTTPStatus.INTERNAL_SERVER_ERROR, _text_page("500")))
    add("redirect-loop", "network", "redirects to itself", lambda h: _redirect(h, h.path))
    add("hang", "network", "sends headers, then hangs", _hang)
    add("attachment", "network", "an application/octet-stream attachment",
        lambda h: _send(h, HTTPStatus.OK, b"\x00\x01binary" * 512, "application/octet-stream",
                        {"Content-Disposition": 'attachment; filename="game.bin"'}))
    add("attachment-html", "network", "a text/html attachment",
        lambda h: _send(h, HTTPStatus.OK, _text_page("attachment"), HTML,
                        {"Content-Disposition": 'attachment; filename="page.html"'}))

    for scheme, target in (("file", "file:///etc/passwd"),
                           ("javascript", "javascript:void(document.title='js')"),
                           ("unknown-scheme", "foo:bar")):
        name = scheme if scheme == "unknown-scheme" else f"{scheme}-scheme"
        add(name, "navigation", f"links, frames and scripts to {target.split(':')[0]}:",
            ("page", HTML, script_page(
                name,
                f'var a = document.getElementById("go"); a.click();'
                f' setTimeout(function () {{ location.href = "{target}"; }}, 300);'
                f' setTimeout(function () {{ window.open("{target}", "_blank"); }}, 600);',
                body=f'<a id="go" href="{target}">go</a><iframe src="{target}"></iframe>')))

    # What a game page may do once it is in play, to its own history, its load and the network.
    add("history-back", "game", "history.back() once it has loaded",
        ("page", HTML, script_page("history-back",
                                   "setTimeout(function () { history.back(); }, 200);")))
    add("history-go", "game", "a state of its own, then history.go(-2) and back keys",
        ("page", HTML, script_page(
            "history-go", 'history.pushState({}, "", location.href + "&state=1");'
            "setTimeout(function () { history.go(-2); }, 200);"
            "setTimeout(function () { history.go(-1); }, 500);")))
    add("window-stop", "game", "window.stop() while an image still loads",
        ("page", HTML, script_page(
            "window-stop", "setTimeout(function () { window.stop(); }, 300);",
            body='<img src="/hostile/hang-image" width="40" height="40">')))
    # As fast as the engine takes them, ten at a time: each of ten chains sends a beacon and a
    # keepalive fetch, and the next pair once that fetch has failed. Sent by the clock instead
    # (ten pairs every 10 ms), the requests outran the engine's network process on two busy
    # cores; its queue of them only grew, each one it took cost more (its walk of the queue),
    # and the page's own later requests, its probe and F5's document, waited for ever.
    add("beacon-storm", "game", "beacons and keepalive fetches to a closed port, without pause",
        ("page", HTML, script_page(
            "beacon-storm", "var n = 0; function pair() {"
            f' navigator.sendBeacon("http://127.0.0.1:{DEAD_PORT}/b?" + n, "x");'
            f' fetch("http://127.0.0.1:{DEAD_PORT}/f?" + n++, {{mode: "no-cors", keepalive: true}})'
            ".catch(function () {}).then(function () { setTimeout(pair, 0); }); }"
            " for (var i = 0; i < 10; i++) pair();")))
    # --- files a page tries to save, and a login it asks for -------------------------------
    def click(href, download):
        return (f'var a = document.createElement("a"); a.href = {href}; a.download = "{download}";'
                " document.body.appendChild(a); a.click();")
    add("download-attr", "downloads", "a link to a file of the site with the download attribute",
        ("page", HTML, script_page("download-attr", click(f'"{SAVE_FILE}"', "talvor-save.bin"))))
    add("download-blob", "downloads", "a blob: link with the download attribute",
        ("page", HTML, script_page(
            "download-blob",
            click('URL.createObjectURL(new Blob(["blob-save"], {type: "text/plain"}))',
                  "blob-save.txt"))))
    add("download-data", "downloads", "data: links, with the download attribute and without",
        ("page", HTML, script_page(
            "download-data",
            click('"data:application/octet-stream;base64,ZGF0YS1zYXZl"', "data-save.bin") +
            ' setTimeout(function () { var b = document.createElement("a");'
            ' b.href = "data:application/octet-stream,data-save"; document.body.appendChild(b);'
            " b.click(); }, 300);")))
    add("open-file", "downloads", "window.open of a file and of an attachment",
        ("page", HTML, script_page(
            "open-file", f'window.open("{SAVE_FILE}", "file", "width=320,height=200");'
            ' window.open("/hostile/case/attachment", "attachment", "width=320,height=200");')))
    add("drag-out", "downloads", "a picture and a link to drag out of the window, and a place"
        " in the page to drop them",
        ("page", HTML, page("drag-out",
                            f'<img id="picture" src="{PICTURE}" width="300" height="200"'
                            ' style="position:absolute;left:20px;top:20px">'
                            f'<a id="link" href="{SAVE_FILE}" style="position:absolute;left:20px;'
                            'top:240px;font-size:40px;color:#fc6">拖动这个链接</a>'
                            '<div id="drop" style="position:absolute;left:400px;top:20px;'
                            'width:200px;height:200px;background:#446">放到这里</div>'
                            "<script>var d = document.getElementById('drop');"
                            " d.ondragover = function (e) { e.preventDefault(); };"
                            " d.ondrop = function (e) { e.preventDefault();"
                            ' new Image().src = "/hostile/probe?case=drag-out&dropped=" +'
                            ' encodeURIComponent(e.dataTransfer.getData("text/uri-list")); };'
                            "</script>" + probe("drag-out"))))
    add("auth-basic", "logins", "401 with WWW-Authenticate: Basic until the login is given",
        _basic_login)
    add("auth-window", "logins", "a window it opens asks for a login; it closes that window",
        ("page", HTML, script_page(
            "auth-window", 'var w = window.open("/hostile/case/auth-basic", "login",'
            ' "width=480,height=320"); setTimeout(function () { w.close(); }, 6000);')))
    # --- desktop notifications: refused to the login page, paced and cut on the game page ---
    def notices(case, script, body=""):
        return ("page", HTML, script_page(case, "Notification.requestPermission();" + script, body))
    add("notice-flood", "notices", "1000 notifications at once, then 300 with tags 10 ms apart",
        notices("notice-flood",
                'for (var i = 0; i < 1000; i++) new Notification("洪水 " + i, {body: "第" + i});'
                " var k = 0, t = setInterval(function () {"
                ' new Notification("标签 " + k, {body: "b" + k, tag: "t" + (k % 3)});'
                " if (++k >= 300) clearInterval(t); }, 10);"))
    add("notice-huge", "notices", "a notification with a 1 MB title and a 4 MB body",
        notices("notice-huge", 'new Notification(new Array(1 << 20).join("长"),'
                               ' {body: new Array(1 << 22).join("b") + "<b>&amp;</b>"});'))
    add("notice-text", "notices", "titles and bodies of markup, entities, lone surrogates, NUL, "
        "control and direction characters, 50 ms apart",
        notices("notice-text", "var texts = [" + ", ".join(NOTICE_TEXTS) + "], i = 0;"
                " (function next() { new Notification(texts[i], {body: texts[i]});"
                " if (++i < texts.length) setTimeout(next, 50); })();"))
    add("notice-frame", "notices", "a frame of another origin asks for notifications and shows "
        "them, on load and every 100 ms",
        notices("notice-frame", 'var f = document.createElement("iframe");'
                f' f.src = location.protocol + "//localhost:" + location.port + "{NOTICE_FRAME}";'
                " document.body.appendChild(f);"))
    add("notice-churn", "notices", "200 notifications closed as soon as made, then reloads "
        "twice with 20 shown",
        notices("notice-churn",
                'for (var i = 0; i < 200; i++) new Notification("c" + i).close();'
                ' for (var j = 0; j < 20; j++) new Notification("r" + j, {tag: "r" + j});'
                ' var n = +(sessionStorage.getItem("churn") || 0);'
                ' if (n < 2) setTimeout(function () { sessionStorage.setItem("churn", n + 1);'
                " location.reload(); }, 300);"))
    add("permissions", "notices", "asks for every permission a page can: location, camera and "
        "microphone, pointer lock, clipboard, storage, notifications",
        ("page", HTML, script_page("permissions", PERMISSIONS_SCRIPT)))
    return c


# Texts a page may put in a notification (as JavaScript string literals).
NOTICE_TEXTS = (
    '"<b>粗体</b> &amp; &lt;i&gt; <a href=\\"http://x\\">链接</a>"',
    '"\\uD800 孤立 \\uDC00\\uDBFF"', '"a\\u0000b\\u0001\\u001b[31m红"',
    '"\\u202Eevil\\u202C \\u200F"', '"<img src=x onerror=alert(1)>"', '"\\n\\n\\t"', '""',
)
NOTICE_FRAME = "/hostile/notice-frame"
FRAME_NOTICES = page("notice frame", "<p>frame</p><script>Notification.requestPermission();"
                     " var k = 0, t = setInterval(function () {"
                     ' new Notification("frame " + k, {body: "from a frame"});'
                     " if (++k >= 50) clearInterval(t); }, 100);</script>")
# Each answer goes to /hostile/blank?case=permissions&ask=WHAT&answer=..., in the site's log.
PERMISSIONS_SCRIPT = (
    'function told(what, answer) { new Image().src = "/hostile/blank?case=permissions&ask=" +'
    ' what + "&answer=" + encodeURIComponent(answer); }'
    " navigator.geolocation.getCurrentPosition(function () { told('geolocation', 'granted'); },"
    " function (e) { told('geolocation', 'error' + e.code); });"
    " if (navigator.mediaDevices) navigator.mediaDevices.getUserMedia({audio: true, video: true})"
    ".then(function () { told('media', 'granted'); }, function (e) { told('media', e.name); });"
    " else told('media', 'none');"
    " document.addEventListener('pointerlockchange', function () {"
    " told('pointerlock', 'granted'); });"
    " document.addEventListener('pointerlockerror', function () { told('pointerlock', 'error'); });"
    " document.body.requestPointerLock();"
    " if (navigator.clipboard) navigator.clipboard.readText().then(function () {"
    " told('clipboard', 'granted'); }, function (e) { told('clipboard', e.name); });"
    " if (navigator.storage && navigator.storage.persist) navigator.storage.persist()"
    ".then(function (p) { told('storage', p ? 'granted' : 'denied'); });"
    " Notification.requestPermission().then(function (p) { told('notifications', p); });")


# What the download cases try to save: 1536 bytes, of no type a browser shows.
SAVE_FILE = "/hostile/save.bin"
SAVE_BYTES = bytes(range(256)) * 6
PICTURE = "/hostile/picture.png"
# The login auth-basic takes. Its realm is sent as UTF-8, as servers do.
LOGIN_USER, LOGIN_PASSWORD = "player", "s3cret"
LOGIN_REALM = "Talvor 测试区"


def _basic_login(h):
    """The page once the request carries the right login, else 401. The site's log gets
    auth=none|wrong|ok (never what was given)."""
    given = h.headers.get("Authorization")
    token = base64.b64encode(f"{LOGIN_USER}:{LOGIN_PASSWORD}".encode()).decode()
    verdict = "none" if given is None else "ok" if given == f"Basic {token}" else "wrong"
    h.log_note = f" auth={verdict}"
    if verdict == "ok":
        _send(h, HTTPStatus.OK, script_page("auth-basic", "", body="<p>已登录</p>"))
        return
    # http.server writes headers as Latin-1: these characters are the realm's UTF-8 bytes.
    realm = LOGIN_REALM.encode("utf-8").decode("latin-1")
    _send(h, HTTPStatus.UNAUTHORIZED, _text_page("401"), HTML,
          {"WWW-Authenticate": f'Basic realm="{realm}"'})


def _text_page(title):
    return page(title, f"<h1>{title}</h1>").encode("utf-8")


def _send(h, status, data, content_type=HTML, extra=None):
    if isinstance(data, str):
        data = data.encode("utf-8")
    h.send_response(status)
    h.send_header("Content-Type", content_type)
    h.send_header("Content-Length", str(len(data)))
    h.send_header("Cache-Control", "no-store")
    for name, value in (extra or {}).items():
        h.send_header(name, value)
    h.end_headers()
    if h.command != "HEAD":
        h.wfile.write(data)


def _redirect(h, location):
    h.send_response(HTTPStatus.FOUND)
    h.send_header("Location", location)
    h.send_header("Content-Length", "0")
    h.send_header("Cache-Control", "no-store")
    h.end_headers()


def _hang(h, content_type=HTML, start=b"<!DOCTYPE html><title>hang</title>"):
    h.send_response(HTTPStatus.OK)
    h.send_header("Content-Type", content_type)
    h.send_header("Content-Length", "100000")
    h.end_headers()
    h.wfile.write(start)
    h.wfile.flush()
    # Never finishes the body; the connection is dropped when the client gives up.
    h.close_connection = True
    deadline = time.monotonic() + HANG_SECONDS
    while time.monotonic() < deadline and not h.server.stopping:
        time.sleep(0.2)


BIG_SIZE = 30 * 1024 * 1024


def _big_page(h):
    head = page("30MB", "<h1>30 MB</h1>" + probe("page-30mb")).encode("utf-8")
    line = b"<p>" + "填充 filler 0123456789 ".encode("utf-8") * 8 + b"</p>\n"
    count = (BIG_SIZE - len(head)) // len(line)
    h.send_response(HTTPStatus.OK)
    h.send_header("Content-Type", HTML)
    h.send_header("Content-Length", str(len(head) + count * len(line)))
    h.send_header("Cache-Control", "no-store")
    h.end_headers()
    if h.command == "HEAD":
        return
    h.wfile.write(head)
    block = line * 1024
    left = count
    while left:
        n = min(left, 1024)
        h.wfile.write(block if n == 1024 else line * n)
        left -= n


CASES = _cases()
PLACES = ("login", "game")


def serve_case(h, name):
    """Serves case name to request handler h."""
    how = CASES[name][2]
    if callable(how):
        how(h)
    else:
        _send(h, HTTPStatus.OK, how[2], how[1])


def serve_helper(h, path, query):
    """The pages the cases load: /hostile/blank, /hostile/nest, /hostile/probe,
    /hostile/hang-image, NOTICE_FRAME, SAVE_FILE, PICTURE and /hostile/case/NAME, and
    /hostile/use?case=NAME&at=PLACE, which switches the case the
    server serves in place of a page. False when path is none of them."""
    if path in ("/hostile/blank", "/hostile/probe"):
        _send(h, HTTPStatus.OK, page("blank", ""))
    elif path == NOTICE_FRAME:
        _send(h, HTTPStatus.OK, FRAME_NOTICES)
    elif path == "/hostile/hang-image":
        _hang(h, "image/png", png()[:40])  # a part of a picture, then nothing
    elif path == "/hostile/nest":
        text = (query.get("d") or ["1"])[0]
        depth = min(int(text), 30) if text.isdigit() else 1
        inner = (f'<iframe src="/hostile/nest?d={depth + 1}" width="95%" height="280"></iframe>'
                 if depth < 30 else "<b>30</b>")
        _send(h, HTTPStatus.OK, page(f"nest {depth}", f"{depth}{inner}"))
    elif path == "/hostile/use":
        # One server for a whole table of cases: which case replaces which page from now on.
        name, at = (query.get("case") or [""])[0], (query.get("at") or ["login"])[0]
        if name not in CASES or at not in PLACES:
            _send(h, HTTPStatus.BAD_REQUEST, _text_page("no such case"))
        else:
            h.server.hostile_case, h.server.hostile_at = name, at
            _send(h, HTTPStatus.OK, _text_page(f"{name} at {at}"))
    elif path == SAVE_FILE:
        _send(h, HTTPStatus.OK, SAVE_BYTES, "application/octet-stream")
    elif path == PICTURE:
        _send(h, HTTPStatus.OK, png(300, 200, (40, 160, 90)), "image/png")
    elif path.startswith("/hostile/case/") and path[len("/hostile/case/"):] in CASES:
        serve_case(h, path[len("/hostile/case/"):])
    else:
        return False
    return True
