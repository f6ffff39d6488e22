#!/usr/bin/python3
# Event-stream clients for the tests of what the server holds for them, over raw
# TLS so that nothing is read unless this script says so. Each prints "open" once its handshakes
# are answered.
#   ws_holdings.py streams PORT CAFILE N COOKIE...   N streams per cookie, never read; for each
#       line on stdin prints "closed K": how many of them the server has ended (their TCP
#       connection is no longer established; nothing is read to learn it)
#   ws_holdings.py reading PORT CAFILE COOKIE       one stream that reads all it gets; for each
#       line on stdin prints "got BYTES open|ended"
#   ws_holdings.py pings PORT CAFILE COOKIE COUNT    COUNT pings of 125 bytes, nothing read, for at
#       most 60 s -> "sent K ended|open" (ended when the server ended the connection)
import os, socket, ssl, struct, sys, threading, time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ws_hostile  # noqa: E402

TCP_ESTABLISHED = 1


def connect(port, cafile, cookie):
    # Small buffers on this side: what the server sends stays in its own.
    return ws_hostile.connect(port, cafile, cookie, receive_buffer=65536)


def is_ended(tls):
    info = tls.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 1)
    return info[0] != TCP_ESTABLISHED


def main():
    mode, port, cafile = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if mode == "streams":
        per_cookie = int(sys.argv[4])
        streams = [connect(port, cafile, cookie) for cookie in sys.argv[5:] for _ in range(per_cookie)]
        print("open", flush=True)
        for _ in sys.stdin:
            print("closed %d" % sum(1 for tls in streams if is_ended(tls)), flush=True)
    elif mode == "reading":
        tls = connect(port, cafile, sys.argv[4])
        print("open", flush=True)
        got = [0, False]

        def read():
            try:
                while True:
                    chunk = tls.recv(1 << 20)
                    if not chunk:
                        break
                    got[0] += len(chunk)
            except (ConnectionError, ssl.SSLError, OSError):
                pass
            got[1] = True

        threading.Thread(target=read, daemon=True).start()
        for _ in sys.stdin:
            print("got %d %s" % (got[0], "ended" if got[1] else "open"), flush=True)
    elif mode == "pings":
        cookie, count = sys.argv[4], int(sys.argv[5])
        tls = connect(port, cafile, cookie)
        print("open", flush=True)
        ping = struct.pack("!BB", 0x89, 0x80 | 125) + b"\0\0\0\0" + b"p" * 125
        batch = 1000
        chunk = ping * batch
        tls.settimeout(1)
        sent = 0
        deadline = time.time() + 60
        ended = False
        while sent < count and time.time() < deadline:
            try:
                tls.sendall(chunk)
                sent += batch
            except socket.timeout:
                # The server stopped reading; a blocked TLS write cannot be taken up again.
                break
            except (ConnectionError, ssl.SSLError, OSError):
                ended = True
                break
        while not ended and time.time() < deadline:
            ended = is_ended(tls)
            time.sleep(0.2)
        print("sent %d %s" % (sent, "ended" if ended else "open"), flush=True)


main()
