#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
cd "$build"
start=$(date +%s)
status=0
# Most tests wait (child servers, peers, timers) far more than they compute: two at a time per
# core keep the cores busy (three starved timing-bound tests on a loaded machine). Tests whose
# bounds are times reserve slots (PROCESSORS).
ctest --output-on-failure -j "$(( $(nproc) * 2 ))" || status=$?
echo "Test wall time: $(( $(date +%s) - start )) s"
exit $status
