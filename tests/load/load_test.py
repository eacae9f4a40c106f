#!/usr/bin/env python3
"""Load: N door processes in one door directory, each with its own node and
scripted callers, playing and quitting games for a while, new and known
players mixed.  Afterwards every player's record is present exactly once,
every record decodes, every champion is a real player, and no node ended
with a run-time error.  Prints the games completed per second.

usage: load_test.py TOOLSHAC TOOLSHAC_CHECK [--nodes 16] [--seconds 120]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nodes  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("toolshac")
parser.add_argument("check")
parser.add_argument("--nodes", type=int, default=16)
parser.add_argument("--seconds", type=float, default=120)
args = parser.parse_args()

door_dir = tempfile.mkdtemp(prefix="toolshac-load-")
nodes.make_door_dir(door_dir)
lock = threading.Lock()
results = {"games": 0, "visits": 0, "errors": [], "played": set()}
deadline = time.monotonic() + args.seconds


def worker(node):
    rng = random.Random(node)
    pool = [f"N{node} PLAYER{k}" for k in range(8)]
    while time.monotonic() < deadline:
        name = rng.choice(pool)
        visit = nodes.Visit(os.path.abspath(args.toolshac), door_dir, node, name, rng)
        code = visit.run()
        with lock:
            results["visits"] += 1
            if code is None:
                results["errors"].append(f"node {node}: {name}: door stuck, killed")
            elif code != 0 or b"Runtime error" in visit.seen:
                results["errors"].append(f"node {node}: {name}: exit code {code}")
            elif visit.game_over:
                results["games"] += 1
                results["played"].add(name.upper())


started = time.monotonic()
threads = [threading.Thread(target=worker, args=(n,)) for n in range(1, args.nodes + 1)]
for t in threads:
    t.start()
for t in threads:
    t.join()
elapsed = time.monotonic() - started

check = subprocess.run([args.check, door_dir, "--names", *sorted(results["played"])],
                       capture_output=True, text=True)
print(f"{args.nodes} nodes, {elapsed:.0f} s: {results['visits']} visits, {results['games']} games "
      f"completed, {results['games'] / elapsed:.2f} games/s")
print(check.stdout.strip())
for e in results["errors"][:20]:
    print("ERROR:", e)
ok = check.returncode == 0 and not results["errors"] and results["games"] > 0
shutil.rmtree(door_dir, ignore_errors=True)
print("load test:", "ok" if ok else "FAILED")
sys.exit(0 if ok else 1)
