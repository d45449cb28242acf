#!/usr/bin/env python3
"""Runs a command and samples the resident memory of it and every process
below it (the program and its reader children) from /proc every 5 ms.
Prints: exit status, wall seconds, whole-process peak MB (the largest sum
at one sample), the largest single process MB, and the most processes seen
at once.   whole_process_peak.py COMMAND [ARGS...]
With KV_PEAK_PER_PROCESS=1 it also writes to standard error each process's
own peak (pid, name, MB), to tell the program's growth from a reader's."""
import os
import subprocess
import sys
import time


def tree(root):
    children = {}
    for name in os.listdir('/proc'):
        if not name.isdigit():
            continue
        try:
            with open(f'/proc/{name}/stat') as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(')') + 2:].split()[1])
        children.setdefault(ppid, []).append(int(name))
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def rss_kb(pid):
    try:
        with open(f'/proc/{pid}/status') as f:
            for line in f:
                if line.startswith('VmRSS:'):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def name(pid):
    try:
        with open(f'/proc/{pid}/comm') as f:
            return f.read().strip()
    except OSError:
        return '?'


def main():
    start = time.monotonic()
    proc = subprocess.Popen(sys.argv[1:])
    peak = single = most = 0
    each = {}
    while proc.poll() is None:
        pids = tree(proc.pid)
        sizes = [rss_kb(p) for p in pids]
        for pid, size in zip(pids, sizes):
            if size > each.get(pid, (0, ''))[0]:
                each[pid] = (size, each[pid][1] if pid in each else name(pid))
        peak = max(peak, sum(sizes))
        single = max(single, max(sizes) if sizes else 0)
        most = max(most, sum(1 for s in sizes if s))
        time.sleep(0.005)
    wall = time.monotonic() - start
    if os.environ.get('KV_PEAK_PER_PROCESS'):
        for pid, (size, comm) in sorted(each.items()):
            print(f'  {pid} {comm} {size / 1024:.1f}', file=sys.stderr)
    print(f'{proc.returncode} {wall:.1f} {peak / 1024:.1f} {single / 1024:.1f} {most}')


if __name__ == '__main__':
    main()
