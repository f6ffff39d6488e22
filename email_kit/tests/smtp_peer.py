# Local SMTP servers for the end-to-end tests, on 127.0.0.1 with ports chosen by the system.
# Arguments: output folder, test CA-signed certificate and key, a certificate and key of an
# unknown CA, a certificate and key for another host name, user, password.
# Prints one JSON line with the ports once every server listens; each mail received is written
# as <server>-<n>.eml (the bytes after DATA) and <server>-<n>.json (envelope and peer).
import asyncio
import json
import logging
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# The refused TLS handshakes are expected; their tracebacks are noise.
logging.getLogger("mail.log").disabled = True

out_dir, cert, key, unknown_cert, unknown_key, other_cert, other_key, user, password = sys.argv[1:10]


def server_context(certificate, private_key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(certificate, private_key)
    return context


class Handler:
    def __init__(self, name):
        self.name = name
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(out_dir, f"{self.name}-{self.count}")
        with open(base + ".json", "w") as f:
            json.dump({"from": envelope.mail_from, "to": envelope.rcpt_tos, "peer": list(session.peer)}, f)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
          and auth_data.password == password.encode())
    with open(os.path.join(out_dir, "auth.log"), "a") as f:
        f.write(f"{mechanism} {ok}\n")
    return AuthResult(success=ok, handled=False)


async def main():
    good = server_context(cert, key)
    servers = {
        "starttls": (dict(tls_context=good, require_starttls=True), None),
        "starttls_login": (dict(tls_context=good, require_starttls=True, auth_exclude_mechanism=["PLAIN"]), None),
        "smtps": (dict(auth_require_tls=False), good),
        "unknown_ca": (dict(tls_context=server_context(unknown_cert, unknown_key), require_starttls=True), None),
        "other_host": (dict(tls_context=server_context(other_cert, other_key), require_starttls=True), None),
    }
    loop = asyncio.get_running_loop()
    ports = {}
    for name, (options, implicit_tls) in servers.items():
        handler = Handler(name)
        server = await loop.create_server(
            lambda handler=handler, options=options: SMTP(handler, authenticator=authenticator,
                                                          hostname="smtp.korvel.test", **options),
            "127.0.0.1", 0, ssl=implicit_tls)
        ports[name] = server.sockets[0].getsockname()[1]
    print(json.dumps(ports), flush=True)
    # Ends with the test: stdin closes when the test process goes.
    await loop.run_in_executor(None, sys.stdin.read)


asyncio.run(main())
