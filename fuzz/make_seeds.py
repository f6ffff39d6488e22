#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

The inputs are the valid forms the tests use (requests, headers, replies, files), in the framing
each target reads (its first byte and separators); the transport, frame and ArgList seeds are made
from the catalogue's samples, which tst_messagecatalogue writes first:
  KORVEL_FUZZ_SEEDS_DIR=fuzz/corpus/fuzz_message_catalogue build/korvel_core/client_server_protocol/tests/client_server_protocol_tests tst_MessageCatalogue writeFuzzSeeds
Targets whose inputs are binary records write their own seeds:
  KORVEL_FUZZ_SEED_DIR=fuzz/corpus/fuzz_<name> build-fuzz/fuzz/fuzz_<name> (see each target).
The property readers get the records a new server stores: start the built server once on an
empty folder and pass it, python3 fuzz/make_seeds.py --storage FOLDER.
Run from anywhere: python3 fuzz/make_seeds.py [--storage FOLDER]
"""
import base64
import hashlib
import os
import sqlite3
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

# The fixed session id and web API token of fuzz_web_auth's fixture.
SESSION_ID_HEX = "5e55105e55105e55105e55105e55105e55105e55105e55105e55105e55105e55"
TOKEN_HEX = "70e4e170e4e170e4e170e4e170e4e170"


def write(target, seeds):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    for seed in seeds:
        if isinstance(seed, str):
            seed = seed.encode()
        name = hashlib.sha1(seed).hexdigest()[:16]
        with open(os.path.join(folder, name), "wb") as f:
            f.write(seed)


def http_requests():
    crlf = "\r\n"
    body = '{"userName": "bob", "password": "secret"}'
    requests = [
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
        "GET /api/v1/rooms?limit=20&before=7 HTTP/1.1\r\nHost: h\r\nCookie: KorvelUserSessionId=ab01; other=1\r\n\r\n",
        "GET /api/v1/attachments/5/file HTTP/1.1\r\nHost: h\r\nRange: bytes=100-\r\nAuthorization: Bearer 00ff\r\n\r\n",
        "POST /api/v1/login HTTP/1.1\r\nHost: h\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
        % (len(body), body),
        "POST /p HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhelloGET /b HTTP/1.1\r\nHost: h\r\n\r\n",
        "HEAD /index.html HTTP/1.1\r\nHost: h\r\nConnection: keep-alive\r\n\r\n",
        "PUT /x HTTP/1.1\r\nHost: h\r\nContent-Length: 0\r\n\r\nDELETE /y HTTP/1.1\r\nHost: h\r\n\r\n"
        "PATCH /z HTTP/1.1\r\nHost: h\r\nContent-Length: 2\r\n\r\n{}",
        "GET /api/v1/events HTTP/1.1\r\nHost: h\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n",
    ]
    multipart = ("--xyz\r\nContent-Disposition: form-data; name=\"json\"\r\n\r\n{\"roomId\": 1}\r\n"
                 "--xyz\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.txt\"\r\n"
                 "Content-Type: text/plain\r\n\r\nfile bytes\r\n--xyz--\r\n")
    requests.append("POST /api/v1/share-files HTTP/1.1\r\nHost: h\r\n"
                    "Content-Type: multipart/form-data; boundary=\"xyz\"\r\nContent-Length: %d\r\n\r\n%s"
                    % (len(multipart), multipart))
    # The first byte seeds how the stream is cut.
    return [bytes([i * 37 % 256]) + r.encode() for i, r in enumerate(requests)]


def http_multipart():
    seeds = []
    bodies = [
        (b"xyz", b"--xyz\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nvalue\r\n--xyz--\r\n"),
        (b"b", b"pre\r\n--b\r\nContent-Disposition: form-data; name=\"f\"; filename=\"x.bin\"\r\n"
               b"Content-Type: application/octet-stream\r\n\r\n\x00\x01\x02\r\n--b\r\n\r\nsecond\r\n--b--\r\n"),
    ]
    alphabet = b"abcdefghijklmnopqrstuvwxyz0123456789'()+_,-./:=? "
    for i, (boundary, body) in enumerate(bodies):
        # Seed byte, boundary length - 1, the boundary as alphabet indices, body (see boundaryFrom).
        seeds.append(bytes([i + 1, len(boundary) - 1]) + bytes(alphabet.index(c) for c in boundary) + body)
    return seeds


def pem_pairs():
    seeds = []
    with tempfile.TemporaryDirectory() as tmp:
        def run(*args):
            subprocess.run(args, cwd=tmp, check=True, capture_output=True)

        def read(name):
            with open(os.path.join(tmp, name), "rb") as f:
                return f.read()

        run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-subj", "/CN=a",
            "-days", "1", "-passout", "pass:secret", "-keyout", "key.pem", "-out", "cert.pem")
        seeds.append(read("cert.pem") + b"\0" + read("key.pem") + b"\0secret")
        seeds.append(read("cert.pem") + b"\0" + read("key.pem") + b"\0wrong")
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=b", "-days", "1",
            "-keyout", "rsa.pem", "-out", "rsacert.pem")
        seeds.append(read("rsacert.pem") + b"\0" + read("rsa.pem"))
        seeds.append(read("cert.pem") + b"\0" + read("rsa.pem"))
    return seeds


def web_auth():
    basic = base64.b64encode(b"u:p").decode()
    values = [
        "Bearer " + SESSION_ID_HEX,
        "Bearer " + TOKEN_HEX,
        "bearer 00ff",
        "Basic " + basic,
        "Basic " + base64.b64encode(b"u:wrong").decode(),
        "\0KorvelUserSessionId=" + SESSION_ID_HEX,
        "\0a=1; KorvelUserSessionId=" + SESSION_ID_HEX + "; b=2",
    ]
    seeds = [b"\0" + v.encode() for v in values]
    # Odd first byte: WebSocket frames after the handshake (a masked text frame, a ping, a close).
    seeds.append(b"\x01\x81\x85\x37\xfa\x21\x3d\x7f\x9f\x4d\x51\x58")
    seeds.append(b"\x01\x89\x80\x00\x00\x00\x00")
    seeds.append(b"\x01\x88\x82\x00\x00\x00\x00\x03\xe8")
    return seeds


def smtp_replies():
    session = ("220 mail.example.com ESMTP ready\r\n250-mail.example.com\r\n250-STARTTLS\r\n250-AUTH PLAIN LOGIN\r\n"
               "250 8BITMIME\r\n235 2.7.0 Authentication successful\r\n250 OK\r\n250 OK\r\n250 OK\r\n"
               "354 End data with <CR><LF>.<CR><LF>\r\n250 OK queued\r\n221 Bye\r\n")
    refused = "220 ready\r\n250 hello\r\n535 5.7.8 Authentication credentials invalid\r\n"
    # Odd first byte: a session; bits 2, 4 and 8-16 pick SMTPS, unencrypted and recipients.
    return [b"\x01" + session.encode(), b"\x05" + session.encode(), b"\x19" + refused.encode(), b"\x03" + b"421 busy\r\n"]


def directory_entries():
    # First line the user name; each further line a selector byte and one value. The selector picks
    # the attribute of fuzz_directory_entry's mapping, each name then its upper case form, then one
    # that nothing maps (modulo their count; a newline ends the line, so the next selector of that one).
    names = ["givenName", "initials", "sn", "personalTitle", "thumbnailPhoto", "displayName", "birthDate", "title",
             "department", "description", "telephoneNumber", "mail", "labeledURI", "streetAddress"]
    def field(name, value, upper=False):
        selector = 2 * names.index(name) + upper
        return bytes([selector if selector != ord("\n") else selector + 2 * len(names) + 1]) + value
    def entry(user, *fields):
        return b"\n".join([user] + list(fields))
    return [
        entry(b"jdoe", field("givenName", b"John"), field("sn", b"Doe"), field("mail", b"jdoe@example.com"),
              field("personalTitle", b"Dr"), field("birthDate", b"1970-01-31")),
        entry(b"asmith", field("givenName", b"Anna"), field("givenName", b"ANNA", True),
              field("telephoneNumber", b"+49 30 1234"), field("telephoneNumber", b"+49 30 5678"),
              field("birthDate", b"20010203040506Z"), field("title", b"Engineer"), field("department", b"R&D"),
              field("description", b"Builds things"), field("labeledURI", b"https://example.com/asmith"),
              field("streetAddress", b"Main St 1"), field("displayName", b"Annie"), field("initials", b"B")),
        entry(b"bwayne", field("birthDate", b"Sat, 03 Feb 2001 04:05:06 +0000", True),
              field("thumbnailPhoto", b"\x89PNG\r\x1a\x00\x00\x00\rIHDR")),
        entry(b"JDoe", field("givenName", b"John")),
        entry(b"localadmin", field("givenName", b"Taken")),
        entry(b"bad name", field("givenName", b"x")),
        entry(b"cdoe", bytes([2 * len(names)]) + b"an attribute nothing maps"),
    ]


def test_data_configs():
    return [
        b'{"characters_dirs": ["characters"], "public_room_names_dirs": ["rooms"], "texts_dirs": ["texts"],'
        b' "attachments_dirs": ["files"], "total_number_of_users": 20, "number_of_private_rooms_per_user": 2,'
        b' "total_number_of_public_rooms": 3, "min_users_in_public_room": 2, "max_users_in_public_room": 5,'
        b' "total_number_of_text_messages": 100, "total_number_of_attachments": 4, "users_password": "secret"}',
        b'{"total_number_of_users": 1.5, "texts_dirs": "notalist", "max_users_in_public_room": 4294967296}',
        b'[1, 2]',
        b'{}',
    ]


def main():
    write("fuzz_http_request", http_requests())
    write("fuzz_http_multipart", http_multipart())
    write("fuzz_pem_loading", pem_pairs())
    write("fuzz_web_auth", web_auth())
    write("fuzz_smtp", smtp_replies())
    write("fuzz_directory_entry", directory_entries())
    write("fuzz_test_data_config", test_data_configs())
    write("fuzz_json_bodies", [b"\x00" + b'{"userName": "bob", "password": "secret"}', b"\x00" + b'{"userName": 5}',
                               b"\x00" + b'["bob"]', b"\x01" + b'{"content": "Hello, **world**"}',
                               b"\x01" + b'{"content": null}', b"\x02" + b'{"content": "files for you"}',
                               b"\x02" + b'{"text": 1}'])
    write("fuzz_markdown", ["# Title\n\n*a* **b** `c`\n\n- one\n- two\n\n[link](https://example.com)\n",
                            "| a | b |\n|---|---|\n| 1 | 2 |\n\n> quote\n\n```\ncode\n```\n<b>raw</b>"])
    write("fuzz_push_text", [b"\x00Hello <b>world</b> &amp; @bob", b"\x02&lt;tag&gt; &#x263a; &nbsp;",
                             b"\x04**bold** [x](y) @alice " + b"long " * 80,
                             b"\x01" + "h\u00e9llo \U0001f600".encode("utf-16-le")])
    # The reply's shape (PushTokenServiceReply::fromJson): tokens.{apns,fcm}.{access_token,expiration_time}
    # and server_error.{code,details}.
    write("fuzz_push_token_reply", [b'{"tokens": {"apns": {"access_token": "abc", "expiration_time": 2000000000},'
                                    b' "fcm": {"access_token": "def", "expiration_time": 1900000000}}}',
                                    b'{"tokens": {"fcm": {"access_token": "f", "expiration_time": 1.5}}}',
                                    b'{"tokens": {"apns": {"access_token": 5, "expiration_time": "9"}}}',
                                    b'{"server_error": {"code": 3, "details": "no such server"}}',
                                    b'{"server_error": {"code": 100}}', b'{"server_error": {"code": 0, "details": "x"}}'])
    write("fuzz_text_parsers", [b"00ff10Ab", b"127.0.0.1:7777", b"[::1]:443", b"example.com:25", b"9.0.1.2",
                                b"21.3"])
    write("fuzz_input_validators", [b"\x01bob", b"\x00J\xc3\xbcrgen", b"\x03Secret-Passw0rd!", b"\x05takenname",
                                    b"\x02 x"])
    write("fuzz_socket_type", [b"\x00\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", b"\x01GET / HTTP/1.1\r\n",
                               b"\x02POST /api/v1/login HTTP/1.1\r\n", b"\x03PRI * HTTP/2.0\r\n"])



def frame(payload):
    """The frame form of the client protocol: signature, length, checksum (h = h * 31 + signed byte)."""
    h = 0
    for b in payload:
        h = (h * 31 + (b - 256 if b > 127 else b)) & 0xFFFFFFFF
    return b"KVDEVDF:" + len(payload).to_bytes(4, "little") + h.to_bytes(4, "little") + payload


def catalogue_derived():
    """Seeds of the transport and ArgList readers from the catalogue's samples (written first by
    the catalogue test's writeFuzzSeeds into corpus/fuzz_message_catalogue)."""
    folder = os.path.join(CORPUS, "fuzz_message_catalogue")
    if not os.path.isdir(folder):
        return
    names = sorted(os.listdir(folder))
    def read(name):
        with open(os.path.join(folder, name), "rb") as f:
            return f.read()
    envelopes = [read(n) for n in names if n.endswith("-plain") and "|" not in read(n).decode("latin-1")]
    args = [read(n) for n in names if n.endswith("-args")]
    handshake = [read(n) for n in names if n.startswith("HandshakeRequest") and n.endswith("-plain")]
    picked = envelopes[::12]
    # 0x40: the rest is payloads cut at "|", each framed by the target; low bits: pieces and step.
    transport = [bytes([0x40 | 3, 5]) + b"|".join(handshake + picked[i:i + 4]) for i in range(0, len(picked), 4)]
    transport.append(bytes([2, 9]) + b"".join(frame(e) for e in handshake + picked[:3]))
    write("fuzz_transport_receive", transport)
    # First byte: the caller's maximum length (128 and up: the full one); second: the read size.
    write("fuzz_dataframe", [bytes([200, 7]) + frame(e) + frame(picked[-1]) for e in picked[:6]]
          + [bytes([16, 3]) + b"garbage" + frame(picked[0])])
    write("fuzz_arglist", args[::10])
    # The key length (32), the key, then a sealed block (any 16 bytes or more open under CTR).
    write("fuzz_aes_crypt", [bytes([32]) + bytes(range(32)) + bytes(range(100, 148)),
                             bytes([32]) + b"k" * 32 + b"\x00" * 16])


def stored_records(folder):
    """Property blobs of a server's database into the readers that read them back."""
    database = sqlite3.connect("file:%s?mode=ro" % os.path.join(folder, "korvel_server_database_v9.db"), uri=True)
    def blobs(sql):
        return [bytes(row[0]) for row in database.execute(sql) if row[0]]
    write("fuzz_entity_properties", blobs("SELECT PROPERTIES FROM USER") + blobs("SELECT PROPERTIES FROM ROOM")
          + blobs("SELECT PROPERTIES FROM USER_TO_ROOM_RELATION") + blobs("SELECT DATA FROM LOCAL_DATA_ITEM"))
    write("fuzz_message_properties", blobs("SELECT PROPERTIES FROM TEXT_MESSAGE"))
    # The first byte picks the server property type the rest is read as.
    write("fuzz_stored_records", [bytes([t % 256]) + bytes(d) for t, d in
                                  database.execute("SELECT TYPE, DATA FROM SERVER_PROPERTY") if d])


if __name__ == "__main__":
    main()
    catalogue_derived()
    if "--storage" in sys.argv:
        stored_records(sys.argv[sys.argv.index("--storage") + 1])
