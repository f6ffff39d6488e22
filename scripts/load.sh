#!/bin/bash
# Runs the load generator (build/bin/korvel_load) with the descriptor limit its connections need:
# two per session on this machine (the server's end and the load's end), plus spare.
#   ./scripts/load.sh room --users 500 --senders 10 --rate 100 --duration 60
#   ./scripts/load.sh idle --sessions 50000
#   ./scripts/load.sh logins --clients 16
# Build first: ninja -C build korvel_load korvel_server_app. Options: build/bin/korvel_load --help.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
program=${KORVEL_LOAD:-$here/build/bin/korvel_load}
wanted=200000
if [ "$(ulimit -Hn)" != unlimited ] && [ "$(ulimit -Hn)" -lt $wanted ]; then
  ulimit -Hn $wanted 2>/dev/null || echo "load.sh: cannot raise the hard descriptor limit (needs root); keeping $(ulimit -Hn)" >&2
fi
ulimit -Sn "$(ulimit -Hn)"
exec "$program" "$@"
