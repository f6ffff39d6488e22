#!/usr/bin/env bash
# Runs the server as the unit's confinement would, on a machine whose PID 1 is not systemd (as root):
# own IPC, mount and PID namespaces (PrivateIPC, PrivateMounts), /proc with hidepid=invisible
# (ProtectProc=invisible), the file system read-only but for the state and log folders
# (ProtectSystem=strict), empty /tmp, /var/tmp and home folders (PrivateTmp, ProtectHome), then the
# unit's user with no capability and no new privileges (CapabilityBoundingSet=, NoNewPrivileges),
# a user namespace of its own (PrivateUsers) and the unit's system call filter.
#   confined.sh UNIT_FILE PROGRAM [ARGUMENTS...]
# The checkout may lie under the folders the empty ones hide, and the unit's user may not read it:
# the call filter's helper and the unit go in as descriptors opened here, read without a path.
set -euo pipefail
unit=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
exec unshare --ipc --mount --pid --fork --kill-child --propagation private \
  /bin/bash -euc '
    mount -t proc -o hidepid=invisible proc /proc
    for folder in /var/lib/korvel /var/log/korvel; do mount --bind "$folder" "$folder"; done
    mount -o remount,bind,ro /
    for folder in /tmp /var/tmp /home /root; do
      [ -d "$folder" ] && mount -t tmpfs -o mode=1777 tmpfs "$folder"
    done
    exec setpriv --reuid korvel --regid korvel --init-groups --bounding-set -all --inh-caps -all --no-new-privs \
      unshare --user --map-current-user /usr/bin/python3 -c "
import sys
with open(3) as helper:
    code = helper.read()
sys.argv[0] = \"unit_seccomp.py\"
exec(compile(code, sys.argv[0], \"exec\"))" 4 "$@"
  ' confined "$@" 3<"$here/unit_seccomp.py" 4<"$unit"
