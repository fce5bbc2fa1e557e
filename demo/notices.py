"""The notification demo: a game page that shows desktop notifications when asked.

server.py serves it at /notices, and in place of the game page with --notices-game. The page
asks the server every 200 ms for what to do next (what was queued since it was served); a test
(or a person, with curl) queues that at /notices/ask?what=...:
  ask                                 Notification.requestPermission()
  show&title=T&body=B&tag=G           new Notification(T, {body: B, tag: G});
       &count=N&every=MS              N of them, MS apart (titles numbered from 0 when N > 1)
  close                               close() of the newest one
  permission                          reports Notification.permission
  frame                               adds a frame of another origin (localhost for 127.0.0.1)
                                      that reports its permission, asks, and tries to show one;
                                      clicked, it asks again (with the player's gesture)
  frame&same=1                        the same, of the page's own origin
  window                              opens a window of the same origin that shows one and
                                      closes itself a second later
What the page and the frame hear comes back as beacons, GET /notices/beacon?event=...&..., in
the site's log: load, asked, show, click, close, error, permission; frame-load, frame-asked,
frame-show, frame-error (sameframe-... for the frame of the page's own origin); window-load,
window-show, window-close, window-error.
"""

import json
from http import HTTPStatus
from urllib.parse import quote

HTML = "text/html; charset=utf-8"
FRAME_PLACE = (100, 120, 320, 200)  # left, top, width, height in the page

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>通知演示</title></head>
<body style="background:#203040;color:#eee;margin:0"><h1 style="margin:8px">通知演示</h1>
<script>
var shown = [];
function beacon(what, extra) {
  new Image().src = "/notices/beacon?event=" + what + "&" + (extra || "") + "&t=" + Date.now();
}
beacon("load", "permission=" + Notification.permission);
function show(c, i, title) {
  var n = new Notification(title, {body: c.body || "", tag: c.tag || ""});
  var at = "i=" + i + "&title=" + encodeURIComponent(title);
  n.onshow = function () { beacon("show", at); };
  n.onclick = function () { beacon("click", at); };
  n.onclose = function () { beacon("close", at); };
  n.onerror = function () { beacon("error", at); };
  shown.push(n);
}
function run(c) {
  if (c.what === "ask") {
    Notification.requestPermission().then(function (answer) {
      beacon("asked", "answer=" + answer + "&permission=" + Notification.permission);
    });
  } else if (c.what === "show") {
    var count = +c.count || 1, k = 0;
    (function next() {
      show(c, k, count > 1 ? (c.title || "") + " " + k : (c.title || ""));
      if (++k < count) setTimeout(next, +c.every || 0);
    })();
  } else if (c.what === "close") {
    if (shown.length) shown[shown.length - 1].close();
  } else if (c.what === "permission") {
    beacon("permission", "permission=" + Notification.permission);
  } else if (c.what === "window") {
    window.open("/notices/window", "notices", "width=320,height=200");
  } else if (c.what === "frame") {
    var f = document.createElement("iframe");
    f.src = c.same ? "/notices/frame?same=1" : location.protocol + "//" +
            (location.hostname === "localhost" ? "127.0.0.1" : "localhost") + ":" +
            location.port + "/notices/frame";
    f.style.cssText = "position:absolute;left:{LEFT}px;top:{TOP}px;width:{WIDTH}px;" +
                      "height:{HEIGHT}px;border:0";
    document.body.appendChild(f);
  }
}
var after = {AFTER};  // what was queued before this page came is not for it
(function poll() {
  fetch("/notices/next?after=" + after).then(function (r) { return r.json(); })
    .then(function (list) { list.forEach(function (c) { after = c.n + 1; run(c); }); })
    .catch(function () {}).then(function () { setTimeout(poll, 200); });
})();
</script></body></html>
""".replace("{LEFT}", str(FRAME_PLACE[0])).replace("{TOP}", str(FRAME_PLACE[1])) \
   .replace("{WIDTH}", str(FRAME_PLACE[2])).replace("{HEIGHT}", str(FRAME_PLACE[3]))

FRAME = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>frame</title></head>
<body style="background:#604020;color:#fff;margin:0;height:100vh" onclick="ask('click')">
<p>另一个来源的框架</p>
<script>
function beacon(what, extra) {
  new Image().src = "/notices/beacon?event=" + what + "&" + (extra || "") + "&t=" + Date.now();
}
var kind = location.search.indexOf("same") >= 0 ? "sameframe" : "frame";
function ask(how) {
  Notification.requestPermission().then(function (answer) {
    beacon(kind + "-asked", "how=" + how + "&answer=" + answer + "&permission=" +
           Notification.permission);
    var n = new Notification(kind + " " + how, {body: "from a frame"});
    n.onshow = function () { beacon(kind + "-show", "how=" + how); };
    n.onerror = function () { beacon(kind + "-error", "how=" + how); };
  });
}
beacon(kind + "-load", "permission=" + Notification.permission);
ask("load");
</script></body></html>
"""


WINDOW = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>notices window</title></head>
<body style="background:#206040;color:#fff">
<script>
function beacon(what, extra) {
  new Image().src = "/notices/beacon?event=" + what + "&" + (extra || "") + "&t=" + Date.now();
}
beacon("window-load", "permission=" + Notification.permission);
var n = new Notification("window", {body: "from a window the page opened"});
n.onshow = function () { beacon("window-show"); };
n.onclose = function () { beacon("window-close"); };
n.onerror = function () { beacon("window-error"); };
setTimeout(function () { window.close(); }, 1000);
</script></body></html>
"""


def _send(h, status, data, content_type=HTML):
    data = data.encode("utf-8")
    h.send_response(status)
    h.send_header("Content-Type", content_type)
    h.send_header("Content-Length", str(len(data)))
    h.send_header("Cache-Control", "no-store")
    h.end_headers()
    if h.command != "HEAD":
        h.wfile.write(data)


def _first(query, name, default=""):
    return (query.get(name) or [default])[0]


def serve(h, path, query):
    """Serves the demo's paths (and the game page with --notices-game); whether it did."""
    server = h.server
    commands = server.__dict__.setdefault("notice_commands", [])
    if path == "/notices" or (path == "/game" and getattr(server, "notices_game", False)):
        _send(h, HTTPStatus.OK, PAGE.replace("{AFTER}", str(len(commands))))
    elif path == "/notices/frame":
        _send(h, HTTPStatus.OK, FRAME)
    elif path == "/notices/window":
        _send(h, HTTPStatus.OK, WINDOW)
    elif path == "/notices/ask":
        command = {name: _first(query, name) for name in query}
        command["n"] = len(commands)
        commands.append(command)
        _send(h, HTTPStatus.OK, f"queued {command['n']}\n", "text/plain; charset=utf-8")
    elif path == "/notices/next":
        after = _first(query, "after", "0")
        start = int(after) if after.isdigit() else 0
        waiting = commands[start:]
        _send(h, HTTPStatus.OK, json.dumps(waiting), "application/json")
    elif path == "/notices/beacon":
        h.send_response(HTTPStatus.NO_CONTENT)
        h.send_header("Content-Length", "0")
        h.end_headers()
    else:
        return False
    return True


def ask_url(base, what, **values):
    """The address that queues a command (for tests written in Python)."""
    extra = "".join(f"&{k}={quote(str(v))}" for k, v in values.items())
    return f"{base}/notices/ask?what={what}{extra}"
