#!/usr/bin/env python3
"""Where a build's time went: the job seconds of a build folder's .ninja_log, by kind of job.

    scripts/build_profile.py build/.ninja_log [N]    # N: also the N longest jobs

Meant for a clean build (the log then holds that build alone). Half the total approximates the
wall time on two cores.
"""
import os
import re
import sys
from collections import Counter


def kind(output):
    test = '/tests/' in output or output.startswith('test_support/')
    if output.endswith('.gch'):
        return 'precompiled headers'
    if '_autogen/' in output and not output.endswith('.o'):
        return 'autogen, tests' if test else 'autogen, libraries'
    if output.endswith('.moc'):
        return 'moc of test sources'
    if output.endswith('.a'):
        return 'archives'
    if output.endswith('.o'):
        if 'mocs_compilation' in output:
            return 'moc objects'
        if '/.rcc/' in output:
            return 'resource objects'
        if output.startswith('bench/load/'):
            return 'load tool objects'
        if output.startswith('bench/'):
            return 'benchmark objects'
        return 'test objects' if test else 'library objects'
    if '/.rcc/' in output:
        return 'resources'
    return 'links and other'


def main():
    path = sys.argv[1]
    longest = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    build_dir = os.path.dirname(os.path.abspath(path)) + '/'
    last = {}
    with open(path) as log:
        for line in log:
            if line.startswith('#'):
                continue
            start, end, _, output, _ = line.rstrip('\n').split('\t')
            last[output] = (int(start), int(end))
    # A job with several outputs has a line for each, some as absolute paths: one per job.
    jobs = {}
    for output, (start, end) in last.items():
        relative = output[len(build_dir):] if output.startswith(build_dir) else output
        stem = re.sub(r'/(timestamp|mocs_compilation\.cpp)$', '', relative)
        jobs.setdefault((start, end, stem), relative)
    seconds, counts = Counter(), Counter()
    for (start, end, _), output in jobs.items():
        seconds[kind(output)] += (end - start) / 1000
        counts[kind(output)] += 1
    total = sum(seconds.values())
    span = (max(e for _, e, _ in jobs) - min(s for s, _, _ in jobs)) / 1000
    for name, value in seconds.most_common():
        print(f'{name:22s} {value:8.1f} s {counts[name]:5d} jobs')
    print(f'{"total":22s} {total:8.1f} s {len(jobs):5d} jobs, half {total / 2:.0f} s; wall {span:.0f} s')
    for (start, end, _), output in sorted(jobs.items(), key=lambda j: j[0][0] - j[0][1])[:longest]:
        print(f'{(end - start) / 1000:7.1f} {output}')


if __name__ == '__main__':
    main()
