#!/usr/bin/env bash
# Installs what is missing, then configures and builds everything into build/ (or $KORVEL_BUILD_DIR),
# optimised with -O2 (or $KORVEL_OPTIMIZATION).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$top/build}
"$top/scripts/install-deps.sh"
start=$(date +%s)
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DKORVEL_OPTIMIZATION="${KORVEL_OPTIMIZATION:--O2}" >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "Build wall time: $(( $(date +%s) - start )) s"
