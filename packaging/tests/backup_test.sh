#!/usr/bin/env bash
# The README's backup of a running server, taken while two clients post: SQLite's online backup of
# the database, then the attachments folder and push_server_id. The copy, restored into a new
# folder, passes PRAGMA integrity_check, and a server started on it has every message that was
# acknowledged before the backup began, and the attachment sent before it.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
work=$(mktemp -d)
server_pid=""
posters=()
cleanup() {
  for poster in "${posters[@]}"; do kill "$poster" 2>/dev/null || true; done
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

port=$(free_port)
password="Backup-Test-$RANDOM$RANDOM"
storage="$work/storage"
start_server "$work/home" "$storage" "$port" "$password" "$work/server.log" "$build/bin/korvel_server_app"
session=$(login "$port" admin "$password")
api="https://127.0.0.1:$port/api/v1"
call() { curl -sSk --max-time 30 -H "Authorization: Bearer $session" "$@"; }
room=$(call "$api/rooms" | jq -r '.rooms[] | select(.displayName == "Welcome!") | .roomId')
[ -n "$room" ] || fail "no room Welcome!: $(call "$api/rooms")"

# An attachment before the backup: its file must come back with the database.
head -c 100000 /dev/urandom >"$work/report.bin"
sha1=$(sha1sum "$work/report.bin" | cut -d' ' -f1)
shared=$(call "$api/share-files?roomId=$room" -F 'json={"content": "the report"};type=application/json' \
           -F "file=@$work/report.bin;headers=\"Content-SHA1: $sha1\"")
grep -q '"httpStatusCode": 200' <<<"$shared" || fail "share-files: $shared"

# Each poster appends the text of every message the server acknowledged (answered 200).
post_forever() {
  local name=$1 n=0 status
  while :; do
    n=$((n + 1))
    status=$(call -o /dev/null -w '%{http_code}' "$api/rooms/$room/messages" -H 'Content-Type: application/json' \
               -d "{\"content\": \"$name $n\"}" || true)
    [ "$status" = 200 ] && echo "$name $n" >>"$work/acknowledged.$name"
  done
}
post_forever alpha & posters+=($!)
post_forever beta & posters+=($!)
acknowledged() { cat "$work"/acknowledged.* 2>/dev/null | wc -l; }
for _ in $(seq 600); do [ "$(acknowledged)" -ge 40 ] && break; sleep 0.1; done
[ "$(acknowledged)" -ge 40 ] || fail "the posters got no answers"

# The backup, as the README gives it.
cat "$work"/acknowledged.* | sort -u >"$work/before-backup"
backup="$work/backup"
mkdir -m 700 "$backup"
sqlite3 "$storage/korvel_server_database_v9.db" ".timeout 20000" ".backup '$backup/korvel_server_database_v9.db'"
cp -a "$storage/attachments" "$storage/push_server_id" "$backup/"
# The clients go on posting for a while after the backup.
sleep 1
for poster in "${posters[@]}"; do kill "$poster" 2>/dev/null || true; done
wait "${posters[@]}" 2>/dev/null || true
posters=()
total=$(cat "$work"/acknowledged.* | sort -u | wc -l)
stop_server

[ "$(sqlite3 "$backup/korvel_server_database_v9.db" 'PRAGMA integrity_check')" = ok ] || fail "integrity_check"

# The restore: a new folder, the server started on it.
restored="$work/restored"
cp -a "$backup" "$restored"
port=$(free_port)
start_server "$work/home" "$restored" "$port" unused "$work/restored.log" "$build/bin/korvel_server_app"
session=$(login "$port" admin "$password")
api="https://127.0.0.1:$port/api/v1"
call "$api/rooms/$room/messages?limit=-1" >"$work/restored.json"
jq -r '.messages[].text' "$work/restored.json" | sort -u >"$work/restored-texts"
missing=$(comm -23 "$work/before-backup" "$work/restored-texts" | wc -l)
[ "$missing" -eq 0 ] || fail "$missing of $(wc -l <"$work/before-backup") messages acknowledged before the backup are missing"
attachment=$(jq -r '.messages[] | select(.text == "the report") | .attachments[0].attachmentId' "$work/restored.json")
[ -n "$attachment" ] && [ "$attachment" != null ] || fail "the message of the attachment is missing"
call -o "$work/report.restored" "$api/attachments/$attachment/report.bin"
cmp -s "$work/report.bin" "$work/report.restored" || fail "the attachment's file did not come back"
[ "$(od -An -tx1 "$restored/push_server_id")" = "$(od -An -tx1 "$storage/push_server_id")" ] || fail "push_server_id"
stop_server
echo "Restored $(wc -l <"$work/before-backup") messages acknowledged before the backup ($total posted in all), the attachment and push_server_id"
