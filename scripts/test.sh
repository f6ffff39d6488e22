#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. When tests fail, the output ends
# with a short account of each failed test (which case, where, or how its program ended), bounded
# so that it survives a record that keeps only the output's tail.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
# A build of its own, with -Og: it compiles in about 60 % of the time of the -O2 build in build/,
# which the server is started, packaged and measured from.
export KORVEL_BUILD_DIR=${KORVEL_BUILD_DIR:-$top/build-test}
export KORVEL_OPTIMIZATION=${KORVEL_OPTIMIZATION:--Og}
build=$KORVEL_BUILD_DIR
"$top/scripts/build.sh"
cd "$build"
start=$(date +%s)
status=0
# Most tests wait (child servers, peers, timers) far more than they compute: two at a time per
# core keep the cores busy (three starved timing-bound tests on a loaded machine). Tests whose
# bounds are times reserve slots (PROCESSORS).
mkdir -p "$build/Testing"
ctest --output-on-failure -j "$(( $(nproc) * 2 ))" 2>&1 | tee "$build/Testing/ctest-output.log" || status=$?

# The failed tests' lines that name the case (Qt Test's FAIL!, Loc:, QFATAL, XPASS, Totals, a crash
# or sanitizer report, a shell test's FAILED:), and the last lines of any that did not end in a Qt
# Test total (a crash, a timeout, a script): from ctest's full log of the run.
[ "$status" -eq 0 ] || python3 - "$build/Testing" <<'PYTHON' || true
import re
import sys

testing = sys.argv[1]
# What names the failed case and where (Qt Test), or how the program ended; a Qt Test total only
# when it counts failures.
MARKERS = re.compile(r"^FAIL!|^\s+(Actual|Expected|Loc:) |^QFATAL|^XPASS|^Totals: .* [1-9][0-9]* failed|"
                     r"Received signal|Segmentation fault|Aborted|terminate called|ERROR: AddressSanitizer|"
                     r"runtime error:|^SUMMARY: |^FAILED")
CRASH = re.compile(r"Received signal|terminate called|ERROR: AddressSanitizer|runtime error:")
LINE_WIDTH, TAIL_LINES, TOTAL_LINES = 200, 12, 120


def read(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def cut(line):
    return "   " + (line if len(line) <= LINE_WIDTH else line[:LINE_WIDTH] + " ...")


# This run's failed tests with ctest's verdict, from its closing list: "  12 - name (Failed)",
# "(Timeout)", "(SEGFAULT)"...
console = read(testing + "/ctest-output.log")
closing = console[console.rfind("The following tests FAILED:"):] if "The following tests FAILED:" in console else ""
failed = re.findall(r"^\s*\d+ - (\S+) \((.+)\)\s*$", closing, re.M)
outputs = {}
for name, output in re.findall(r"^\d+/\d+ Test: (\S+)\n.*?^Output:\n-+\n(.*?)^<end of output>",
                               read(testing + "/Temporary/LastTest.log"), re.M | re.S):
    outputs[name] = output.splitlines()

# Each failed test gets its share of the lines, so that many failures still name every one.
share = max(4, min(40, TOTAL_LINES // max(1, len(failed))))
print()
print("==== Failed tests: %d ====" % len(failed))
for name, verdict in failed:
    lines = outputs.get(name, [])
    print("== %s (%s)" % (name, verdict))
    # A program that did not end with its Qt Test total (crashed, timed out, a script): its last
    # lines, and the line before a crash report (the case that ran last).
    ended = any(line.startswith("Totals: ") for line in lines[-3:])
    body = lines if ended else lines[:-TAIL_LINES]
    shown = [line for line in body if MARKERS.search(line)]
    crash = next((i for i, line in enumerate(body) if CRASH.search(line)), None)
    if crash:
        shown.insert(0, body[crash - 1])
    tail = [] if ended else ["-- last lines:"] + lines[-TAIL_LINES:]
    # The failing classes' totals stay whatever the room.
    totals = [line for line in shown if line.startswith("Totals: ")]
    shown = [line for line in shown if not line.startswith("Totals: ")]
    room = max(2, share - len(tail) - len(totals))
    if len(shown) > room:
        shown = shown[:room - 1] + ["... %d more such lines" % (len(shown) - room + 1)]
    shown += totals
    print("\n".join(cut(line) for line in shown + tail))
PYTHON
echo "Test wall time: $(( $(date +%s) - start )) s"
exit $status
