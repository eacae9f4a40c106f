#!/usr/bin/env python3
"""What the locks between nodes cost, two door builds side by side in the
same run (not a test: it prints figures).

- file operations of one game: one caller (a new player, then a known one)
  in a door directory whose roster holds --players players, the door under
  `strace -f -c`: the count and the time of each file system call, from
  the door's start to its end;
- contention: tests/load/contention.py (32 nodes whose callers quit whole
  games at the same moment, three rounds), for each build in turn, --repeats
  times: games per second and key-to-screen p50 / p99 (every key of every
  caller until the first byte of the door's answer); the median of the
  repeats; once with the callers quitting as they reach the end of their
  hands, once with all 32 quitting at the same moment.  Once more with the
  test device that writes each roster record
  in two halves 3 ms apart, when --preload is given.

The yardstick is BEFORE: a build of the code without the locks, e.g.
    git worktree add /tmp/before <commit> && cmake -S /tmp/before -B /tmp/before/build \\
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOOLSHAC_TESTS=OFF && \\
        cmake --build /tmp/before/build --target Toolshac

usage: bench/locks_bench.py BEFORE AFTER TOOLSHAC_CHECK [--players 200] [--repeats 3]
           [--preload build/libsplit_roster_writes.so]
"""
import argparse
import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "load"))
import nodes  # noqa: E402

FILE_CALLS = ["openat", "close", "read", "pread64", "write", "pwrite64", "lseek", "fstat",
              "newfstatat", "fcntl", "fsync", "rename", "unlink", "getdents64", "readlink"]

parser = argparse.ArgumentParser()
parser.add_argument("before")
parser.add_argument("after")
parser.add_argument("check")
parser.add_argument("--players", type=int, default=200)
parser.add_argument("--repeats", type=int, default=3)
parser.add_argument("--preload", default="")
args = parser.parse_args()


def strace_counts(path):
    """{call: (count, seconds)} from strace -c output."""
    calls = {}
    for line in open(path):
        f = line.split()
        if len(f) >= 5 and re.match(r"^[\d.]+$", f[0]) and f[-1] != "total":
            seconds = float(f[1])
            count = int(f[3])
            calls[f[-1]] = (count, seconds)
    return calls


def one_game(binary, name, door_dir):
    out = os.path.join(door_dir, "strace.out")
    visit = nodes.Visit(os.path.abspath(binary), door_dir, 1, name, random.Random(7),
                        moves=(3, 3), prefix=["strace", "-f", "-c", "-o", out])
    code = visit.run()
    if code != 0 or not visit.game_over:
        sys.exit(f"{binary}: the game did not end well (exit code {code})")
    return strace_counts(out)


def file_operations():
    print(f"## File operations of one game, roster of {args.players} players (strace -f -c)")
    print()
    results = {}
    for label, binary in (("before", args.before), ("after", args.after)):
        door_dir = tempfile.mkdtemp(prefix="toolshac-locks-bench-")
        nodes.make_door_dir(door_dir)
        nodes.write_roster(door_dir, [(f"PLAYER {i}", 100 * i) for i in range(args.players)])
        results[label] = {"new": one_game(binary, "NEW CALLER", door_dir),
                          "known": one_game(binary, "NEW CALLER", door_dir)}
        shutil.rmtree(door_dir, ignore_errors=True)
    for game in ("new", "known"):
        print(f"{game} player's game:")
        print()
        print("| call | before: count | before: ms | after: count | after: ms |")
        print("|---|---|---|---|---|")
        totals = {"before": [0, 0.0], "after": [0, 0.0]}
        for call in FILE_CALLS:
            row = [call]
            for label in ("before", "after"):
                count, seconds = results[label][game].get(call, (0, 0.0))
                totals[label][0] += count
                totals[label][1] += seconds
                row += [str(count), f"{seconds * 1000:.2f}"]
            if row[1] != "0" or row[3] != "0":
                print("| " + " | ".join(row) + " |")
        print(f"| all of these | {totals['before'][0]} | {totals['before'][1] * 1000:.2f} | "
              f"{totals['after'][0]} | {totals['after'][1] * 1000:.2f} |")
        print()


def contention(preload, as_they_come=False):
    script = os.path.join(here, "..", "tests", "load", "contention.py")
    figures = {"before": [], "after": []}
    for _ in range(args.repeats):
        for label, binary in (("before", args.before), ("after", args.after)):
            cmd = [sys.executable, script, binary, args.check]
            if preload:
                cmd += ["--preload", preload]
            if as_they_come:
                cmd += ["--as-they-come"]
            out = subprocess.run(cmd, capture_output=True, text=True).stdout
            m = re.search(r"([\d.]+) games/s; key to screen p50 ([\d.]+) ms, p99 ([\d.]+) ms", out)
            ok = "contention test: ok" in out
            if m:
                figures[label].append((float(m.group(1)), float(m.group(2)), float(m.group(3)), ok))
    what = "split roster writes (3 ms between halves)" if preload else "plain"
    what += ", callers quitting as they come" if as_they_come else ", every quit at the same moment"
    print(f"## Contention, 32 nodes, 3 rounds, {what}: median of {args.repeats}")
    print()
    print("| build | games/s | key to screen p50 ms | p99 ms | runs with every game stored |")
    print("|---|---|---|---|---|")
    for label in ("before", "after"):
        f = figures[label]
        if not f:
            print(f"| {label} | - | - | - | - |")
            continue
        print(f"| {label} | {statistics.median(x[0] for x in f):.2f} | "
              f"{statistics.median(x[1] for x in f):.1f} | {statistics.median(x[2] for x in f):.1f} | "
              f"{sum(x[3] for x in f)} of {len(f)} |")
    if figures["before"] and figures["after"]:
        ratio = statistics.median(x[2] for x in figures["after"]) / max(
            0.001, statistics.median(x[2] for x in figures["before"]))
        print()
        print(f"p99 after / before: {ratio:.2f}")
    print()


file_operations()
contention("", as_they_come=True)
contention("")
if args.preload:
    contention(os.path.abspath(args.preload))
