#!/usr/bin/env bash
# Builds the Debian packages from an existing build folder (no rebuild): the server and, beside it,
# the control panel. Checks what they hold (stripped programs, copyright, maintainer, the version
# --version says, the server without widget libraries), installs both on this machine, checks what
# the install made and enabled, verifies the unit and its exposure rating, starts the installed
# server as its system user under the unit's confinement (emulated where PID 1 is not systemd) on a
# free port and logs in with curl; then upgrades with the settings file deleted, and purges: no
# link of the unit is left. Removes what it added.
# Needs root and dpkg: skipped (exit 77) otherwise, and when a korvel-server package is installed.
# Runs in other checkouts on the same machine take their turns.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
source "$(dirname "$0")/lib.sh"
skip() { echo "SKIPPED: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "installing the package needs root (CI runs as root)"
command -v dpkg >/dev/null && command -v dpkg-deb >/dev/null || skip "dpkg is not available"
command -v cpack >/dev/null || skip "cpack is not available"
# The package, its user and its folders are the machine's: a run in another checkout waits for
# this one, before either looks at what is installed.
lock_dir=/run/lock; [ -d "$lock_dir" ] || lock_dir=/tmp
exec {machine_lock}>"$lock_dir/korvel-package-test.lock"
flock -w 600 "$machine_lock" || fail "another checkout's package test has held this machine's package for 10 minutes"
if dpkg-query -W -f='${Status}' korvel-server 2>/dev/null | grep -q installed; then
  skip "a korvel-server package is installed on this machine; the test does not replace it"
fi

work=$(mktemp -d)
user_existed=0; getent passwd korvel >/dev/null && user_existed=1
group_existed=0; getent group korvel >/dev/null && group_existed=1
folders_made=()
for folder in /var/lib/korvel /var/log/korvel; do [ -e "$folder" ] || folders_made+=("$folder"); done
server_pid=""
confined_pid=""
storage=/var/lib/korvel/package-test-storage
cleanup() {
  [ -z "$server_pid" ] || kill -KILL "$server_pid" 2>/dev/null || true
  # Its user change cleared the parent-death signal: the confined server is ended by its own id.
  [ -z "$confined_pid" ] || kill -KILL "$confined_pid" 2>/dev/null || true
  [ -z "${transient:-}" ] || systemctl stop "$transient" >/dev/null 2>&1 || true
  rm -rf "$storage"
  dpkg_retrying --purge korvel-server-panel korvel-server >/dev/null 2>&1 || true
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

# The README's commands: its cpack line on this build, and the files its apt lines install.
readme=$(readme_block "$source_dir/README.md" "### The Debian package" 1)
make_packages=$(grep '^cpack ' <<<"$readme") || fail "no cpack command in the README"
make_packages=${make_packages/build\/CPackConfig.cmake/$build/CPackConfig.cmake}
make_packages=${make_packages/-B build\/package/-B $work/package}
bash -c "$make_packages" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(find "$work/package" -maxdepth 1 -name 'korvel-server_*.deb' | head -n 1)
panel=$(find "$work/package" -maxdepth 1 -name 'korvel-server-panel_*.deb' | head -n 1)
[ -n "$deb" ] && [ -n "$panel" ] || { cat "$work/cpack.log"; fail "the two packages were not made"; }
named=$(grep -o '\./build/package/[^ ]*\.deb' <<<"$readme" | sed 's|^\./build/package/||' | sort)
[ "$named" = "$(printf '%s\n' "$(basename "$deb")" "$(basename "$panel")" | sort)" ] \
  || fail "the README installs $(echo $named), cpack made $(basename "$deb") $(basename "$panel")"
echo "Packages: $(basename "$deb") ($(du -h "$deb" | cut -f1)), $(basename "$panel") ($(du -h "$panel" | cut -f1))"

# One version: the package's is the one the program tells, and names the file.
version=$(dpkg-deb -f "$deb" Version)
[ "$(basename "$deb")" = "korvel-server_${version}_$(dpkg --print-architecture).deb" ] || fail "file name $(basename "$deb")"
[ "$(dpkg-deb -f "$panel" Version)" = "$version" ] || fail "the panel's version differs"

contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/korvel_server_app ./usr/bin/korvel-backup ./usr/lib/systemd/system/korvel-server.service ./etc/default/korvel-server \
            ./usr/share/doc/korvel-server/README.md ./usr/share/doc/korvel-server/copyright; do
  grep -q " $path\$" <<<"$contents" || fail "the server's package lacks $path"
done
! grep -q korvel_server_gui <<<"$contents" || fail "the server's package holds the panel"
panel_contents=$(dpkg-deb -c "$panel")
for path in ./usr/bin/korvel_server_gui ./usr/share/doc/korvel-server-panel/copyright; do
  grep -q " $path\$" <<<"$panel_contents" || fail "the panel's package lacks $path"
done
dpkg-deb -I "$deb" conffiles | grep -qx /etc/default/korvel-server || fail "/etc/default/korvel-server is no conffile"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q libqt6core6 <<<"$depends" || fail "the dependencies were not found: $depends"
grep -q 'qt6-base-abi (= ' <<<"$depends" || fail "the server does not depend on its Qt's private ABI: $depends"
! grep -qE 'libqt6widgets6|libqt6svg6|qt6-qpa-plugins' <<<"$depends$(dpkg-deb -f "$deb" Recommends)" \
  || fail "the server pulls widget libraries: $depends"
grep -q "korvel-server (= $version)" <<<"$(dpkg-deb -f "$panel" Depends)" || fail "the panel does not need its server"
for package in "$deb" "$panel"; do
  maintainer=$(dpkg-deb -f "$package" Maintainer)
  grep -qE '^[^<]+ <[^@<>]+@[^@<>]+\.[a-z]+>$' <<<"$maintainer" && ! grep -q localhost <<<"$maintainer" \
    || fail "maintainer: $maintainer"
done
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
dpkg-deb -x "$panel" "$work/unpacked"
for program in korvel_server_app korvel_server_gui; do
  description=$(file -b "$work/unpacked/usr/bin/$program")
  grep -q ', stripped' <<<"$description" || fail "$program is not stripped: $description"
done
grep -q '^Copyright: ' "$work/unpacked/usr/share/doc/korvel-server/copyright" || fail "the copyright file names no holder"
echo "Server $(du -h "$work/unpacked/usr/bin/korvel_server_app" | cut -f1), panel $(du -h "$work/unpacked/usr/bin/korvel_server_gui" | cut -f1), stripped"

dpkg_retrying -i "$deb" "$panel" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
told=$(/usr/bin/korvel_server_app --version)
[ "$told" = "Korvel Server $version" ] || fail "--version says \"$told\", the package $version"

# The install made the user and its folders, and enabled and started nothing.
entry=$(getent passwd korvel) || fail "no user korvel"
uid=$(cut -d: -f3 <<<"$entry")
[ "$uid" -lt 1000 ] || fail "korvel is no system user (uid $uid)"
[ "$(cut -d: -f7 <<<"$entry")" = /usr/sbin/nologin ] || fail "korvel can log in: $entry"
for folder in /var/lib/korvel /var/lib/korvel/storage /var/log/korvel; do
  [ "$(stat -c '%U %a' "$folder")" = "korvel 700" ] || fail "$folder: $(stat -c '%U %a' "$folder")"
done
[ "$(stat -c '%U %a' /etc/default/korvel-server)" = "root 600" ] || fail "/etc/default/korvel-server is readable"
link=/etc/systemd/system/multi-user.target.wants/korvel-server.service
[ ! -e "$link" ] || fail "the install enabled the service"
if [ -d /run/systemd/system ]; then
  ! systemctl is-active --quiet korvel-server.service || fail "the install started the service"
fi

unit=/usr/lib/systemd/system/korvel-server.service
systemd-analyze verify "$unit" || fail "systemd-analyze verify"
rating=$(systemd-analyze security --offline=true "$unit" 2>&1 | sed -n 's/.*Overall exposure level for korvel-server.service: \([0-9.]*\).*/\1/p')
[ -n "$rating" ] || fail "systemd-analyze security gave no rating"
awk -v r="$rating" 'BEGIN { exit !(r <= 3.0) }' || fail "the unit's exposure is $rating"
echo "systemd-analyze verify: ok; exposure $rating"

# The installed server, as its user, on a storage folder of its own beside the service's, under the
# unit's confinement: by systemd itself where it runs, or emulated (namespaces, setpriv, seccomp).
port=$(free_port)
password="Package-Test-$RANDOM$RANDOM"
if [ "$(ps -p 1 -o comm=)" = systemd ]; then
  confinement="systemd-run (a transient service with the unit's settings)"
  properties=()
  while IFS= read -r line; do
    case "$line" in
      ''|'#'*|'['*|Description=*|Documentation=*|Wants=*|After=*|StartLimit*|Type=*|ExecStart=*|Restart*|WantedBy=*) ;;
      EnvironmentFile=*|Environment=*|KillSignal=*|TimeoutStopSec=*) ;;
      *) properties+=(-p "$line") ;;
    esac
  done <"$unit"
  transient=korvel-package-test-$$
  start_server /var/lib/korvel "$storage" "$port" "$password" "$work/server.log" \
    systemd-run --quiet --wait --pipe --collect --unit="$transient" "${properties[@]}" \
      -p Environment=HOME=/var/lib/korvel -p Environment=KORVEL_PASSWORD_HASH_COST=8,1,1 \
      -p "Environment=KORVEL_ADMIN_PASSWORD=$password" /usr/bin/korvel_server_app
