#!/usr/bin/env python3
"""The update test's own feed server on loopback: serves one folder, the installer slowly so the
progress dialog can be seen and cancelled, and logs each request path, one a line.

    serve.py FOLDER PORT LOG [BYTES_PER_SECOND [STALL:SUFFIX]]

With STALL, a request whose path ends with SUFFIX gets a stalled answer instead:
  silent   the request is read and nothing is ever sent
  headers  a 200 with a Content-Length, then nothing
  trickle  a 200 with a Content-Length, then one byte every 3 seconds
  endless  a 200 without a length, then a body that never ends (4 KB every 0.2 s)
The connection is held until the client lets go of it; then "gone PATH SECONDS" is logged, the
seconds from the request to the client closing it.
"""
import http.server
import os
import select
import sys
import time

folder, port, log = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rate = int(sys.argv[4]) if len(sys.argv) > 4 else 0
stall, stalled = sys.argv[5].split(":", 1) if len(sys.argv) > 5 else ("", None)


def note(line):
    with open(log, "a") as f:
        f.write(line + "\n")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        note(self.path)
        path = os.path.join(folder, self.path.lstrip("/"))
        if stalled is not None and self.path.endswith(stalled):
            self.stall(path)
            return
        if ".." in self.path or not os.path.isfile(path):
            self.send_error(404)
            return
        data = open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        step = 32768
        for at in range(0, len(data), step):
            try:
                self.wfile.write(data[at:at + step])
                self.wfile.flush()
            except OSError:
                return
            if rate and path.endswith(".exe"):
                time.sleep(step / rate)

    def client_gone(self, seconds):
        """Waits up to seconds; True once the client has closed the connection."""
        readable, _, _ = select.select([self.connection], [], [], seconds)
        if not readable:
            return False
        try:
            return self.connection.recv(4096, 0) == b""
        except OSError:
            return True

    def stall(self, path):
        start = time.monotonic()
        size = os.path.getsize(path) if os.path.isfile(path) else 1 << 20
        try:
            if stall != "silent":
                self.send_response(200)
                if stall != "endless":
                    self.send_header("Content-Length", str(size))
                self.end_headers()
                self.wfile.flush()
            pause = {"trickle": 3, "endless": 0.2}.get(stall, 1)
            while not self.client_gone(pause):
                if stall == "trickle":
                    self.wfile.write(b"x")
                elif stall == "endless":
                    self.wfile.write(b"x" * 4096)
                self.wfile.flush()
        except OSError:
            pass
        note("gone %s %.1f" % (self.path, time.monotonic() - start))
        self.close_connection = True

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
