#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the server on ./storage, listening on
# 127.0.0.1:7777 (override with KORVEL_STORAGE_DIR and KORVEL_LISTEN; further arguments go to the
# server).
#
# On the first start of a storage folder (no database yet, or one without users) and with no
# KORVEL_ADMIN_PASSWORD given, it makes a random administrator password, hands it to the server
# in KORVEL_ADMIN_PASSWORD and prints it once here; it is written nowhere else.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$top/build}
storage=${KORVEL_STORAGE_DIR:-$top/storage}
listen=${KORVEL_LISTEN:-127.0.0.1:7777}
"$top/scripts/build.sh"
server=$(find "$build" -type f -name korvel_server_app -perm -u+x | head -n 1)
if [ -z "$server" ]; then
  echo "Built everything; the server program is not part of this tree yet, so nothing was started."
  exit 0
fi

# Whether the server will seed this folder with the default accounts on this start.
will_seed() {
  local arg
  for arg in "$@"; do
    case "$arg" in
      --create-admin|-create-admin|--test-data-filler-config*|-test-data-filler-config*) return 1 ;;
    esac
  done
  local db="$storage/korvel_server_database_v9.db"
  [ -e "$storage/korvel_server_database_v8.db" ] && [ ! -e "$db" ] && return 1
  [ ! -e "$db" ] && return 0
  local users
  users=$(sqlite3 -readonly "$db" 'SELECT count(*) FROM USER' 2>/dev/null) || return 1
  [ "$users" = "0" ]
}

if [ -z "${KORVEL_ADMIN_PASSWORD:-}" ] && will_seed "$@"; then
  KORVEL_ADMIN_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')
  export KORVEL_ADMIN_PASSWORD
  cat <<MESSAGE
================================================================
 New Korvel server in $storage
 Connect to:  $listen
 Log in as:   admin
 Password:    $KORVEL_ADMIN_PASSWORD
 (shown only now; change it with --change-password --username admin)
================================================================
MESSAGE
fi
exec "$server" --listen "$listen" --storage-dir "$storage" "$@"