else
  command -v unshare >/dev/null && command -v setpriv >/dev/null && /usr/bin/python3 -c 'import seccomp' 2>/dev/null \
    || fail "the confinement cannot be emulated: unshare, setpriv and python3-seccomp are needed"
  confinement="emulated: PID 1 is $(ps -p 1 -o comm=), not systemd"
  start_server /var/lib/korvel "$storage" "$port" "$password" "$work/server.log" \
    bash "$(dirname "$0")/confined.sh" "$unit" /usr/bin/korvel_server_app
fi
[ "${confinement#emulated}" = "$confinement" ] || for _ in $(seq 100); do
  confined_pid=$(pgrep -P "$server_pid" | head -n 1) && break
  sleep 0.1
done
login "$port" admin "$password" >/dev/null
grep -q "TLS certificate SHA-256 fingerprint: " "$work/server.log" || fail "no fingerprint in the log"
# A call the confinement refuses fails with EPERM: none of the start and the login may have met one.
! grep -qi 'operation not permitted\|permission denied' "$work/server.log" || fail "the confinement refused a call"
if [ "${confinement#emulated}" != "$confinement" ]; then
  server=$confined_pid
  [ "$(stat -c %U "/proc/$server")" = korvel ] || fail "the server does not run as korvel"
  # In its own user namespace the bounding set is that namespace's: what counts is that it holds none.
  grep -q '^CapPrm:[[:space:]]*0*$' "/proc/$server/status" && grep -q '^CapEff:[[:space:]]*0*$' "/proc/$server/status" \
    || fail "the server holds capabilities: $(grep ^Cap "/proc/$server/status")"
  grep -q '^NoNewPrivs:[[:space:]]*1$' "/proc/$server/status" || fail "the server may gain privileges"
  grep -q '^Seccomp:[[:space:]]*2$' "/proc/$server/status" || fail "the server runs without the call filter"
  kill -TERM "$server"
  status=0; wait "$server_pid" || status=$?
  server_pid=""; confined_pid=""
  [ "$status" -eq 0 ] || fail "the confined server ended with $status after SIGTERM"
