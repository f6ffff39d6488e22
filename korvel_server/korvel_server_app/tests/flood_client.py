#!/usr/bin/env python3
# A TLS client that sends the same bytes again and again and never reads what comes back: the
# answers pile up in its kernel receive buffer, then in the server. The server is trusted by its
# certificate (pinned: it has no subject to check a name against).
# Usage: flood_client.py PORT CERT_PEM BYTES_FILE REPEATS
# Prints "connected", then the number of repeats written after each one; stays connected (and
# still not reading) until its standard input closes.
import socket
import ssl
import sys


def main():
    port, cert_path, bytes_path, repeats = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4])
    with open(cert_path) as f:
        expected = ssl.PEM_cert_to_DER_cert(f.read())
    with open(bytes_path, "rb") as f:
        chunk = f.read()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    connection = context.wrap_socket(socket.create_connection(("127.0.0.1", port)))
    if connection.getpeercert(binary_form=True) != expected:
        print("unexpected certificate", flush=True)
        return 3
    print("connected", flush=True)
    for i in range(repeats):
        connection.sendall(chunk)
        print(i + 1, flush=True)
    print("done", flush=True)
    sys.stdin.read()
    return 0


if __name__ == "__main__":
    sys.exit(main())
