#!/usr/bin/env python3
"""Faults: real door processes killed with SIGKILL at random moments while
they write the data files, and what the next nodes find afterwards.

Three windows, each hit at random delays after the key that opens it (the
delays spread over the window's length as measured on an unkilled visit),
or at a random few milliseconds after the first data file of the window has
been replaced on disk:

  quit        the Q that ends the game: record_game_result writes the
              champion file and the player's roster record
  game-over   the N at "GAME  OVER": both bulletins are rewritten
  maintenance the key at the title on the first start of a new month, with a
              roster of many players: last month's winner is named, the day
              champions reset, the roster emptied, the marker rewritten

After every kill: each data file is the old one or a whole new version (the
door's own codecs decide, toolshac_check --old); each bulletin is the old
one or a complete new one.  Then the next node plays a whole visit to the
game-over prompt; in half of the maintenance runs that node was already
waiting at the lock box when the holder died.  No node may wait at the lock
for ever, none may end with a run-time error, and after a maintenance cut
short last month's winner must be the one the old roster gives.

usage: faults.py TOOLSHAC TOOLSHAC_CHECK [--runs 200] [--players 5000]
                 [--workers 6] [--seed 1]
"""
import argparse
import datetime
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nodes  # noqa: E402

DATA_FILES = ("Toolshac.Dat", "Toolshac.Cmp", "Toolshac.log")
BULLETINS = ("TOOLSHAC.ANS", "TOOLSHAC.ASC")
LOCK = "Toolshac"
BULLETIN_END = b"\xdc" * 80 + b"\r\n"


class KilledVisit(nodes.Visit):
    """A visit whose door is killed `delay` seconds after the keys of
    `window`, or, with `on_change`, that many seconds after the first data
    file of the window is replaced on disk.  `before_kill` runs at the
    window's key; `pause` (another visit) is stopped with SIGSTOP just before
    the kill, so that the files can be looked at as the victim left them."""

    WATCHED = {"quit": "Toolshac.Cmp", "game-over": "TOOLSHAC.ASC", "maintenance": "Toolshac.Cmp"}

    def __init__(self, binary, door_dir, *a, window=None, delay=None, on_change=False,
                 watched=None, before_kill=None, pause=None, **kw):
        super().__init__(binary, door_dir, *a, **kw)
        self.door_dir = door_dir
        self.window = window
        self.delay = delay
        self.on_change = on_change
        self.watched = watched
        self.before_kill = before_kill
        self.pause = pause
        self.killed = False
        self.times = {}

    def on_event(self, event):
        now = time.monotonic()
        self.times.setdefault(event, now)
        if event == "title":
            event = "maintenance"
        if self.delay is None or event != self.window or self.killed:
            return
        watched = os.path.join(self.door_dir, self.watched or self.WATCHED[event])
        first = file_identity(watched)
        if self.before_kill:
            self.before_kill()
        start = now
        if self.on_change:
            end = now + 5.0
            while (file_identity(watched) == first and self.proc.poll() is None
                   and time.monotonic() < end):
                pass
            start = time.monotonic()
        rest = start + self.delay - time.monotonic()
        if rest > 0:
            time.sleep(rest)
        if self.pause:
            self.pause.kill(signal.SIGSTOP)
        self.kill(signal.SIGKILL)
        self.killed = True

    def read(self, timeout):
        ok = super().read(timeout)
        if b"GAME  OVER" in self.seen:
            self.times.setdefault("game-over-shown", time.monotonic())
        if b"M A I N" in self.seen:
            self.times.setdefault("menu-shown", time.monotonic())
        return ok


def file_identity(path):
    try:
        st = os.stat(path)
        return (st.st_ino, st.st_mtime_ns, st.st_size)
    except FileNotFoundError:
        return None


def snapshot(door_dir, into):
    if os.path.isdir(into):
        shutil.rmtree(into)
    os.makedirs(into)
    for name in DATA_FILES + BULLETINS:
        src = os.path.join(door_dir, name)
        if os.path.exists(src):
            shutil.copy2(src, into)


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def run_check(check, door_dir, *extra):
    r = subprocess.run([check, door_dir, *extra], capture_output=True, text=True)
    return r.returncode == 0, r.stdout.strip().replace("\n", "; ")


def temporaries(door_dir):
    return [n for n in os.listdir(door_dir) if ".tmp" in n]