else
  systemctl stop "$transient"
  wait "$server_pid" || true
  server_pid=""
fi
[ "$(stat -c '%U %a' "$storage/korvel_server_database_v9.db")" = "korvel 600" ] || fail "database file mode"
echo "The installed server answered a login as user korvel on port $port under the unit's confinement ($confinement)"

# The administrator enables the service, deletes the settings file; an upgrade still configures.
if ! systemctl enable korvel-server.service >/dev/null 2>&1; then
  mkdir -p "$(dirname "$link")" && ln -s "$unit" "$link"
fi
[ -L "$link" ] || fail "enabling made no link"
rm /etc/default/korvel-server
mkdir "$work/upgrade"
for package in "$deb" "$panel"; do
  name=$(dpkg-deb -f "$package" Package)
  dpkg-deb -R "$package" "$work/upgrade/$name"
  sed -i -e "s/^Version: .*/Version: $version+upgrade1/" -e "s/korvel-server (= $version)/korvel-server (= $version+upgrade1)/" \
    "$work/upgrade/$name/DEBIAN/control"
  # Uncompressed: xz took most of the test's CPU, and what the upgrade does is the same.
  dpkg-deb -Znone -b "$work/upgrade/$name" "$work/upgrade/$name.deb" >/dev/null
done
dpkg_retrying -i "$work/upgrade/korvel-server.deb" "$work/upgrade/korvel-server-panel.deb" >"$work/upgrade.log" 2>&1 \
  || { cat "$work/upgrade.log"; fail "the upgrade with the settings file deleted"; }
[ "$(dpkg-query -W -f='${Status} ${Version}' korvel-server)" = "install ok installed $version+upgrade1" ] \
  || fail "after the upgrade: $(dpkg-query -W -f='${Status} ${Version}' korvel-server)"
[ ! -e /etc/default/korvel-server ] || fail "the upgrade brought the deleted settings file back"
echo "Upgrade with the settings file deleted: configured"

# Purge forgets the unit: no link is left to start a later install at boot.
dpkg_retrying --purge korvel-server-panel korvel-server >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; fail "purge"; }
[ ! -e "$link" ] && [ ! -L "$link" ] || fail "purge left $link"
! ls /var/lib/systemd/deb-systemd-helper-enabled/ 2>/dev/null | grep -q korvel-server || fail "purge left the unit's state"
[ ! -e /etc/systemd/system/korvel-server.service ] || fail "purge left the unit masked"
echo "Purge: no link of the unit left"
