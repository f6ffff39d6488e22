#!/usr/bin/env bash
# Runs the README's curl session ("### A session with curl", its sh block) as it stands, against the
# built server on a free port: login with the trusted certificate, status, rooms, a posted message
# that the event stream reports, logout.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  [ -n "${KORVEL_KEEP_TEST_FOLDER:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

session=$(readme_block "$source_dir/README.md" "### A session with curl" 1)
grep -q '^host=127.0.0.1:7777$' <<<"$session" || fail "the README's session does not start with host=127.0.0.1:7777"

port=$(free_port)
password="Readme-Test-$RANDOM$RANDOM"
start_server "$work/home" "$work/storage" "$port" "$password" "$work/server.log" "$build/bin/korvel_server_app"
login "$port" admin "$password" >/dev/null

cd "$work"
sed "s/^host=127.0.0.1:7777\$/host=127.0.0.1:$port/" <<<"$session" >session.sh
KORVEL_ADMIN_PASSWORD="$password" bash -euo pipefail session.sh >output.txt 2>&1 \
  || { cat output.txt; fail "the session failed"; }
cat output.txt; echo "(end of the session output)"
# Every call checks the server's key, which a wrong pin shows; the message was answered 200 and
# reached the event stream.
[ "$(grep -v '^ *#' session.sh | grep -c '^curl\|[^k]curl ')" -eq 1 ] || fail "a call of the session does not go through kcurl"
! curl -sS -k --pinnedpubkey "sha256//$(head -c 32 /dev/zero | base64)" "https://127.0.0.1:$port/" >/dev/null 2>&1 \
  || fail "a wrong pin was accepted"
grep -q '"userSessionId"' output.txt || fail "status does not show the session"
[ "$(grep -c '"httpStatusCode": 200' output.txt)" -ge 3 ] || fail "status, post and logout did not all answer 200"
grep -aq '"TextMessagesCreated"' events.txt || fail "the stream did not show the message: $(cat -v events.txt)"
grep -q '"text": "Hello from curl"' output.txt || fail "the session did not show the message's event"

# "The certificate": its commands on this server show the fingerprint the server logged, and the
# pinned call gets through.
sed "s/127\.0\.0\.1:7777/127.0.0.1:$port/g" <<<"$(readme_block "$source_dir/README.md" "### The certificate" 1)" >certificate.sh
grep -q -- '-fingerprint -sha256' certificate.sh || fail "the README's certificate commands show no fingerprint"
bash -euo pipefail certificate.sh >certificate.txt 2>&1 || { cat certificate.txt; fail "the certificate commands failed"; }
shown=$(sed -n 's/^sha256 Fingerprint=//Ip' certificate.txt | tr -d '[:space:]')
logged=$(sed -n 's/.*TLS certificate SHA-256 fingerprint: //p' "$work/server.log" | tail -n 1 | tr -d '[:space:]')
[ -n "$shown" ] && [ "$shown" = "$logged" ] || fail "openssl shows \"$shown\", the server logged \"$logged\""
grep -q '<html\|<!DOCTYPE' certificate.txt || fail "the pinned call did not get the welcome page: $(cat certificate.txt)"
stop_server
echo "The README's curl session and certificate commands ran against the built server"
