#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the server on ./storage, listening on
# 127.0.0.1:7777 (override with KORVEL_STORAGE_DIR and KORVEL_LISTEN; further arguments go to the
# server). KORVEL_NO_BUILD=1 skips installing and building and runs the server already built.
#
# On the first start of a storage folder (no database yet, or one without users) and with no
# KORVEL_ADMIN_PASSWORD given, it makes a random administrator password and hands it to the server
# in KORVEL_ADMIN_PASSWORD. It prints it once, with the address, when the server has stored the
# accounts (which it does only once it listens); it is written nowhere else. A command line the
# server refuses, --help, --version or a port in use therefore print no password.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$top/build}
storage=${KORVEL_STORAGE_DIR:-$top/storage}
listen=${KORVEL_LISTEN:-127.0.0.1:7777}
[ "${KORVEL_NO_BUILD:-}" = 1 ] || "$top/scripts/build.sh"
server="$build/bin/korvel_server_app"
[ -x "$server" ] || server=$(find "$build" -type f -name korvel_server_app -perm -u+x | head -n 1)
if [ -z "$server" ]; then
  echo "Built everything; the server program is not part of this tree yet, so nothing was started."
  exit 0
fi
db="$storage/korvel_server_database_v9.db"

# Whether the server will seed this folder with the default accounts on this start.
will_seed() {
  local arg
  for arg in "$@"; do
    case "$arg" in
      --create-admin|-create-admin|--test-data-filler-config*|-test-data-filler-config*) return 1 ;;
    esac
  done
  [ -e "$storage/korvel_server_database_v8.db" ] && [ ! -e "$db" ] && return 1
  [ ! -e "$db" ] && return 0
  local users
  users=$(sqlite3 -readonly "$db" 'SELECT count(*) FROM USER' 2>/dev/null) || return 1
  [ "$users" = "0" ]
}

if [ -n "${KORVEL_ADMIN_PASSWORD:-}" ] || ! will_seed "$@"; then
  exec "$server" --listen "$listen" --storage-dir "$storage" "$@"
fi

KORVEL_ADMIN_PASSWORD=$(head -c 18 /dev/urandom | base64 | tr '+/' '-_')
export KORVEL_ADMIN_PASSWORD
# A child rather than exec, to see the accounts appear; the server keeps this terminal's input.
"$server" --listen "$listen" --storage-dir "$storage" "$@" <&0 &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null || true' INT TERM HUP

# Where a local client reaches the listener: a wildcard address is reached on loopback.
probe_host=${listen%:*}
probe_host=${probe_host#[}
probe_host=${probe_host%]}
case "$probe_host" in 0.0.0.0|'') probe_host=127.0.0.1 ;; ::) probe_host=::1 ;; esac
probe_port=${listen##*:}
accepts() { (exec 3<>"/dev/tcp/$probe_host/$probe_port") 2>/dev/null; }

# The accounts are stored once the port is known to be free, and the listener binds only after
# them and the certificate; the banner waits for a stored user and an open port.
while kill -0 "$pid" 2>/dev/null; do
  users=$(sqlite3 -readonly "$db" 'SELECT count(*) FROM USER' 2>/dev/null) || users=0
  if [ "${users:-0}" -gt 0 ] 2>/dev/null && accepts; then
    # The certificate the port serves, as the server logs it and as apps and browsers show it.
    case "$probe_host" in *:*) probe_address="[$probe_host]:$probe_port" ;; *) probe_address="$probe_host:$probe_port" ;; esac
    fingerprint=$(openssl s_client -connect "$probe_address" </dev/null 2>/dev/null |
                  openssl x509 -noout -fingerprint -sha256 2>/dev/null | sed 's/^.*=//') || fingerprint=""
    cat <<MESSAGE
================================================================
 New Korvel server in $storage
 Connect to:  https://$listen
              (a self-signed certificate, made now: see README.md)
 Its SHA-256 fingerprint:
   ${fingerprint:-(openssl could not read it)}
 Log in as:   admin
 Password:    $KORVEL_ADMIN_PASSWORD
 (shown only now; change it with --change-password --username admin
  while the server is stopped)
================================================================
MESSAGE
    break
  fi
  sleep 0.2
done

# wait returns early when a trapped signal arrives; the server is still stopping then.
status=0
while :; do
  wait "$pid" && status=0 || status=$?
  kill -0 "$pid" 2>/dev/null || break
done
exit "$status"
