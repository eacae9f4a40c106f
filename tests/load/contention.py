#!/usr/bin/env python3
"""Contention: N door processes in one door directory play whole games in
rounds; in each round every node's caller quits his game at the same moment,
so N roster writes and N champion updates meet.  Round 1 brings N new players,
round 2 the same players again (their records rewritten in place), round 3 N
more new players.  Afterwards every player is in the roster exactly once, no
record is torn, every game ended with exit code 0, and every known player's
record holds both of his games.

With --preload LIB the door runs with that library preloaded (the test device
that writes each roster record in two halves with a pause).

Prints the games per second and the key-to-screen times (every key the
caller sent until the first byte of the door's answer): p50, p99 and the
longest.

usage: contention.py TOOLSHAC TOOLSHAC_CHECK [--nodes 32] [--rounds 3]
                     [--preload LIB] [--keep DIR] [--wrap COMMAND] [--as-they-come]
"""
import argparse
import os
import random
import shutil
import struct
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
parser.add_argument("--nodes", type=int, default=32)
parser.add_argument("--rounds", type=int, default=3)
parser.add_argument("--preload", default="")
parser.add_argument("--keep", default="")
parser.add_argument("--as-they-come", action="store_true",
                    help="callers quit when they reach the end of their hand, not all at once")
parser.add_argument("--wrap", default="",
                    help="command put before each door, {node} and {round} replaced "
                         "(for example strace -f -T -o OUT.{node}.{round})")
args = parser.parse_args()


class Visit(nodes.Visit):
    """A visit that waits at the end-of-hand prompt until every node of the
    round is there, then quits with the others; it times every key."""

    def __init__(self, *a, barrier, **kw):
        super().__init__(*a, **kw)
        self.barrier = barrier
        self.waited = False
        self.sent_at = None
        self.latencies = []
        self.received_at = None
        self.caller_waits = []  # (seconds, what the door showed last)

    def send(self, keys, event=None):
        if (b"Q" == keys and b"ontinue This Hand" in self.fresh and not self.waited
                and not args.as_they_come):
            self.waited = True
            try:
                self.barrier.wait(timeout=60)
            except threading.BrokenBarrierError:
                pass
        self.sent_at = time.monotonic()
        if self.received_at is not None and not self.waited_now(keys):
            self.caller_waits.append((self.sent_at - self.received_at, self.fresh[-160:]))
        super().send(keys, event)

    def waited_now(self, keys):
        # The wait at the round's barrier is the test's own, not a caller's.
        return keys == b"Q" and self.waited and b"ontinue This Hand" in self.fresh

    def read(self, timeout):
        before = len(self.seen)
        alive = super().read(timeout)
        if len(self.seen) > before:
            self.received_at = time.monotonic()
            if self.sent_at is not None:
                self.latencies.append(self.received_at - self.sent_at)
                self.sent_at = None
        return alive


door_dir = args.keep or tempfile.mkdtemp(prefix="toolshac-contention-")
os.makedirs(door_dir, exist_ok=True)
nodes.make_door_dir(door_dir)
env = dict(os.environ)
if args.preload:
    env["LD_PRELOAD"] = os.path.abspath(args.preload)
prefix = ["env", f"LD_PRELOAD={env['LD_PRELOAD']}"] if args.preload else []

lock = threading.Lock()
errors = []
latencies = []
caller_waits = []
games = 0


def name_of(node, rnd):
    # Rounds 1 and 2 share their players; round 3 brings new ones.
    return f"C{node} R{0 if rnd < 2 else rnd}"


def play(node, rnd, barrier):
    global games
    rng = random.Random(node * 100 + rnd)
    name = name_of(node, rnd)
    wrap = args.wrap.format(node=node, round=rnd).split() if args.wrap else []
    visit = Visit(os.path.abspath(args.toolshac), door_dir, node, name, rng, moves=(2, 6),
                  prefix=[*wrap, *prefix], barrier=barrier)
    code = visit.run()
    with lock:
        latencies.extend(visit.latencies)
        caller_waits.extend((w, node, name, shown) for w, shown in visit.caller_waits)
        if code is None:
            errors.append(f"node {node}: {name}: door stuck, killed")
        elif code != 0 or b"Runtime error" in visit.seen:
            errors.append(f"node {node}: {name}: exit code {code}")
        elif not visit.game_over:
            errors.append(f"node {node}: {name}: no GAME OVER")
        else:
            games += 1


started = time.monotonic()
for rnd in range(args.rounds):
    barrier = threading.Barrier(args.nodes)
    threads = [threading.Thread(target=play, args=(n, rnd, barrier))
               for n in range(1, args.nodes + 1)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
elapsed = time.monotonic() - started

names = sorted({name_of(n, r).upper() for n in range(1, args.nodes + 1) for r in range(args.rounds)})
check = subprocess.run([args.check, door_dir, "--names", *names], capture_output=True, text=True)
problems = [] if check.returncode == 0 else [check.stdout.strip()]

# Every record is one of the expected players, the roster holds exactly
# them, and a player of rounds 1 and 2 has both games in his record.
with open(os.path.join(door_dir, "Toolshac.Dat"), "rb") as f:
    roster = f.read()
records = [roster[i:i + 318] for i in range(0, len(roster) - len(roster) % 318, 318)]
stored = []
for r in records:
    n = r[281]
    stored.append(r[282:282 + min(n, 20)].decode("cp437"))
if sorted(stored) != names:
    missing = sorted(set(names) - set(stored))
    extra = sorted(set(stored) - set(names))
    problems.append(f"roster holds {len(stored)} records for {len(names)} players; "
                    f"missing {missing[:8]}{'...' if len(missing) > 8 else ''}; "
                    f"not expected {extra[:8]}")
if args.rounds >= 2:
    for r in records:
        name = r[282:282 + min(r[281], 20)].decode("cp437")
        if name.endswith(" R0"):
            day = [d for d in range(31) if r[2 + 9 * d]]
            hand = struct.unpack_from("<h", r, 2 + 9 * day[0] + 5)[0] if day else 0
            if hand != 3:
                problems.append(f"{name}: next hand {hand}, not 3: a game of his was lost")

latencies.sort()


def pct(p):
    return latencies[min(len(latencies) - 1, int(p * len(latencies)))] * 1000 if latencies else 0


print(f"{args.nodes} nodes, {args.rounds} rounds{' (split writes)' if args.preload else ''}: "
      f"{games} games in {elapsed:.1f} s, {games / elapsed:.2f} games/s; key to screen "
      f"p50 {pct(0.50):.1f} ms, p99 {pct(0.99):.1f} ms, longest {pct(1.0):.1f} ms "
      f"over {len(latencies)} keys")
# Where the scripted caller itself took long to answer: a key the door
# ignored (a move that is not allowed) or a screen it did not recognise,
# answered only by its nudge after 2 s of quiet.
long_waits = [w for w in caller_waits if w[0] > 1.0]
print(f"the scripted caller's own waits over 1 s: {len(long_waits)}"
      + (f", longest {max(w[0] for w in long_waits):.1f} s" if long_waits else ""))
for w, node, name, shown in sorted(caller_waits, reverse=True)[:3]:
    if w > 1.0:
        print(f"caller waited {w:.1f} s (node {node}, {name}) after: {shown!r}")
for e in errors[:20]:
    print("ERROR:", e)
for p in problems[:20]:
    print("BAD:", p)
ok = not errors and not problems and games == args.nodes * args.rounds
if not args.keep:
    shutil.rmtree(door_dir, ignore_errors=True)
print("contention test:", "ok" if ok else "FAILED")
sys.exit(0 if ok else 1)
