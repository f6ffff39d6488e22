#!/usr/bin/python3
# Runs a program under the system call filter of a systemd unit, as systemd would set it up:
# SystemCallFilter= (allowed sets, then "~" sets taken out), SystemCallErrorNumber=,
# SystemCallArchitectures=native and MemoryDenyWriteExecute=. For machines whose PID 1 is not
# systemd. Needs no_new_privs or CAP_SYS_ADMIN (setpriv --no-new-privs before it).
#   unit_seccomp.py UNIT_FILE PROGRAM [ARGUMENTS...]
# UNIT_FILE may be the number of an open descriptor of the unit (read, then closed).
import errno
import os
import subprocess
import sys

import seccomp


def unit_settings(path):
    settings = {}
    with open(int(path) if path.isdigit() else path) as unit:
        for line in unit:
            line = line.strip()
            if not line or line[0] in '#;[' or '=' not in line:
                continue
            key, value = line.split('=', 1)
            settings.setdefault(key, []).append(value)
    return settings


def expand(names):
    # systemd's own table of the groups, nested ones resolved.
    calls = set()
    for name in names:
        if not name.startswith('@'):
            calls.add(name)
            continue
        listing = subprocess.run(['systemd-analyze', 'syscall-filter', name], check=True,
                                 capture_output=True, text=True).stdout
        for entry in listing.splitlines()[1:]:
            entry = entry.strip()
            if entry and not entry.startswith('#'):
                calls |= expand([entry]) if entry.startswith('@') else {entry}
    return calls


def main():
    unit, program = sys.argv[1], sys.argv[2:]
    settings = unit_settings(unit)
    allowed, denied = set(), set()
    for value in settings.get('SystemCallFilter', []):
        if value.startswith('~'):
            denied |= expand(value[1:].split())
        else:
            allowed |= expand(value.split())
    allowed -= denied
    error = getattr(errno, settings.get('SystemCallErrorNumber', ['EPERM'])[-1])
    if settings.get('SystemCallArchitectures', [''])[-1] != 'native':
        sys.exit('unit_seccomp.py: only SystemCallArchitectures=native is emulated')
    # The native architecture only: calls of any other ABI get the error.
    rules = seccomp.SyscallFilter(defaction=seccomp.ERRNO(error))
    # MemoryDenyWriteExecute: a mapping may be writable or executable, never both, and nothing
    # becomes executable later; what it refuses gets the filter's error.
    limited = {}
    if settings.get('MemoryDenyWriteExecute', ['no'])[-1] == 'yes':
        exec_flag, write_flag, shm_exec = 0x4, 0x2, 0o100000
        limited = {
            'mmap': [(2, exec_flag), (2, write_flag)],
            'mprotect': [(2, exec_flag)],
            'pkey_mprotect': [(2, exec_flag)],
            'shmat': [(2, shm_exec)],
        }
    for call in sorted(allowed):
        try:
            if call in limited:
                for argument, flag in limited[call]:
                    rules.add_rule(seccomp.ALLOW, call, seccomp.Arg(argument, seccomp.MASKED_EQ, flag, 0))
            else:
                rules.add_rule(seccomp.ALLOW, call)
        except (RuntimeError, ValueError):
            pass  # not a call of this architecture
    rules.load()
    os.execv(program[0], program)


main()
