#!/usr/bin/env bash
# The README's backup of a running server, its commands as they stand with this test's folders,
# taken while two clients post: korvel-backup of the source tree on the storage folder. It reports
# an intact copy, and a server started on it by the README's restore has every message acknowledged
# before the backup began, and the attachment sent before it.
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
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
backup="$work/backup"

# The README's commands for the service's folders, here on this test's folders and server.
section="## Backup, restore and upgrade"
as_here() {
  sed -e "s|/var/lib/korvel/storage|$storage|g" -e "s|/var/backups/korvel|$backup|g" \
      -e 's| -o korvel -g korvel||' -e 's|chown -R korvel:korvel [^ ]*|true|'
}
backup_commands=$(readme_block "$source_dir/README.md" "$section" 1 | as_here)
restore_commands=$(readme_block "$source_dir/README.md" "$section" 2 | as_here)
grep -q 'korvel-backup' <<<"$backup_commands" || fail "no backup commands in the README"
grep -q 'systemctl start' <<<"$restore_commands" || fail "no restore commands in the README"
sudo() { if [ "$1" = -u ]; then shift 2; fi; "$@"; }
korvel-backup() { bash "$source_dir/scripts/korvel-backup" --storage-dir "$storage" "$@"; }
systemctl() {
  case "$1" in
    stop) stop_server ;;
    start) port=$(free_port)
           start_server "$work/home" "$storage" "$port" unused "$work/restored.log" "$build/bin/korvel_server_app" ;;
  esac
}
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
  while [ ! -e "$work/stop-posting" ]; do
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
eval "$backup_commands" >"$work/backup.out"
grep -q 'integrity ok\.$' "$work/backup.out" || fail "the backup: $(cat "$work/backup.out")"
# The clients go on posting for a while after the backup.
sleep 1
touch "$work/stop-posting"
wait "${posters[@]}"
posters=()
total=$(cat "$work"/acknowledged.* | sort -u | wc -l)

# The restore, as the README gives it: the old folder moved aside, the copy in its place.
eval "$restore_commands"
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
cmp -s "$storage/push_server_id" "$storage.old/push_server_id" || fail "push_server_id did not come back"
stop_server
echo "Restored $(wc -l <"$work/before-backup") messages acknowledged before the backup ($total posted in all), the attachment and push_server_id"