class Runner:
    def __init__(self, args):
        self.args = args
        self.binary = os.path.abspath(args.toolshac)
        self.check = os.path.abspath(args.check)
        self.lock = threading.Lock()
        self.failures = []
        self.counts = {}
        self.kills_in_window = {}
        self.leftovers = 0
        today = datetime.date.today()
        self.month = nodes.MONTHS[today.month - 1]
        self.last_month = nodes.MONTHS[(today.month - 2) % 12]
        self.root = tempfile.mkdtemp(prefix="toolshac-faults-")
        self.new_names = 0
        self.windows = {}

    # ---- door directories ----------------------------------------------------

    def roster(self, rng):
        scores = [rng.randrange(0, 200000) // 100 * 100 for _ in range(self.args.players)]
        if rng.random() < 0.3:  # a tie at the top now and then
            top = max(scores)
            scores[rng.randrange(len(scores))] = top
        return [(f"PLAYER {i}", s) for i, s in enumerate(scores)]

    def game_dir(self, path, rng):
        """A door directory in mid-month: a big roster, files and bulletins made
        by one unkilled visit."""
        nodes.make_door_dir(path)
        nodes.write_roster(path, self.roster(rng))
        nodes.write_month_marker(path, self.month, 1)
        visit = KilledVisit(self.binary, path, 1, "WARM UP", rng, moves=(0, 2))
        code = visit.run()
        visit.ended = time.monotonic()
        if code != 0 or not visit.game_over:
            raise SystemExit(f"warm-up visit in {path} failed: exit {code}")
        return visit

    def month_end_dir(self, path, rng):
        """A door directory on the first start of a new month."""
        nodes.make_door_dir(path)
        players = self.roster(rng)
        nodes.write_roster(path, players)
        champs = {d: (players[d][0], players[d][1], f"{players[d][1]:,}") for d in range(1, 29)}
        nodes.write_champion_file(path, champs, ("OLD WINNER", 99900, "99,900"),
                                  ("RECORD HOLDER", 9999900, "9,999,900"))
        nodes.write_month_marker(path, self.last_month, 28)

    # ---- calibration -----------------------------------------------------------

    def calibrate(self):
        """Measures each window on unkilled visits: quit to "GAME  OVER", the N
        to the end of the door, the title key to the main menu."""
        rng = random.Random(self.args.seed)
        quit_w, over_w, maint_w = [], [], []
        for k in range(2):
            d = os.path.join(self.root, f"calibrate{k}")
            v = self.game_dir(d, rng)
            quit_w.append(v.times["game-over-shown"] - v.times["quit"])
            over_w.append(v.ended - v.times["game-over"])
            m = os.path.join(self.root, f"calibrate-m{k}")
            self.month_end_dir(m, rng)
            w = KilledVisit(self.binary, m, 1, "CALIBRATE", rng, moves=(0, 1))
            if w.run() != 0:
                raise SystemExit("calibration visit failed")
            maint_w.append(w.times["menu-shown"] - w.times["title"])
        self.windows = {"quit": max(quit_w) * 1.2, "game-over": max(over_w) * 1.2,
                        "maintenance": max(maint_w) * 1.2}
        print("windows (ms): " + ", ".join(f"{k} {v * 1000:.0f}" for k, v in self.windows.items()),
              flush=True)

    # ---- one run ---------------------------------------------------------------

    def fail(self, run, what):
        with self.lock:
            self.failures.append(f"run {run}: {what}")
        print(f"FAIL run {run}: {what}", flush=True)

    def count(self, key):
        with self.lock:
            self.counts[key] = self.counts.get(key, 0) + 1

    def bulletins_whole(self, run, door_dir, old_dir):
        for name in BULLETINS:
            now = read_bytes(os.path.join(door_dir, name))
            old = read_bytes(os.path.join(old_dir, name))
            if now == old:
                continue
            if now is None or not now.endswith(BULLETIN_END):
                self.fail(run, f"bulletin {name} neither old nor whole ({0 if now is None else len(now)} bytes)")

    def follow_up(self, run, door_dir, node, name, rng, visit=None):
        """The next node's whole visit; it must reach the game-over prompt."""
        if visit is None:
            visit = KilledVisit(self.binary, door_dir, node, name, rng, moves=(0, 3))
        code = visit.run(limit=60.0)
        if code is None:
            self.fail(run, f"node {node} ({name}) stuck, killed after 60 s")
        elif code != 0 or b"Runtime error" in visit.seen:
            self.fail(run, f"node {node} ({name}) ended with code {code}")
        elif not visit.game_over:
            self.fail(run, f"node {node} ({name}) never reached the game-over prompt")
        return visit

    def game_victim(self, worker_dir, node, rng):
        """A door started for the next game run; it waits at its title (the
        data files are opened only after the title key) while this run goes."""
        # Half the victims are known players (an in-place record), half new.
        with self.lock:
            self.new_names += 1
            n = self.new_names
        name = f"PLAYER {rng.randrange(self.args.players)}" if rng.random() < 0.5 else f"NEW {n}"
        return KilledVisit(self.binary, worker_dir, node, name, rng, moves=(0, 3))

    def game_run(self, run, window, worker_dir, rng, victim):
        snap = os.path.join(worker_dir, "old")
        snapshot(worker_dir, snap)
        on_change = rng.random() < 0.35
        delay = rng.uniform(0, 0.004) if on_change else rng.uniform(0, self.windows[window])
        victim.window, victim.delay, victim.on_change = window, delay, on_change
        code = victim.run(limit=60.0)
        self.count(f"{window} ({'after a file change' if on_change else 'after the key'})")
        if not victim.killed:
            self.fail(run, f"{window}: the window never opened (exit {code})")
            return
        if code != -signal.SIGKILL:
            self.count(f"{window}: door had ended before the kill")
        changed = [n for n in ("Toolshac.Cmp", "Toolshac.Dat") + BULLETINS
                   if read_bytes(os.path.join(worker_dir, n)) != read_bytes(os.path.join(snap, n))]
        stage = f"{window}: " + (" ".join(changed) + " rewritten" if changed else "nothing written yet")
        with self.lock:
            self.kills_in_window[stage] = self.kills_in_window.get(stage, 0) + 1
        ok, out = run_check(self.check, worker_dir, "--old", snap)
        if not ok:
            self.fail(run, f"{window} kill after {delay * 1000:.1f} ms: {out}")
        self.bulletins_whole(run, worker_dir, snap)
        if os.path.exists(os.path.join(worker_dir, LOCK)):
            self.fail(run, "a lock file after a game")
        self.note_temporaries(worker_dir)
        # The next run's victim, in the same directory, is this run's next
        # node: it must play up to its own window.

    def maintenance_run(self, run, worker_dir, rng):
        month_dir = os.path.join(worker_dir, f"month{run}")
        self.month_end_dir(month_dir, rng)
        snap = os.path.join(worker_dir, f"old{run}")
        snapshot(month_dir, snap)
        on_change = rng.random() < 0.4
        # After a file change: the champion file (closed first) or the roster
        # (emptied next), then a kill within a few milliseconds.
        watched = rng.choice(["Toolshac.Cmp", "Toolshac.Dat"])
        delay = rng.uniform(0, 0.003) if on_change else rng.uniform(0, self.windows["maintenance"])
        waiter = following = None
        if rng.random() < 0.5:
            # Another node, at its title until the victim holds the lock; then
            # it goes to the lock box.
            waiter = KilledVisit(self.binary, month_dir, 4, f"WAITER {run}", rng, moves=(0, 3))
        else:
            # The node that comes after the kill, started now so that its
            # start-up overlaps the victim's; it waits at its title.
            following = KilledVisit(self.binary, month_dir, 3, f"NEXT {run}", rng, moves=(0, 3))

        def send_waiter_on():
            end = time.monotonic() + 1.0
            while not os.path.exists(os.path.join(month_dir, LOCK)) and time.monotonic() < end:
                time.sleep(0.0002)
            waiter.send(b" ")

        victim = KilledVisit(self.binary, month_dir, 2, f"VICTIM {run}", rng, moves=(0, 1),
                             window="maintenance", delay=delay, on_change=on_change,
                             watched=watched, before_kill=send_waiter_on if waiter else None, pause=waiter)
        code = victim.run(limit=60.0)
        self.count(f"maintenance ({'after a change of ' + watched if on_change else 'after the key'}"
                   f"{', a node waiting' if waiter else ''})")
        if code != -signal.SIGKILL:
            self.count("maintenance: door had ended before the kill")
        stage = "maintenance: " + self.maintenance_stage(month_dir, snap)
        with self.lock:
            self.kills_in_window[stage] = self.kills_in_window.get(stage, 0) + 1
        ok, out = run_check(self.check, month_dir, "--old", snap, "--may-close")
        if not ok:
            self.fail(run, f"maintenance kill after {delay * 1000:.1f} ms ({stage}): {out}")
        self.note_temporaries(month_dir)
        if waiter is not None:
            waiter.kill(signal.SIGCONT)
            self.follow_up(run, month_dir, 4, f"WAITER {run}", rng, visit=waiter)
            if b"performed on another node" in waiter.seen:
                self.count("maintenance: the waiting node showed the lock box")
        else:
            self.follow_up(run, month_dir, 3, f"NEXT {run}", rng, visit=following)
        if os.path.exists(os.path.join(month_dir, LOCK)):
            self.fail(run, "lock file left after the next visits")
        ok, out = run_check(self.check, month_dir, "--winner-of", snap)
        if not ok:
            self.fail(run, f"after a maintenance cut short ({stage}): {out}")
        marker = read_bytes(os.path.join(month_dir, "Toolshac.log")) or b"\0"
        if marker[1:1 + marker[0]] != self.month.encode():
            self.fail(run, "month marker does not name this month after the next visit")
        if not self.failures:
            shutil.rmtree(month_dir, ignore_errors=True)
            shutil.rmtree(snap, ignore_errors=True)

    @staticmethod
    def maintenance_stage(month_dir, snap):
        """How far the killed maintenance got, from the files it left."""
        def same(name):
            return read_bytes(os.path.join(month_dir, name)) == read_bytes(os.path.join(snap, name))
        lock = os.path.exists(os.path.join(month_dir, LOCK))
        if same("Toolshac.Cmp") and same("Toolshac.Dat") and same("Toolshac.log"):
            return "before any write" + (" (lock held)" if lock else "")
        if same("Toolshac.Dat"):
            return "champion file closed, roster not yet emptied"
        if same("Toolshac.log"):
            return "roster emptied, marker not yet rewritten"
        return "marker rewritten" + (" (lock not yet deleted)" if lock else "")

    def note_temporaries(self, door_dir):
        left = temporaries(door_dir)
        if left:
            with self.lock:
                self.leftovers += len(left)
            for n in left:  # litter of a killed rewrite; harmless to the door
                os.unlink(os.path.join(door_dir, n))

    # ---- all runs --------------------------------------------------------------

    def plan(self):
        runs = self.args.runs
        if self.args.only:
            return [self.args.only] * runs
        n_quit = runs * 3 // 10
        n_over = runs * 3 // 10
        return (["quit"] * n_quit + ["game-over"] * n_over +
                ["maintenance"] * (runs - n_quit - n_over))

    def worker(self, k, jobs):
        rng = random.Random(self.args.seed * 1000 + k)
        wdir = os.path.join(self.root, f"worker{k}")
        gdir = os.path.join(wdir, "game")
        os.makedirs(wdir, exist_ok=True)
        pending = None  # the next game run's victim, started ahead
        node = 2
        while True:
            with self.lock:
                if not jobs:
                    break
                run, window = jobs.pop()
            try:
                if window == "maintenance":
                    self.maintenance_run(run, wdir, rng)
                    continue
                if pending is None:
                    self.game_dir(gdir, rng)
                    pending = self.game_victim(gdir, node, rng)
                victim = pending
                node = 5 - node  # 2 and 3 in turn
                pending = self.game_victim(gdir, node, rng)
                self.game_run(run, window, gdir, rng, victim)
            except Exception as e:  # noqa: BLE001  a broken run is a failure, not a crash
                self.fail(run, f"{window}: {type(e).__name__}: {e}")
        if pending is not None:
            pending.kill()
            pending.proc.wait()
            pending.sock.close()

    def run_all(self):
        started = time.monotonic()
        print(f"seed {self.args.seed}", flush=True)
        self.calibrate()
        jobs = list(enumerate(self.plan(), 1))
        random.Random(self.args.seed).shuffle(jobs)
        threads = [threading.Thread(target=self.worker, args=(k, jobs))
                   for k in range(self.args.workers)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        elapsed = time.monotonic() - started
        print(f"{self.args.runs} runs with a SIGKILL in {elapsed:.0f} s "
              f"({self.args.workers} at a time, roster of {self.args.players} players)")
        for k in sorted(self.counts):
            print(f"  {self.counts[k]:4d}  {k}")
        print("what the killed door had written:")
        for k in sorted(self.kills_in_window):
            print(f"  {self.kills_in_window[k]:4d}  {k}")
        print(f"temporary files left by killed rewrites: {self.leftovers}")
        for f in self.failures[:30]:
            print("ERROR:", f)
        ok = not self.failures
        if ok:
            shutil.rmtree(self.root, ignore_errors=True)
        else:
            print("door directories kept in", self.root)
        print(f"faults: {self.args.runs - len({f.split(':')[0] for f in self.failures})} passed, "
              f"{len({f.split(':')[0] for f in self.failures})} failed")
        return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("toolshac")
    parser.add_argument("check")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--players", type=int, default=5000)
    parser.add_argument("--workers", type=int, default=8)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--only", choices=["quit", "game-over", "maintenance"],
                        help="every run in this window")
    args = parser.parse_args()
    sys.exit(0 if Runner(args).run_all() else 1)


if __name__ == "__main__":
    main()
