#!/usr/bin/python3
# Hostile clients of the event stream for the tests, over a raw TLS socket so that nothing is read
# or sent unless this script says so. Each mode prints "open" once its handshakes are answered,
# then one result line:
#   ws_hostile.py big-frame PORT CAFILE COOKIE BYTES   one text frame of BYTES, streamed
#   ws_hostile.py fragments PORT CAFILE COOKIE BYTES   an unfinished text message of 64 KiB frames
#       -> "closed CODE SENT_BYTES" once the server closes (CODE "-" without a close frame), or
#          "open-still SENT_BYTES" when it has not 5 s after the last byte
#   ws_hostile.py no-read PORT CAFILE COOKIE           reads nothing until a line comes on stdin,
#       -> "closed CODE" when the stream then ends within 10 s, else "open-still"
#   ws_hostile.py streams PORT CAFILE COOKIE N         N streams at once
#       -> "closed K" with the number of them the server closed within 3 s
import base64, os, select, socket, ssl, struct, sys, time


def connect(port, cafile, cookie, receive_buffer=0):
    context = ssl.create_default_context(cafile=cafile)
    raw = socket.create_connection(("127.0.0.1", port))
    if receive_buffer:
        raw.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    tls = context.wrap_socket(raw, server_hostname="127.0.0.1")
    key = base64.b64encode(os.urandom(16)).decode()
    tls.sendall(("GET /api/v1/events HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nUpgrade: websocket\r\n"
                 "Connection: Upgrade\r\nSec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n"
                 "Cookie: %s\r\n\r\n" % (port, key, cookie)).encode())
    head = b""
    while b"\r\n\r\n" not in head:
        chunk = tls.recv(1)
        if not chunk:
            raise SystemExit("no handshake answer")
        head += chunk
    if b" 101 " not in head.split(b"\r\n")[0]:
        raise SystemExit("handshake refused: " + head.decode(errors="replace"))
    return tls


def frame_header(opcode, fin, length):
    first = (0x80 if fin else 0) | opcode
    if length < 126:
        header = struct.pack("!BB", first, 0x80 | length)
    elif length < 65536:
        header = struct.pack("!BBH", first, 0x80 | 126, length)
    else:
        header = struct.pack("!BBQ", first, 0x80 | 127, length)
    return header + b"\0\0\0\0"  # a zero mask leaves the payload as it is


def close_code(data):
    """The code of the first close frame in the server's frames, or None."""
    pos = 0
    while pos + 2 <= len(data):
        opcode, length = data[pos] & 0x0F, data[pos + 1] & 0x7F
        pos += 2
        if length == 126:
            length = struct.unpack("!H", data[pos:pos + 2])[0]
            pos += 2
        elif length == 127:
            length = struct.unpack("!Q", data[pos:pos + 8])[0]
            pos += 8
        if opcode == 8:
            return struct.unpack("!H", data[pos:pos + 2])[0] if length >= 2 else 1005
        pos += length
    return None


def read_to_end(tls, seconds):
    """What the server sends until it closes, or None if it is still open after the time."""
    tls.setblocking(False)
    data = b""
    deadline = time.time() + seconds
    while time.time() < deadline:
        select.select([tls], [], [], 0.2)
        try:
            chunk = tls.recv(1 << 20)
        except (ssl.SSLWantReadError, BlockingIOError):
            continue
        except (ConnectionError, ssl.SSLError):
            return data
        if not chunk:
            return data
        data += chunk
        # A close frame is the end even if the connection stays up a moment longer.
        if close_code(data) is not None:
            return data
    return None


def stream_in(tls, pieces):
    sent = 0
    try:
        for piece in pieces:
            tls.sendall(piece)
            sent += len(piece)
    except (ConnectionError, ssl.SSLError, OSError):
        pass
    data = read_to_end(tls, 5)
    if data is None:
        print("open-still %d" % sent, flush=True)
        return
    code = close_code(data)
    print("closed %s %d" % ("-" if code is None else code, sent), flush=True)


def main():
    mode, port, cafile, cookie = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    if mode in ("big-frame", "fragments"):
        total = int(sys.argv[5])
        tls = connect(port, cafile, cookie)
        print("open", flush=True)
        block = b"a" * min(total, 65536)
        if mode == "big-frame":
            pieces = [frame_header(1, True, total)] + [block] * (total // len(block))
            pieces.append(b"a" * (total % len(block)))
        else:
            pieces = [frame_header(1, False, len(block)) + block]
            pieces += [frame_header(0, False, len(block)) + block] * (total // len(block) - 1)
        stream_in(tls, pieces)
    elif mode == "no-read":
        tls = connect(port, cafile, cookie)
        print("open", flush=True)
        sys.stdin.readline()
        data = read_to_end(tls, 10)
        if data is None:
            print("open-still", flush=True)
        else:
            code = close_code(data)
            print("closed %s" % ("-" if code is None else code), flush=True)
    elif mode == "streams":
        streams = [connect(port, cafile, cookie) for _ in range(int(sys.argv[5]))]
        print("open", flush=True)
        deadline = time.time() + 3
        closed = set()
        for tls in streams:
            tls.setblocking(False)
        while time.time() < deadline and len(closed) < len(streams):
            select.select(streams, [], [], 0.2)
            for index, tls in enumerate(streams):
                try:
                    chunk = tls.recv(65536)
                except (ssl.SSLWantReadError, BlockingIOError):
                    continue
                except (ConnectionError, ssl.SSLError):
                    chunk = b""
                if not chunk or close_code(chunk) is not None:
                    closed.add(index)
        print("closed %d" % len(closed), flush=True)


if __name__ == "__main__":
    main()
