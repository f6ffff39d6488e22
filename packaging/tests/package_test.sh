#!/usr/bin/env bash
# Builds the Debian package from an existing build folder (no rebuild), installs it on this
# machine, checks what the install made and enabled, verifies the unit, starts the installed server
# directly as its system user on a free port and logs in with curl; then removes what it added.
# Needs root and dpkg: skipped (exit 77) otherwise, and when a korvel-server package is installed.
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/lib.sh"
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root (CI runs as root)"
command -v dpkg >/dev/null && command -v dpkg-deb >/dev/null || skip "dpkg is not available"
command -v cpack >/dev/null || skip "cpack is not available"
if dpkg-query -W -f='${Status}' korvel-server 2>/dev/null | grep -q installed; then
  skip "a korvel-server package is installed on this machine; the test does not replace it"
fi

work=$(mktemp -d)
user_existed=0; getent passwd korvel >/dev/null && user_existed=1
group_existed=0; getent group korvel >/dev/null && group_existed=1
folders_made=()
for folder in /var/lib/korvel /var/log/korvel; do [ -e "$folder" ] || folders_made+=("$folder"); done
server_pid=""
storage=/var/lib/korvel/package-test-storage
cleanup() {
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
  rm -rf "$storage"
  dpkg_retrying --purge korvel-server >/dev/null 2>&1 || true
  [ "$user_existed" = 1 ] || userdel korvel 2>/dev/null || true
  [ "$group_existed" = 1 ] || groupdel korvel 2>/dev/null || true
  for folder in "${folders_made[@]}"; do rm -rf "$folder"; done
  rm -rf "$work"
}
trap cleanup EXIT

# dpkg takes one caller at a time; another install on this machine may hold its lock for a while.
dpkg_retrying() {
  local attempt output
  for attempt in $(seq 60); do
    output=$(dpkg "$@" 2>&1) && { echo "$output"; return 0; }
    grep -qi 'lock' <<<"$output" || { echo "$output"; return 1; }
    sleep 2
  done
  echo "$output"
  return 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/package" -maxdepth 1 -name 'korvel-server_*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no package was made"; }
echo "Package: $(basename "$deb") ($(du -h "$deb" | cut -f1))"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/korvel_server_app ./usr/bin/korvel_server_gui ./usr/bin/korvel-backup \
            ./usr/lib/systemd/system/korvel-server.service \
            ./etc/default/korvel-server ./usr/share/doc/korvel-server/README.md; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
dpkg-deb -I "$deb" conffiles | grep -qx /etc/default/korvel-server || fail "/etc/default/korvel-server is no conffile"
dpkg-deb -f "$deb" Depends | grep -q libqt6core6 || fail "the dependencies were not found: $(dpkg-deb -f "$deb" Depends)"

dpkg_retrying -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }

# The install made the user and its folders, and enabled and started nothing.
entry=$(getent passwd korvel) || fail "no user korvel"
uid=$(cut -d: -f3 <<<"$entry")
[ "$uid" -lt 1000 ] || fail "korvel is no system user (uid $uid)"
[ "$(cut -d: -f7 <<<"$entry")" = /usr/sbin/nologin ] || fail "korvel can log in: $entry"
for folder in /var/lib/korvel /var/lib/korvel/storage /var/log/korvel; do
  [ "$(stat -c '%U %a' "$folder")" = "korvel 700" ] || fail "$folder: $(stat -c '%U %a' "$folder")"
done
[ "$(stat -c '%U %a' /etc/default/korvel-server)" = "root 600" ] || fail "/etc/default/korvel-server is readable"
[ ! -e /etc/systemd/system/multi-user.target.wants/korvel-server.service ] || fail "the install enabled the service"
if [ -d /run/systemd/system ]; then
  ! systemctl is-active --quiet korvel-server.service || fail "the install started the service"
fi

if command -v systemd-analyze >/dev/null; then
  systemd-analyze verify /usr/lib/systemd/system/korvel-server.service || fail "systemd-analyze verify"
  echo "systemd-analyze verify: ok"
else
  echo "systemd-analyze is not available: the unit was not verified"
fi

# The installed server, as its user, on a storage folder of its own beside the service's.
port=$(free_port)
password="Package-Test-$RANDOM$RANDOM"
start_server /var/lib/korvel "$storage" "$port" "$password" "$work/server.log" \
  setpriv --reuid korvel --regid korvel --init-groups /usr/bin/korvel_server_app
login "$port" admin "$password" >/dev/null
[ "$(stat -c %U "/proc/$server_pid")" = korvel ] || fail "the server does not run as korvel"
[ "$(stat -c '%U %a' "$storage/korvel_server_database_v9.db")" = "korvel 600" ] || fail "database file mode"
stop_server
echo "The installed server answered a login as user korvel on port $port"
