#!/usr/bin/env python3
"""Runs one command and prints "WALL_S CPU_S PEAK_MB" on standard output.

WALL_S is the wall time from start to exit, CPU_S the user and system time of
the command and everything it waited for. PEAK_MB is the largest resident set
of any one of its processes (GNU time); with --tree, the process tree's
summed proportional set size (PSS, shared pages split between their users)
is also sampled every 20 ms and the larger of the two figures is printed, for
programs that work in many processes (Chromium). The command's own output
goes to /dev/null; a command that fails or runs past --timeout (its whole
process group is then killed) makes this script exit with status 1 (2 for
the timeout).
"""
import argparse
import os
import sys
import tempfile
import time


def children(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def tree_pss_kb(root):
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        todo.extend(children(pid))
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tree", action="store_true")
    parser.add_argument("--timeout", type=float, default=1800)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    devnull = os.open(os.devnull, os.O_WRONLY)
    # GNU time runs the command: its peak is then the command's own, not
    # that of a Python process it was forked from.
    report = tempfile.NamedTemporaryFile(mode="r", suffix=".time")
    command = ["/usr/bin/time", "-o", report.name, "-f", "%U %S %M"] + args.command
    pid = os.posix_spawn(command[0], command, os.environ, setpgroup=0,
                          file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
    start = time.monotonic()
    peak_tree = 0
    while True:
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done:
            break
        if time.monotonic() - start > args.timeout:
            os.killpg(pid, 9)  # the command and everything it started
            os.wait4(pid, 0)
            print(f"timed out after {args.timeout:.0f} s", file=sys.stderr)
            return 2
        if args.tree:
            peak_tree = max(peak_tree, tree_pss_kb(pid))
        time.sleep(0.02 if args.tree else 0.002)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        print(f"{' '.join(args.command)} failed with status {os.waitstatus_to_exitcode(status)}", file=sys.stderr)
        return 1
    user, system, peak_kb = report.read().split()[-3:]
    cpu = float(user) + float(system)
    peak_kb = max(int(peak_kb), peak_tree)
    print(f"{wall:.3f} {cpu:.3f} {peak_kb / 1024:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
