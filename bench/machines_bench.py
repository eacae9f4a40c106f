#!/usr/bin/env python3
"""Nodes on two machines sharing one door directory over a network file
system, against the same callers on one machine's local disk (not a test:
it prints figures).  Run by bench/machines_bench.sh, which sets up the
GlusterFS volume and the two hosts.

- games: CALLERS scripted callers on each host playing whole games one
  after another for SECONDS; games per second per host, and key-to-screen
  (a key sent until the first byte of the door's answer) p50 and p99 over
  every key of every game;
- score card: a roster of PLAYERS players, the score card from the menu key
  to its first page and to its last page (every More answered ahead).

usage: machines_bench.py TOOLSHAC MAKE_ROSTER --where NAME:DIR[:PREFIX] ...
       [--callers 12] [--seconds 30] [--players 10000]
With a PREFIX the DIR is a volume mounted per host as DIR/h1, DIR/h2 and
the doors of host hN run in network namespace PREFIXhN with host name hN.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "load"))
import nodes  # noqa: E402

parser = argparse.ArgumentParser()
parser.add_argument("toolshac")
parser.add_argument("make_roster")
parser.add_argument("--where", action="append", required=True)
parser.add_argument("--callers", type=int, default=12)
parser.add_argument("--seconds", type=float, default=30)
parser.add_argument("--players", type=int, default=10000)
args = parser.parse_args()
binary = os.path.abspath(args.toolshac)
HOSTS = ("h1", "h2")


class TimedVisit(nodes.Visit):
    """A visit that notes, for every key, the time to the first byte back."""

    def __init__(self, *a, **kw):
        super().__init__(*a, **kw)
        self.sent_at = None
        self.latencies = []

    def send(self, keys, event=None):
        self.sent_at = time.monotonic()
        super().send(keys, event)

    def read(self, timeout):
        before = len(self.seen)
        alive = super().read(timeout)
        if self.sent_at is not None and len(self.seen) > before:
            self.latencies.append(time.monotonic() - self.sent_at)
            self.sent_at = None
        return alive


class Place:
    def __init__(self, where):
        parts = where.split(":")
        self.name, self.root = parts[0], parts[1]
        self.prefix = parts[2] if len(parts) > 2 else ""

    def door(self, host, what):
        base = os.path.join(self.root, host) if self.prefix else self.root
        return os.path.join(base, what)

    def on_host(self, host):
        if not self.prefix:
            return []
        return ["nsenter", f"--net=/run/netns/{self.prefix}{host}", "unshare", "--uts",
                "sh", "-c", 'hostname "$0" && exec "$@"', host]


def games(place):
    where = place.door("h1", "games")
    nodes.make_door_dir(where)
    drops = place.door("h1", "drops")
    deadline = time.monotonic() + args.seconds
    counts = {h: 0 for h in HOSTS}
    latencies = []
    errors = []
    lock = threading.Lock()
    numbers = iter(range(1, 100000))

    def caller(host, k):
        rng = random.Random(f"{host}{k}")
        visits = 0
        while time.monotonic() < deadline:
            with lock:
                node = next(numbers)
            name = f"PLAYER {host}K{k}V{visits}"
            visits += 1
            v = TimedVisit(binary, place.door(host, "games"), node, name, rng, moves=(5, 20),
                           prefix=place.on_host(host), drop=os.path.join(drops, str(node)))
            code = v.run(limit=120)
            with lock:
                latencies.extend(v.latencies)
                if code == 0 and v.game_over:
                    counts[host] += 1
                else:
                    errors.append(f"{host} {name}: exit {code}")
            shutil.rmtree(os.path.join(drops, str(node)), ignore_errors=True)

    started = time.monotonic()
    threads = [threading.Thread(target=caller, args=(h, k))
               for h in HOSTS for k in range(args.callers)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    elapsed = time.monotonic() - started
    latencies.sort()
    p = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))] * 1000  # noqa: E731
    per_host = ", ".join(f"{h} {counts[h] / elapsed:.2f}" for h in HOSTS)
    print(f"{place.name}: games/s per host ({args.callers} callers each, {elapsed:.0f} s): "
          f"{per_host}; key-to-screen p50 {p(0.5):.1f} ms, p99 {p(0.99):.1f} ms "
          f"over {len(latencies):,} keys; {len(errors)} visits failed")
    for e in errors[:5]:
        print("  ", e)
    shutil.rmtree(where, ignore_errors=True)
    shutil.rmtree(drops, ignore_errors=True)
    return {h: counts[h] / elapsed for h in HOSTS}, p(0.5), p(0.99)


def score_card(place):
    where = place.door("h1", "card")
    nodes.make_door_dir(where)
    subprocess.run([args.make_roster, where, str(args.players)], check=True)
    firsts, wholes = [], []
    for rep in range(3):
        drop = place.door("h1", f"card-drop{rep}")
        v = nodes.Visit(binary, place.door("h2", "card"), 900 + rep, "CARD READER", random.Random(rep),
                        prefix=place.on_host("h2"), drop=drop)
        end = time.monotonic() + 60
        while b"M A I N" not in v.seen and time.monotonic() < end:
            v.read(0.05)
            if b"Press Any Key" in v.fresh:
                v.send(b" ")
        mark = len(v.seen)
        pages = (args.players - 1) // 11
        t0 = time.monotonic()
        v.send(b"2" + b"y" * min(pages, 1000))
        sent = min(pages, 1000)
        first = None
        while time.monotonic() < t0 + 600:
            v.read(0.05)
            if first is None and b"Y/N" in v.seen[mark:]:
                first = time.monotonic() - t0
            if sent < pages and v.seen.count(b"Y/N", mark) + 500 > sent:
                more = min(pages - sent, 500)
                v.send(b"y" * more)
                sent += more
            if b"Press Any Key" in v.seen[mark:]:
                break
        wholes.append(time.monotonic() - t0)
        firsts.append(first or float("nan"))
        v.kill()
        v.proc.wait()
        v.sock.close()
        shutil.rmtree(drop, ignore_errors=True)
    print(f"{place.name}: score card of {args.players:,} players: first page "
          f"{statistics.median(firsts) * 1000:.0f} ms, every page {statistics.median(wholes):.2f} s "
          f"(medians of 3)")
    shutil.rmtree(where, ignore_errors=True)
    return statistics.median(firsts), statistics.median(wholes)


results = {}
for where in args.where:
    place = Place(where)
    results[place.name] = (games(place), score_card(place))
names = list(results)
if len(names) == 2:
    (g0, c0), (g1, c1) = results[names[0]], results[names[1]]
    print(f"{names[1]} against {names[0]}: games/s per host "
          + ", ".join(f"{h} {g1[0][h] / g0[0][h]:.2f}x" if g0[0][h] else f"{h} -" for h in HOSTS)
          + f"; key-to-screen p50 {g1[1] / g0[1]:.2f}x, p99 {g1[2] / g0[2]:.2f}x; "
          f"score card first page {c1[0] / c0[0]:.2f}x, every page {c1[1] / c0[1]:.2f}x")
