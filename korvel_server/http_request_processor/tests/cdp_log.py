#!/usr/bin/python3
# Opens URL in headless chromium (HOME and the profile folder as given) and reads the page's
# log element through the DevTools protocol until it holds UNTIL or 60 s pass; prints it.
#   cdp_log.py CHROMIUM PROFILE_DIR URL UNTIL
import asyncio, json, os, socket, subprocess, sys, time, urllib.request

import websockets


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


async def main():
    chromium, profile, url, until = sys.argv[1:5]
    port = free_port()
    # A fresh profile that reaches nothing but the page's server.
    flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync"]
    # Running as root leaves no room for the browser's own sandbox.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    browser = subprocess.Popen([chromium] + flags + ["--user-data-dir=" + profile, "--remote-debugging-port=%d" % port,
                                                     url],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 60
        target = None
        while target is None and time.time() < deadline:
            try:
                pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json" % port))
                target = next((p["webSocketDebuggerUrl"] for p in pages if p.get("type") == "page"), None)
            except OSError:
                pass
            await asyncio.sleep(0.2)
        text = ""
        async with websockets.connect(target, max_size=None) as devtools:
            request = 0
            while until not in text and time.time() < deadline:
                request += 1
                await devtools.send(json.dumps({"id": request, "method": "Runtime.evaluate", "params": {
                    "expression": "document.getElementById('log') ? document.getElementById('log').textContent : ''",
                    "returnByValue": True}}))
                while True:
                    answer = json.loads(await devtools.recv())
                    if answer.get("id") == request:
                        break
                text = answer.get("result", {}).get("result", {}).get("value", "") or ""
                await asyncio.sleep(0.2)
        print(text, end="")
    finally:
        browser.kill()
        browser.wait()


asyncio.run(main())
