#!/usr/bin/env python3
"""HTTP over TLS to the built server as real clients speak it, for the tests. Trusts exactly the
certificate file given and prints one JSON object on stdout.

  raw PORT CERTIFICATE        sends the bytes of stdin at once and reads until the server ends
                              the connection (at most 30 s): {"received": text (Latin-1),
                              "end": "close_notify" | "eof without close_notify" | "reset" | "open"}
  reuse PORT CERTIFICATE PATH two GETs of PATH through one http.client.HTTPSConnection, which
                              reuses the connection when the first answer says keep-alive:
                              {"statuses": [...]} or {"error": exception class name}
"""
import http.client
import json
import socket
import ssl
import sys


def context(certificate):
    return ssl.create_default_context(cafile=certificate)


def raw(port, certificate):
    request = sys.stdin.buffer.read()
    plain = socket.create_connection(("127.0.0.1", port), timeout=30)
    # An EOF without the close_notify alert must raise, not read as an orderly end.
    tls = context(certificate).wrap_socket(plain, server_hostname="127.0.0.1", suppress_ragged_eofs=False)
    tls.sendall(request)
    received = b""
    end = "open"
    try:
        while True:
            chunk = tls.recv(65536)
            if not chunk:
                end = "close_notify"
                break
            received += chunk
    except ssl.SSLEOFError:
        end = "eof without close_notify"
    except (ConnectionResetError, BrokenPipeError):
        end = "reset"
    except socket.timeout:
        end = "open"
    tls.close()
    return {"received": received.decode("latin-1"), "end": end}


def reuse(port, certificate, path):
    connection = http.client.HTTPSConnection("127.0.0.1", port, timeout=30, context=context(certificate))
    statuses = []
    try:
        for _ in range(2):
            connection.request("GET", path)
            response = connection.getresponse()
            response.read()
            statuses.append(response.status)
    except Exception as error:  # the class name is the answer
        return {"error": type(error).__name__, "statuses": statuses}
    finally:
        connection.close()
    return {"statuses": statuses}


def main():
    mode, port, certificate = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    result = raw(port, certificate) if mode == "raw" else reuse(port, certificate, sys.argv[4])
    print(json.dumps(result))


if __name__ == "__main__":
    main()
