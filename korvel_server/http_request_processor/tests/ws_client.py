#!/usr/bin/python3
# A WebSocket client of the event stream for the tests: connects with the test CA (and the
# session cookie when given), prints one line "open" once connected, then every text message as
# one JSON line, and at the end "close <code> <reason>". Stops after COUNT messages or when the
# server closes.
#   ws_client.py URL CAFILE COOKIE|- COUNT
import asyncio, json, ssl, sys

import websockets


async def main():
    url, cafile, cookie, count = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    context = ssl.create_default_context(cafile=cafile)
    headers = {} if cookie == "-" else {"Cookie": cookie}
    async with websockets.connect(url, ssl=context, extra_headers=headers) as ws:
        print("open", flush=True)
        received = 0
        try:
            while received < count:
                text = await ws.recv()
                print(json.dumps(json.loads(text)), flush=True)
                received += 1
        except websockets.ConnectionClosed:
            pass
        if received >= count:
            await ws.close()
        print("close %s %s" % (ws.close_code, ws.close_reason), flush=True)


asyncio.run(main())
