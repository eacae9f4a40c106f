#!/usr/bin/env python3
"""Nodes on two machines sharing one door directory on a GlusterFS volume
(set up by volume.sh), playing at once through a month change:

  1. the first start of the new month on host h1 takes the maintenance lock
     and is killed (SIGKILL) while it holds it;
  2. callers on host h2 wait at the lock box; one of them takes the dead
     node's lock over once it has not been renewed for a minute (its lock
     names host h2 then), closes the month and they all play;
  3. callers on both hosts play whole games at once, new and returning
     players mixed;
  4. one last game, alone, so that the bulletins show the final standings.

Then: every game stored once (every player present exactly once, with as
many hands recorded as games he finished), no torn record, last month's
winner the one last month's roster gives (the month closed once: a second
close would name "Nobody" from the emptied roster), the day champions and
the all-time record as the roster gives them, the plain bulletin's top ten
the roster's top ten.  The doors run under libfaketime at ten times the
speed from a new month's morning, so the minute of staleness passes in six
seconds.

usage: machines_test.py TOOLSHAC CHECK MAKE_ROSTER MOUNT PREFIX
       [--callers 4] [--games 2] [--players 1500]
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "load"))
import nodes  # noqa: E402

FAKETIME_LIBS = ("/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                 "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                 "/usr/lib/faketime/libfaketime.so.1")
START = "2027-01-01 09:00:00"      # last month's standings are December's
LOCK = "Toolshac"

parser = argparse.ArgumentParser()
parser.add_argument("toolshac")
parser.add_argument("check")
parser.add_argument("make_roster")
parser.add_argument("mount")
parser.add_argument("prefix")
parser.add_argument("--callers", type=int, default=4)
parser.add_argument("--games", type=int, default=2)
parser.add_argument("--players", type=int, default=1500)
args = parser.parse_args()

failures = []


def fail(what):
    print("FAIL:", what)
    failures.append(what)


def step(what):
    print(f"[{time.monotonic() - T0:6.1f} s] {what}", flush=True)


T0 = time.monotonic()
faketime = next((p for p in FAKETIME_LIBS if os.path.exists(p)), None)
if not faketime:
    print("machines: libfaketime missing (scripts/install-deps.sh)")
    sys.exit(1)


def on_host(host):
    """The command prefix that runs a program on `host`: its network
    namespace, its own host name, the fast fake clock.  With the prefix
    "local", every host is this machine and MOUNT a folder on its disk."""
    clock = ["env", f"LD_PRELOAD={faketime}", f"FAKETIME=@{START} x10",
             "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0"]
    if args.prefix == "local":
        return clock
    return ["nsenter", f"--net=/run/netns/{args.prefix}{host}", "unshare", "--uts",
            "sh", "-c", 'hostname "$0" && exec "$@"', host, *clock]


def door(host):
    return os.path.join(args.mount, "" if args.prefix == "local" else host, "door")


binary = os.path.abspath(args.toolshac)
drops = tempfile.mkdtemp(prefix="ts24-drops-")
old_dir = tempfile.mkdtemp(prefix="ts24-old-")

# ---- last month on the volume -------------------------------------------------
nodes.make_door_dir(door("h1"))
subprocess.run([args.make_roster, door("h1"), str(args.players), "December"], check=True)
nodes.write_champion_file(door("h1"), days={3: ("EARLY BIRD", 2500, "2,500")},
                          last_month=("OLD WINNER", 9900, "9,900"),
                          record=("BOB BROWN", 2000100, "2,000,100"))
for name in ("Toolshac.Dat", "Toolshac.Cmp", "Toolshac.log"):
    shutil.copy(os.path.join(door("h1"), name), old_dir)
if not os.path.exists(os.path.join(door("h2"), "Toolshac.Dat")):
    fail("host h2 does not see the files host h1 wrote")

lock_h2 = os.path.join(door("h2"), LOCK)
played = {}          # player name -> games finished
played_lock = threading.Lock()
node_numbers = iter(range(1, 10_000))


def visit(host, name, rng, **kw):
    node = next(node_numbers)
    with open(os.path.join(drops, f"n{node}.err"), "wb") as err:
        v = nodes.Visit(binary, door(host), node, name, rng, moves=(3, 12), prefix=on_host(host),
                        drop=os.path.join(drops, f"n{node}"), stderr=err, **kw)
    v.node = node
    return v


def errors_of(v):
    with open(os.path.join(drops, f"n{v.node}.err"), "rb") as f:
        return f.read().decode("cp437", "replace").strip()


def finished(v, host, name, code):
    if code is None:
        fail(f"{host}: {name}: door stuck, killed")
    elif code != 0 or b"Runtime error" in v.seen:
        fail(f"{host}: {name}: exit code {code}: {errors_of(v)!r}")
    elif not v.game_over:
        fail(f"{host}: {name}: the game was not finished")
    else:
        with played_lock:
            played[name.upper()] = played.get(name.upper(), 0) + 1


# ---- 1. the maintenance holder on h1, killed ------------------------------------
step("h1 starts the new month")
holder = visit("h1", "HOLDER ONE", random.Random(1))
deadline = time.monotonic() + 60
past_title = False
while time.monotonic() < deadline and b"Performing monthly maintenence" not in holder.seen:
    holder.read(0.02)
    if not past_title and b"Press Any Key" in holder.seen:
        holder.send(b" ")               # past the title: start-up runs the month check
        past_title = True
lock_seen = ""
if os.path.exists(lock_h2):
    with open(lock_h2) as f:
        lock_seen = f.read()
holder.kill(signal.SIGKILL)
holder.proc.wait()
holder.sock.close()
if b"Performing monthly maintenence" not in holder.seen:
    fail("h1 never showed the maintenance box")
if f"host=h1 " not in lock_seen or f"pid={holder.pid()} " not in lock_seen:
    fail(f"the lock while h1 worked does not name it: {lock_seen!r}")
if not os.path.exists(lock_h2):
    fail("the killed holder's lock is gone (nothing left to take over)")
step(f"h1's holder killed, its lock: {lock_seen.strip()}")

# ---- 2. h2 waits, takes over, closes the month --------------------------------------
locks_seen = []          # every content of the lock file while h2 waits


def watch_lock(stop):
    while not stop.is_set():
        try:
            with open(lock_h2) as f:
                text = f.read()
        except OSError:
            text = None
        if text and (not locks_seen or locks_seen[-1] != text):
            locks_seen.append(text)
        time.sleep(0.05)


stop_watch = threading.Event()
watcher = threading.Thread(target=watch_lock, args=(stop_watch,))
watcher.start()
taken_over_at = None
waiters = []


def waiter(k):
    name = f"WAITER N{k}"
    v = visit("h2", name, random.Random(100 + k))
    code = v.run(limit=120)
    if b"performed on another node" not in v.seen:
        fail(f"{name} on h2 never saw the lock box")
    finished(v, "h2", name, code)


step("h2's callers start at the lock")
threads = [threading.Thread(target=waiter, args=(k,)) for k in range(2)]
for t in threads:
    t.start()
for t in threads:
    t.join()
stop_watch.set()
watcher.join()
takers = [t for t in locks_seen if "host=h2 " in t]
if not takers:
    fail(f"no node of h2 ever held the lock; seen: {locks_seen!r}")
if any("host=h1 " in t and f"pid={holder.pid()} " not in t for t in locks_seen):
    fail(f"a node of h1 held the lock while only h2 ran: {locks_seen!r}")
if os.path.exists(lock_h2):
    fail("the lock is still there after the month was closed")
step(f"h2 took over ({takers[0].strip() if takers else '-'}) and played")

# ---- 3. both hosts at once -----------------------------------------------------------


def caller(host, k):
    rng = random.Random(f"{host}{k}")
    for g in range(args.games):
        # Returning players: a caller comes back; on h1 the first callers'
        # second game is played by h2's waiters coming back on another host.
        name = f"CALLER {host}N{k}"
        if host == "h1" and g == 1 and k <= 2:
            name = f"WAITER N{k - 1}"
        v = visit(host, name, rng)
        finished(v, host, name, v.run(limit=120))


step(f"{args.callers} callers on each of h1 and h2, {args.games} games each")
threads = [threading.Thread(target=caller, args=(h, k))
           for h in ("h1", "h2") for k in range(1, args.callers + 1)]
for t in threads:
    t.start()
for t in threads:
    t.join()

# ---- 4. one last game, alone ------------------------------------------------------
last = visit("h1", "LAST CALLER", random.Random(7))
finished(last, "h1", "LAST CALLER", last.run(limit=120))
step(f"{sum(played.values())} games finished by {len(played)} players")

# ---- the files as the door left them ------------------------------------------------
check = subprocess.run([args.check, door("h2"), "--winner-of", old_dir, "--standings",
                        "--games", *[f"{n}={c}" for n, c in sorted(played.items())]],
                       capture_output=True, text=True)
print(check.stdout.strip())
if check.returncode != 0:
    fail("toolshac_check: " + check.stdout.strip().replace("\n", "; "))
with open(os.path.join(door("h1"), "Toolshac.log"), "rb") as f:
    marker = f.read()
if marker[1:1 + marker[0]] != b"January":
    fail(f"month marker {marker[:12]!r}")


def roster_top_ten(path):
    out = subprocess.run([args.check, path, "--top-ten"], capture_output=True, text=True).stdout
    return [line for line in out.splitlines() if line.startswith("top ")]


with open(os.path.join(door("h2"), "TOOLSHAC.ASC"), "rb") as f:
    bulletin = f.read().decode("cp437")
for line in roster_top_ten(door("h2")):
    _, rank, name, score = line.split("\t")
    if not re.search(rf"\b{re.escape(name)}\b.*\b{re.escape(score)}\b", bulletin, re.I):
        fail(f"the bulletin lacks the roster's number {rank}: {name} {score}")
if "BOB BROWN" not in bulletin.upper() and "2,000,100" not in bulletin:
    fail("the bulletin lacks the all-time record")

if failures:
    kept = tempfile.mkdtemp(prefix="ts24-failed-")
    shutil.copytree(door("h2"), kept, dirs_exist_ok=True)
    print("the door directory is kept in", kept)
shutil.rmtree(drops, ignore_errors=True)
shutil.rmtree(old_dir, ignore_errors=True)
step("machines: " + ("ok" if not failures else f"{len(failures)} failures"))
sys.exit(1 if failures else 0)
