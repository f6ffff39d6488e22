# Shared by the administrator tests: a server program in the background on a free loopback port,
# with its home inside the test's folder and a cheap password hash.
# Sourced; the caller sets `set -euo pipefail`.

# To standard error, so that it shows from inside $(...) too; with the server's last output.
fail() {
  echo "FAILED: $*" >&2
  if [ -n "${server_log:-}" ] && [ -f "$server_log" ]; then tail -n 40 "$server_log" | sed 's/^/  server: /' >&2; fi
  exit 1
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# start_server HOME STORAGE PORT PASSWORD LOG [program and prefix words...]: sets server_pid.
start_server() {
  local home=$1 storage=$2 port=$3 password=$4
  server_log=$5
  shift 5
  mkdir -p "$home"
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" \
    KORVEL_ADMIN_PASSWORD="$password" KORVEL_PASSWORD_HASH_COST=8,1,1 \
    "$@" --listen "127.0.0.1:$port" --storage-dir "$storage" >"$server_log" 2>&1 &
  server_pid=$!
}

# login PORT USER PASSWORD: prints the session id once the server answers; fails when it ended.
login() {
  local port=$1 user=$2 password=$3 reply=""
  for _ in $(seq 600); do
    kill -0 "$server_pid" 2>/dev/null || fail "the server ended before answering a login"
    reply=$(curl -sk --max-time 5 "https://127.0.0.1:$port/api/v1/login" -H 'Content-Type: application/json' \
              -d "{\"userName\": \"$user\", \"password\": \"$password\"}" || true)
    if grep -q '"userSessionId"' <<<"$reply"; then
      jq -r .userSessionId <<<"$reply"
      return 0
    fi
    sleep 0.2
  done
  fail "no login: $reply"
}

# stop_server: SIGTERM and the orderly end, exit code 0.
stop_server() {
  local status=0
  kill -TERM "$server_pid"
  wait "$server_pid" || status=$?
  server_pid=""
  [ "$status" -eq 0 ] || fail "the server ended with $status after SIGTERM"
}

# readme_block README HEADING N: the N-th ```sh block of the README section with that heading line.
readme_block() {
  awk -v heading="$2" -v wanted="$3" '
    $0 == heading { section = 1; next }
    section && !block && /^#/ { exit }
    section && /^```sh$/ { block = 1; count++; next }
    block && /^```$/ { block = 0; if (count == wanted) exit; next }
    block && count == wanted { print }' "$1"
}
