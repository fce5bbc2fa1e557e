#!/usr/bin/env python3
"""The update test's own feed server on loopback: serves one folder, the installer slowly so the
progress dialog can be seen and cancelled, and logs each request path, one a line.

    serve.py FOLDER PORT LOG [BYTES_PER_SECOND]
"""
import http.server
import os
import sys
import time

folder, port, log = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rate = int(sys.argv[4]) if len(sys.argv) > 4 else 0


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        path = os.path.join(folder, self.path.lstrip("/"))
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

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
