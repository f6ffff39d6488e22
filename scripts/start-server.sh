#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the server on ./storage
# (override with KORVEL_STORAGE_DIR; further arguments go to the server).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$top/build}
"$top/scripts/build.sh"
server=$(find "$build" -type f -name korvel_server_app -perm -u+x | head -n 1)
if [ -z "$server" ]; then
  echo "Built everything; the server program is not part of this tree yet, so nothing was started."
  exit 0
fi
exec "$server" --storage-dir "${KORVEL_STORAGE_DIR:-$top/storage}" "$@"
