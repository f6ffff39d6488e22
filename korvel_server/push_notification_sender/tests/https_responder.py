#!/usr/bin/env python3
"""A local HTTPS peer standing in for the push-token service and FCM in tests.

Usage: https_responder.py CERT KEY DIR. Listens on 127.0.0.1 (a free port, printed on the first
line of stdout), HTTP/1.1 over TLS. Every request is appended as one JSON line (method, path,
headers, body) to DIR/requests.jsonl. The reply to a path is read, at request time, from
DIR/<name>.status (default 200) and DIR/<name>.body (default {}), where <name> is "tokens" for
the push-token path and "fcm" for everything else; DIR/<name>.delay holds milliseconds to wait
before replying (default none).
"""
import http.server
import json
import os
import ssl
import sys
import time

cert, key, folder = sys.argv[1:4]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        record = {
            "method": self.command,
            "path": self.path,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "body": body.decode("utf-8", "replace"),
        }
        with open(os.path.join(folder, "requests.jsonl"), "a") as out:
            out.write(json.dumps(record) + "\n")
        name = "tokens" if self.path.startswith("/pushtoken/") else "fcm"
        status, reply = 200, b"{}"
        try:
            with open(os.path.join(folder, name + ".status")) as f:
                status = int(f.read().strip())
        except FileNotFoundError:
            pass
        try:
            with open(os.path.join(folder, name + ".body"), "rb") as f:
                reply = f.read()
        except FileNotFoundError:
            pass
        try:
            with open(os.path.join(folder, name + ".delay")) as f:
                time.sleep(int(f.read().strip()) / 1000)
        except FileNotFoundError:
            pass
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(reply)))
        self.end_headers()
        self.wfile.write(reply)

    do_GET = handle_any
    do_POST = handle_any


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
