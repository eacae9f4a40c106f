#!/usr/bin/env python3
"""Figures of the door as a whole, printed as a table:

- bytes sent to the caller for the title, the menu, the first board (colour
  and plain), one draw move and a score card page, and the time each takes
  at 2400, 9600 and 38400 bps (10 bits a byte);
- the monthly maintenance on rosters of 1,000, 10,000 and 100,000 players:
  time from start to the menu, and peak memory.

usage: bench/door_bench.py BUILD_DIR   (needs Toolshac and toolshac_make_roster)
"""
import datetime
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(root, "tests", "load"))
import nodes  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build"))
toolshac = os.path.join(build, "Toolshac")
make_roster = os.path.join(build, "toolshac_make_roster")


def peak_kib(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def pump_until(v, marker, limit=10.0, quiet=0.3):
    """Reads until `marker` (or, with None, until the door is quiet)."""
    end = time.monotonic() + limit
    last = time.monotonic()
    while time.monotonic() < end:
        n = len(v.fresh)
        v.read(0.02)
        if len(v.fresh) != n:
            last = time.monotonic()
        if marker is not None and marker in v.fresh:
            # let the rest of the screen arrive
            while v.read(0.05) and time.monotonic() - last < 0.05:
                pass
            quiet_end = time.monotonic() + quiet
            while time.monotonic() < quiet_end:
                n = len(v.fresh)
                v.read(0.02)
                if len(v.fresh) != n:
                    quiet_end = time.monotonic() + quiet
            return len(v.fresh)
        if marker is None and time.monotonic() - last > quiet:
            return len(v.fresh)
    raise SystemExit(f"timed out waiting for {marker!r}")


def visit(door_dir, node, name="BENCH CALLER"):
    return nodes.Visit(toolshac, door_dir, node, name, random.Random(node))


def bytes_per_screen(door_dir):
    v = visit(door_dir, 1)
    rows = []
    rows.append(("title", pump_until(v, b"Press Any Key")))
    v.send(b" ")
    rows.append(("main menu", pump_until(v, b"Return To BBS")))
    v.send(b"1")
    rows.append(("first board, colour", pump_until(v, b"uit")))
    v.send(b"\r")
    rows.append(("one draw move", pump_until(v, None)))
    v.send(b"A")
    rows.append(("board redrawn plain", pump_until(v, None, quiet=0.5)))
    v.send(b"S")
    rows.append(("score card page", pump_until(v, b"Press Any Key")))
    v.kill()
    v.proc.wait()
    return rows


def maintenance(count):
    d = tempfile.mkdtemp(prefix="toolshac-bench-maint-")
    nodes.make_door_dir(d)
    if count:
        # A marker naming last month: the month end runs at this start.
        last_month = (datetime.date.today().replace(day=1) - datetime.timedelta(days=1))
        subprocess.run([make_roster, d, str(count), last_month.strftime("%B")], check=True)
    t0 = time.monotonic()
    v = visit(d, 1)
    pump_until(v, b"Press Any Key", limit=300)
    v.send(b" ")
    pump_until(v, b"Return To BBS", limit=300, quiet=0.05)
    elapsed = time.monotonic() - t0
    peak = peak_kib(v.pid())
    size = os.path.getsize(os.path.join(d, "Toolshac.Dat"))
    v.kill()
    v.proc.wait()
    shutil.rmtree(d)
    return elapsed, peak, size


def main():
    door_dir = tempfile.mkdtemp(prefix="toolshac-bench-")
    nodes.make_door_dir(door_dir)
    print("| screen | bytes | 2400 bps | 9600 bps | 38400 bps |")
    print("|---|---|---|---|---|")
    for name, n in bytes_per_screen(door_dir):
        t = [n * 10 / bps for bps in (2400, 9600, 38400)]
        print(f"| {name} | {n} | {t[0]:.2f} s | {t[1]:.2f} s | {t[2]:.3f} s |")
    shutil.rmtree(door_dir)
    print()
    print("| roster | start to menu with the monthly maintenance | peak memory | roster after |")
    print("|---|---|---|---|")
    base, base_peak, _ = maintenance(0)
    print(f"| none (first start, no maintenance) | {base:.2f} s | {base_peak} KiB | - |")
    for count in (1000, 10000, 100000):
        elapsed, peak, size = maintenance(count)
        print(f"| {count} players | {elapsed:.2f} s (+{elapsed - base:.2f} s) | {peak} KiB | {size} bytes |")


main()
