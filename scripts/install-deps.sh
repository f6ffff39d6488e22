#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Korvel.
# Idempotent: prints nothing and installs nothing when every package is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkgconf
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-sqlite qt6-websockets-dev qt6-svg-dev qt6-5compat-dev
  libssl-dev openssl ca-certificates zlib1g-dev
  libmd4c-dev libmd4c-html0-dev libargon2-dev libunwind-dev libdw-dev libsqlite3-dev
  libbenchmark-dev sqlite3 wrk jq dpkg-dev file python3-seccomp strace
  clang libclang-rt-14-dev lld
  xvfb xauth trayer imagemagick xdotool libxcb1-dev openbox
  slapd ldap-utils testssl.sh
  python3-aiosmtpd python3-cryptography nghttp2-server python3-websockets chromium libnss3-tools
  fonts-noto-color-emoji fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
