#!/usr/bin/python3
# Event streams opened and ended one after another from 127.0.0.1, each in turn ending another way
# a stream or its upgrade ends, for the tests of what the server keeps of them:
#   ws_endings.py PORT CAFILE COOKIE COUNT [ENDING]
#       -> "done COUNT" once all ended, or "refused I ENDING" at the first connection the server
#          did not take (its TLS handshake failed); with ENDING, every one ends that way
# Endings: the client's close frame; the client's TCP close; a refused cookie, the close answered;
# a refused cookie, the TCP closed; a refused cookie, the close never answered nor the TCP closed;
# an upgrade header left unfinished, then the TCP closed; an
# upgrade header over the detector's bound; a handshake the WebSocket server refuses (no key); and
# beside them a binary client and an HTTP client that close right after their first bytes.
import base64, os, socket, ssl, struct, sys, time

ENDINGS = ["close-frame", "tcp-close", "refused-cookie", "refused-cookie-tcp-close", "refused-cookie-silent",
           "unfinished-upgrade", "oversized-upgrade", "refused-handshake", "binary-close", "http-close"]
# The connections of silent clients, never closed here.
kept = []


def connect(port, cafile):
    context = ssl.create_default_context(cafile=cafile)
    raw = socket.create_connection(("127.0.0.1", port), timeout=20)
    return context.wrap_socket(raw, server_hostname="127.0.0.1")


def upgrade_head(port, cookie, key=True, extra=""):
    lines = ["GET /api/v1/events HTTP/1.1", "Host: 127.0.0.1:%d" % port, "Upgrade: websocket",
             "Connection: Upgrade", "Sec-WebSocket-Version: 13", "Cookie: %s" % cookie]
    if key:
        lines.append("Sec-WebSocket-Key: " + base64.b64encode(os.urandom(16)).decode())
    if extra:
        lines.append(extra)
    return ("\r\n".join(lines) + "\r\n\r\n").encode()


def read_head(tls):
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = tls.recv(1)
        if not chunk:
            break
        head += chunk
    return head


def read_frame(tls):
    """(opcode, payload) of the server's next frame, None at the end."""
    def exactly(n):
        data = b""
        while len(data) < n:
            chunk = tls.recv(n - len(data))
            if not chunk:
                raise EOFError
            data += chunk
        return data
    try:
        first, second = exactly(2)
        length = second & 0x7F
        if length == 126:
            length = struct.unpack("!H", exactly(2))[0]
        elif length == 127:
            length = struct.unpack("!Q", exactly(8))[0]
        return first & 0x0F, exactly(length)
    except (EOFError, ConnectionError, ssl.SSLError, socket.timeout):
        return None


def close_frame(code):
    payload = struct.pack("!H", code)
    return struct.pack("!BB", 0x88, 0x80 | len(payload)) + b"\0\0\0\0" + payload


def until_close(tls):
    while True:
        frame = read_frame(tls)
        if frame is None or frame[0] == 8:
            return frame


def drain(tls):
    try:
        while tls.recv(65536):
            pass
    except (ConnectionError, ssl.SSLError, socket.timeout, OSError):
        pass


def end_one(port, cafile, cookie, ending):
    tls = connect(port, cafile)
    if ending in ("close-frame", "tcp-close"):
        tls.sendall(upgrade_head(port, cookie))
        if b" 101 " not in read_head(tls).split(b"\r\n")[0]:
            raise SystemExit("handshake refused")
        if ending == "close-frame":
            tls.sendall(close_frame(1000))
            until_close(tls)
    elif ending.startswith("refused-cookie"):
        tls.sendall(upgrade_head(port, "KorvelUserSessionId=00"))
        read_head(tls)
        frame = until_close(tls)
        if frame is None:
            raise SystemExit("no close for a refused cookie")
        if ending == "refused-cookie":
            tls.sendall(close_frame(1008))
            drain(tls)
        elif ending == "refused-cookie-silent":
            kept.append(tls)
            return
    elif ending == "unfinished-upgrade":
        tls.sendall(upgrade_head(port, cookie)[:60])
    elif ending == "oversized-upgrade":
        tls.sendall(upgrade_head(port, cookie, extra="X-Padding: " + "a" * 40000))
        drain(tls)
    elif ending == "binary-close":
        tls.sendall(b"\x8a\x2b\x00\x4b" + b"\0" * 12)
    elif ending == "http-close":
        tls.sendall(b"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
    elif ending == "refused-handshake":
        tls.sendall(upgrade_head(port, cookie, key=False))
        drain(tls)
    tls.close()


def main():
    port, cafile, cookie, count = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
    endings = sys.argv[5:] or ENDINGS
    for index in range(count):
        ending = endings[index % len(endings)]
        # A connection the server is still closing may hold the address's last place a moment;
        # one it never frees holds it for good.
        deadline = time.time() + 10
        while True:
            try:
                end_one(port, cafile, cookie, ending)
                break
            except (ConnectionError, ssl.SSLError, socket.timeout) as error:
                if time.time() > deadline:
                    print("refused %d %s %s" % (index, ending, error), flush=True)
                    return
                time.sleep(0.1)
    print("done %d" % count, flush=True)


main()
