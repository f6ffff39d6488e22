#!/usr/bin/env python3
"""A stand-in for the control server of a cloud installation, for tests.

Usage: fake_control_server.py CERT KEY
Listens with TLS on a free loopback port and prints "PORT <n>". Then, for each client, prints
"CONNECTED", "FRAME <hex of the frame data>" per frame received and "DISCONNECTED". Reads commands
from standard input: "SEND <hex>" sends one frame to the current client, "CLOSE" closes it.
"""
import asyncio
import ssl
import struct
import sys

SIGNATURE = b"KVDEVDF:"


def checksum(data):
    h = 0
    for b in data:
        signed = b - 256 if b > 127 else b
        h = (h * 31 + signed) & 0xFFFFFFFF
    return struct.unpack("<i", struct.pack("<I", h))[0]


def frame(data):
    return SIGNATURE + struct.pack("<ii", len(data), checksum(data)) + data


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


class Server:
    def __init__(self):
        self.writer = None

    async def client(self, reader, writer):
        self.writer = writer
        say("CONNECTED")
        buffer = b""
        try:
            while True:
                chunk = await reader.read(65536)
                if not chunk:
                    break
                buffer += chunk
                while len(buffer) >= 16 and buffer.startswith(SIGNATURE):
                    length, _ = struct.unpack("<ii", buffer[8:16])
                    if len(buffer) < 16 + length:
                        break
                    say("FRAME " + buffer[16:16 + length].hex())
                    buffer = buffer[16 + length:]
        except (ConnectionError, ssl.SSLError):
            pass
        say("DISCONNECTED")
        if self.writer is writer:
            self.writer = None
        writer.close()

    async def commands(self):
        loop = asyncio.get_running_loop()
        while True:
            line = await loop.run_in_executor(None, sys.stdin.readline)
            if not line:
                return
            words = line.split()
            if not words or self.writer is None:
                continue
            if words[0] == "SEND":
                self.writer.write(frame(bytes.fromhex(words[1])))
                await self.writer.drain()
            elif words[0] == "CLOSE":
                self.writer.close()


async def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server = Server()
    listener = await asyncio.start_server(server.client, "127.0.0.1", 0, ssl=context)
    say("PORT %d" % listener.sockets[0].getsockname()[1])
    await server.commands()


asyncio.run(main())
