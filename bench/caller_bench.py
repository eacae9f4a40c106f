#!/usr/bin/env python3
"""What a caller gets from the door, each figure beside a yardstick measured
in the same run (not a test: it prints figures).

- standings: the score card, the daily scores and the bulletins of rosters
  of 10,000 and 100,000 players, through a real caller on a socketpair (/S)
  who has typed every More answer ahead, against plain_standings, a plain
  reader program that reads, ranks and formats the same rows and reads one
  key per More prompt, on the same kind of socket;
- month: the CPU the monthly maintenance adds to a start (a start on the
  same roster in a new month against one in the current month), and the
  door's peak memory, against plain_standings' month end, which reads the
  roster once and writes the lock, champion, roster and marker files;
- idle: wake-ups (voluntary context switches, /proc/PID/status) and CPU
  (/proc/PID/schedstat) of one door waiting at the title, the menu and the
  board, and of 32 doors at the menu, against `cat` blocked in read() on a
  pty over the same seconds;
- silent start: exec to the title for a caller who never answers the RIP
  query, and the CPU used up to the title;
- keystroke to echo over a pty at the "Enter Day Number" prompt, median,
  against `cat` on a raw pty, in interleaved blocks.

usage: bench/caller_bench.py TOOLSHAC PLAIN_STANDINGS [--players 10000,100000]
           [--seconds 10] [--doors 32] [--keys 1000] [--starts 3] [--repeats 3]
           [--month-players 100000,1000000] [--only standings,month,idle,start,echo]
"""
import argparse
import datetime
import os
import pty
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import time
import tty

CONFIG = ("5\r\n5\r\nTOOLSHAC.ANS\r\nTOOLSHAC.ASC\r\nSYSOPFIRST Tavo\r\nSYSOPLAST Ren\r\n"
          "Bench BBS\r\nBBSTYPE DOORSYS\r\nSTATUS ON\r\n")
# The RIP probe's own waits: 222 ms, then 667 polls 2 ms apart.
PROBE_WAITS = 0.222 + 667 * 0.002
# More answers typed ahead of the prompts, within the door's 2,048-byte
# input ring.
AHEAD = 1000


def door_dir(root, name):
    d = os.path.join(root, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "Toolshac.cfg"), "w", newline="") as f:
        f.write(CONFIG)
    return d


def door_sys(drop, name, minutes=240):
    os.makedirs(drop, exist_ok=True)
    lines = ["COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", name, "Testville",
             "555", "555", "PW", "30", "12", "01/15/26", str(minutes * 60), str(minutes), "GR"]
    with open(os.path.join(drop, "DOOR.SYS"), "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))


def wakeups(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def month_marker(name, day):
    """Toolshac.log: the month's name as text[255], the day, a reserved word."""
    raw = name.encode()
    return (bytes([len(raw)]) + raw.ljust(255, b"\0") + day.to_bytes(2, "little") +
            b"\0\0")


def last_month_name(today):
    """The month before `today`'s: a marker naming it starts the month end
    (one naming no month is a damaged file the door refuses)."""
    return (today.replace(day=1) - datetime.timedelta(days=1)).strftime("%B")


def cpu_ns(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[0])


class Line:
    """A program on the far end of a socketpair or a pty, and what it sent."""

    def __init__(self, argv, cwd=None, wire="socket", raw=False):
        if wire == "socket":
            ours, theirs = socket.socketpair()
            self.fd = ours.detach()
            far = theirs.detach()
        else:
            self.fd, far = pty.openpty()
            if raw:
                tty.setraw(far)
        self.started = time.monotonic()
        self.proc = subprocess.Popen(argv, cwd=cwd, stdin=far, stdout=far,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(far)
        self.pid = self.proc.pid
        self.seen = bytearray()
        self.closed = False

    def read(self, timeout):
        """Reads what is there within `timeout`; False once the line is closed."""
        if self.closed:
            return False
        r, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not r:
            return True
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return False
        self.seen += data
        return True

    def expect(self, marker, since=0, limit=60.0, on_read=None):
        """Reads until `marker` appears after offset `since`; the time it did.
        `on_read` is called after every read."""
        end = time.monotonic() + limit
        look = since
        while True:
            if self.seen.find(marker, look) >= 0:
                return time.monotonic()
            look = max(since, len(self.seen) - len(marker))
            if time.monotonic() > end or not self.read(end - time.monotonic()):
                raise SystemExit(f"did not see {marker!r} (pid {self.pid})")
            if on_read:
                on_read()

    def quiet(self, seconds=0.3, limit=10.0):
        """Reads until the line has been quiet for `seconds`."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            n = len(self.seen)
            if not self.read(seconds) or len(self.seen) == n:
                return

    def send(self, data):
        os.write(self.fd, data)

    def stop(self):
        if self.proc.poll() is None:
            os.kill(self.pid, signal.SIGTERM)
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.kill(self.pid, signal.SIGKILL)
            self.proc.wait()
        os.close(self.fd)


class Bench:
    def __init__(self, args):
        self.toolshac = os.path.abspath(args.toolshac)
        self.plain = os.path.abspath(args.plain)
        self.args = args
        self.root = tempfile.mkdtemp(prefix="toolshac-callerbench-")
        self.nodes = 0
        self.rows = []  # (goal, figure, yardstick, ratio, goal text, met)

    def door(self, where, wire="socket", name=None):
        self.nodes += 1
        node = self.nodes % 250 + 1
        drop = os.path.join(where, f"drop{self.nodes}")
        door_sys(drop, name or f"BENCH CALLER {self.nodes}")
        return Line([self.toolshac, "Toolshac.cfg", f"/N:{node}", f"/P:{drop}/", "/S"],
                    cwd=where, wire=wire)

    def to_menu(self, line):
        line.expect(b"Press Any Key")
        line.quiet()
        mark = len(line.seen)
        line.send(b" ")
        line.expect(b"M A I N", mark)
        line.quiet()

    def row(self, goal, figure, yardstick, ratio, goal_text, met):
        self.rows.append((goal, figure, yardstick, ratio, goal_text, met))

    # ---- standings ----

    def note(self, text):
        if self.args.verbose:
            print(f"  [{time.strftime('%H:%M:%S')}] {text}", file=sys.stderr, flush=True)

    def timed(self, line, keys, marker, answers=b"", prompt=b"Y/N"):
        """Sends `keys` and then `answers`, one per `prompt`, kept well ahead of
        the prompts (at most AHEAD unanswered keys: the door's input ring
        holds 2,048); seconds until `marker` arrives, and the bytes."""
        line.quiet(0.2)
        mark = len(line.seen)
        state = {"sent": min(len(answers), AHEAD), "prompts": 0, "scanned": mark}

        def top_up():
            at = max(state["scanned"] - len(prompt) + 1, mark)
            state["prompts"] += line.seen.count(prompt, at)
            state["scanned"] = len(line.seen)
            # In chunks of half the lead: a socket queues every small write
            # as a buffer of its own, and a reader taking one key at a time
            # would soon leave no room for more.
            want = min(len(answers), state["prompts"] + AHEAD)
            if want - state["sent"] >= AHEAD // 2 or want == len(answers) > state["sent"]:
                line.send(answers[state["sent"]:want])
                state["sent"] = want

        self.note(f"pid {line.pid}: {keys[:8]!r} + {len(answers)} answers, until {marker!r}")
        c0 = cpu_ns(line.pid)
        t0 = time.monotonic()
        line.send(keys + answers[:state["sent"]])
        t1 = line.expect(marker, mark, limit=900.0, on_read=top_up)
        c1 = cpu_ns(line.pid)
        return t1 - t0, len(line.seen) - mark, (c1 - c0) / 1e9

    def timed_screen(self, line, keys, answers):
        """A standings screen from the menu and back to the menu."""
        mark = len(line.seen)
        figure = self.timed(line, keys, b"Press Any Key", answers)
        line.expect(b"M A I N", mark)
        return figure

    def plain_run(self, where, mode, keys, marker, day, answers=b""):
        extra = ["TOOLSHAC.ASC", "TOOLSHAC.ANS"] if mode == "bulletins" else []
        line = Line([self.plain, mode, "Toolshac.Dat", str(day), *extra], cwd=where)
        time.sleep(0.05)  # started and waiting for its first key
        figure = self.timed(line, keys, marker, answers)
        line.stop()
        return figure

    def standings(self):
        today = datetime.date.today().day
        reps = self.args.repeats
        for players in self.args.players:
            where = door_dir(self.root, f"standings{players}")
            subprocess.run([self.plain, "make-roster", os.path.join(where, "Toolshac.Dat"),
                            str(players), str(today)], check=True)
            roster = os.path.join(where, "Toolshac.Dat")

            # Every More prompt answered, then the key at "Press Any Key" (each
            # game of the bulletins' runs may add a record).
            def answers(per_page):
                return b"y" * ((os.path.getsize(roster) // 318 - 1) // per_page) + b"x"

            daily_keys = b"4" + str(today).encode() + b"\r"
            figures = {"score card": [], "daily scores": [], "bulletins": []}
            plain = {"score card": [], "daily scores": [], "bulletins": []}
            # Door and plain program turn about, so that both see the same
            # load of the shared machine.
            line = self.door(where)
            self.to_menu(line)
            for _ in range(reps):
                figures["score card"].append(self.timed_screen(line, b"2", answers(11)))
                plain["score card"].append(
                    self.plain_run(where, "card", b"2", b"Press Any Key", today, answers(11)))
                figures["daily scores"].append(self.timed_screen(line, daily_keys, answers(15)))
                plain["daily scores"].append(
                    self.plain_run(where, "daily", b"4", b"Press Any Key", today, answers(15)))
            for visit in range(reps):
                if visit > 0:
                    line = self.door(where)
                    self.to_menu(line)
                figures["bulletins"].append(self.game_then_bulletins(line))
                line.stop()
                plain["bulletins"].append(
                    self.plain_run(where, "bulletins", b"n", b"Returning To", today))
            for screen in ("score card", "daily scores", "bulletins"):
                goal = players >= 100000
                for what, at, limit in (("wall s", 0, 3.0), ("CPU s", 2, 1.5)):
                    if screen == "bulletins" and at == 2:
                        continue  # the door's figure would hold the whole game
                    door_s = [f[at] for f in figures[screen]]
                    plain_s = [f[at] for f in plain[screen]]
                    # Each door run against the plain run of the same turn.
                    ratios = sorted(d / p if p > 0 else float("inf")
                                    for d, p in zip(door_s, plain_s))
                    ratio = statistics.median(ratios)
                    spread = "/".join(f"{r:.2f}" for r in ratios)
                    self.row(f"{screen}, {players:,} players, {what} (bytes "
                             f"{figures[screen][0][1]:,} / plain {plain[screen][0][1]:,})",
                             f"{statistics.median(door_s):.3f} ({min(door_s):.3f}-{max(door_s):.3f})",
                             f"{statistics.median(plain_s):.3f} ({min(plain_s):.3f}-{max(plain_s):.3f})",
                             f"{ratio:.2f}x ({spread})",
                             f"<= {limit}x plain" if goal else "-",
                             ("yes" if ratio <= limit else "NO") if goal else "-")
            shutil.rmtree(where, ignore_errors=True)

    def game_then_bulletins(self, line):
        """From the menu: play, quit the hand and the game, decline any extra
        day, then time the "N" to "View Score Card" until "Returning To"."""
        mark = len(line.seen)
        line.send(b"1")
        line.expect(b"uit", mark)
        line.quiet()
        answered = set()
        for _ in range(20):
            fresh = bytes(line.seen[mark:])
            if b"View Score Card" in fresh:
                return self.timed(line, b"n", b"Returning To")
            mark2 = len(line.seen)
            if b"Play An Extra Day?" in fresh and "extra" not in answered:
                answered.add("extra")
                line.send(b"N")
            elif b"ontinue This Hand" in fresh and "hand" not in answered:
                answered.add("hand")
                line.send(b"Q")
            elif "quit" not in answered:
                answered.add("quit")
                line.send(b"Q")
            line.read(1.0)
            line.quiet()
            if len(line.seen) == mark2:
                line.read(1.0)
        raise SystemExit("did not reach the game-over prompt")

    # ---- monthly maintenance ----

    def start_to_menu(self, where):
        """A start to the main menu: the door's CPU seconds and peak KiB there."""
        line = self.door(where)
        self.to_menu(line)
        cpu = cpu_ns(line.pid) / 1e9
        peak = peak_kib(line.pid)
        line.stop()
        return cpu, peak

    def month(self):
        today = datetime.date.today()
        for players in self.args.month_players:
            where = door_dir(self.root, f"month{players}")
            roster = os.path.join(where, "Toolshac.Dat")
            kept = os.path.join(self.root, f"roster{players}")
            subprocess.run([self.plain, "make-roster", kept, str(players), str(today.day)],
                           check=True)
            plain_dir = os.path.join(self.root, f"plainmonth{players}")
            os.makedirs(plain_dir, exist_ok=True)
            runs = []
            for _ in range(self.args.repeats):
                # The same start with the month already current, then in a
                # new month; then the plain program on the same roster.
                shutil.copyfile(kept, roster)
                with open(os.path.join(where, "Toolshac.log"), "wb") as f:
                    f.write(month_marker(today.strftime("%B"), today.day))
                base_cpu, base_peak = self.start_to_menu(where)
                shutil.copyfile(kept, roster)
                with open(os.path.join(where, "Toolshac.log"), "wb") as f:
                    f.write(month_marker(last_month_name(today), 1))
                cpu, peak = self.start_to_menu(where)
                if os.path.getsize(roster) != 0:
                    raise SystemExit("the month end left the roster")
                shutil.copyfile(kept, os.path.join(plain_dir, "Toolshac.Dat"))
                proc = subprocess.Popen([self.plain, "month-end", "Toolshac.Dat"], cwd=plain_dir)
                _, status, usage = os.wait4(proc.pid, 0)
                if status != 0:
                    raise SystemExit("plain month end failed")
                plain_cpu = usage.ru_utime + usage.ru_stime
                # Its peak memory from a second run under time(1): a child of
                # this Python process would count the interpreter it forked from.
                shutil.copyfile(kept, os.path.join(plain_dir, "Toolshac.Dat"))
                report = os.path.join(self.root, "plain-peak")
                subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, self.plain,
                                "month-end", "Toolshac.Dat"], cwd=plain_dir, check=True)
                with open(report) as f:
                    plain_peak = int(f.read().split()[-1])
                runs.append((cpu - base_cpu, plain_cpu, peak, base_peak, plain_peak))
            extra = [r[0] for r in runs]
            plain_cpu = [r[1] for r in runs]
            ratios = sorted(a / b if b > 0 else float("inf") for a, b, *_ in runs)
            ratio = statistics.median(ratios)
            self.row(f"monthly maintenance, {players:,} players, CPU s over a start without it",
                     f"{statistics.median(extra):.3f} ({min(extra):.3f}-{max(extra):.3f})",
                     f"{statistics.median(plain_cpu):.3f} ({min(plain_cpu):.3f}-"
                     f"{max(plain_cpu):.3f}) (plain month end)",
                     f"{ratio:.2f}x ({'/'.join(f'{r:.2f}' for r in ratios)})", "<= 1.5x plain",
                     "yes" if ratio <= 1.5 else "NO")
            peaks = sorted(r[2] / r[4] for r in runs)
            self.row(f"monthly maintenance, {players:,} players, peak memory KiB",
                     f"{statistics.median(r[2] for r in runs):.0f} (start without it "
                     f"{statistics.median(r[3] for r in runs):.0f})",
                     f"{statistics.median(r[4] for r in runs):.0f} (plain month end)",
                     f"{statistics.median(peaks):.2f}x", "<= 1.5x plain",
                     "yes" if statistics.median(peaks) <= 1.5 else "NO")
            shutil.rmtree(where, ignore_errors=True)
            shutil.rmtree(plain_dir, ignore_errors=True)
            os.remove(kept)

    # ---- idle ----

    def cats(self, count):
        return [Line(["cat"], wire="pty", raw=True) for _ in range(count)]

    def idle_rows(self, what, doors, cats, seconds, per_door_goals):
        pids = [d.pid for d in doors] + [c.pid for c in cats]
        lines = doors + cats
        before = {p: (wakeups(p), cpu_ns(p)) for p in pids}
        t0 = time.monotonic()
        while time.monotonic() - t0 < seconds:
            for line in lines:
                line.read(0.0)
            time.sleep(0.2)
        wall = time.monotonic() - t0
        after = {p: (wakeups(p), cpu_ns(p)) for p in pids}

        def total(group):
            w = sum(after[x.pid][0] - before[x.pid][0] for x in group) / wall
            c = sum(after[x.pid][1] - before[x.pid][1] for x in group) / 1e9 / wall * 100.0
            return w, c

        dw, dc = total(doors)
        cw, cc = total(cats)
        n = len(doors)

        def ratio(a, b):
            return f"{a / b:.0f}x" if b > 0 else ("= (both 0)" if a == 0 else "cat 0")

        if per_door_goals:
            self.row(f"idle wake-ups/s, {what}", f"{dw:.2f}", f"{cw:.2f} (cat)", ratio(dw, cw),
                     "<= 1/s", "yes" if dw <= 1.0 else "NO")
            self.row(f"idle CPU % of a core, {what}", f"{dc:.4f}", f"{cc:.4f} (cat)",
                     ratio(dc, cc), "< 0.01%", "yes" if dc < 0.01 else "NO")
        else:
            self.row(f"idle wake-ups/s, {what} together", f"{dw:.1f}", f"{cw:.1f} ({n} cats)",
                     ratio(dw, cw), f"<= {n}/s", "yes" if dw <= n else "NO")
            self.row(f"idle CPU % of a core, {what} together", f"{dc:.3f}",
                     f"{cc:.3f} ({n} cats)", ratio(dc, cc), "< 0.5%", "yes" if dc < 0.5 else "NO")

    def idle(self):
        seconds = self.args.seconds
        settle = min(1.0, seconds)  # quiet time before a window
        where = door_dir(self.root, "idle")
        door = self.door(where)
        cat = self.cats(1)
        door.expect(b"Press Any Key")
        door.quiet(settle)
        self.idle_rows("one door at the title", [door], cat, seconds, True)
        mark = len(door.seen)
        door.send(b" ")
        door.expect(b"M A I N", mark)
        door.quiet(settle)
        self.idle_rows("one door at the menu", [door], cat, seconds, True)
        mark = len(door.seen)
        door.send(b"1")
        door.expect(b"uit", mark)
        door.quiet(settle)
        self.idle_rows("one door at the board", [door], cat, seconds, True)
        door.stop()
        for c in cat:
            c.stop()

        many = [self.door(where) for _ in range(self.args.doors)]
        for d in many:
            d.expect(b"Press Any Key")
        for d in many:
            d.quiet(0.1)
            mark = len(d.seen)
            d.send(b" ")
            d.expect(b"M A I N", mark)
        for d in many:
            d.quiet(settle / 2)
        cats = self.cats(len(many))
        time.sleep(settle / 2)
        self.idle_rows(f"{len(many)} doors at the menu", many, cats, seconds, False)
        for x in many + cats:
            x.stop()

    # ---- silent start ----

    def start(self):
        where = door_dir(self.root, "start")
        times, cpus = [], []
        for _ in range(self.args.starts):
            door = self.door(where)
            t = door.expect(b"Press Any Key") - door.started
            cpus.append(cpu_ns(door.pid) / 1e6)
            times.append(t)
            door.stop()
        cat_cpu = []
        for _ in range(self.args.starts):
            cat = Line(["cat"], wire="socket")
            time.sleep(0.2)
            cat_cpu.append(cpu_ns(cat.pid) / 1e6)
            cat.stop()
        t_med, c_med, cat_med = (statistics.median(x) for x in (times, cpus, cat_cpu))
        self.row("silent start, exec to title (s)",
                 f"{t_med:.3f} ({min(times):.3f}-{max(times):.3f})",
                 f"{PROBE_WAITS:.3f} (probe waits)", f"{t_med / PROBE_WAITS:.2f}x", "<= 1.6 s",
                 "yes" if t_med <= 1.6 else "NO")
        self.row("silent start, CPU to title (ms)",
                 f"{c_med:.2f} ({min(cpus):.2f}-{max(cpus):.2f})",
                 f"{cat_med:.2f} (cat exec)", f"{c_med / cat_med:.1f}x" if cat_med else "-",
                 "< 5 ms", "yes" if c_med < 5.0 else "NO")

    # ---- keystroke to echo ----

    def echo(self):
        where = door_dir(self.root, "echo")
        door = self.door(where, wire="pty")
        self.to_menu(door)
        mark = len(door.seen)
        door.send(b"4")
        door.expect(b"Enter Day Number", mark)
        door.quiet(0.5)
        cat = Line(["cat"], wire="pty", raw=True)
        time.sleep(0.2)
        door_lat, cat_lat = [], []
        keys = self.args.keys
        block = 50
        for start in range(0, keys, block):
            for i in range(start, min(keys, start + block)):
                # "1" echoes one byte, a backspace three ("\b \b").
                key, want = (b"1", 1) if i % 2 == 0 else (b"\x08", 3)
                door_lat.append(self.one_echo(door, key, want))
            for i in range(start, min(keys, start + block)):
                cat_lat.append(self.one_echo(cat, b"1", 1))
        door.stop()
        cat.stop()
        d, c = statistics.median(door_lat), statistics.median(cat_lat)
        self.row(f"keystroke to echo over a pty, median of {keys} (ms)", f"{d:.3f}",
                 f"{c:.3f} (cat, raw pty)", f"{d / c:.2f}x", "<= 1.5x cat",
                 "yes" if d <= 1.5 * c else "NO")

    def one_echo(self, line, key, want):
        t0 = time.perf_counter()
        os.write(line.fd, key)
        got = 0
        while got < want:
            r, _, _ = select.select([line.fd], [], [], 5.0)
            if not r:
                raise SystemExit(f"no echo from pid {line.pid}")
            got += len(os.read(line.fd, 64))
        return (time.perf_counter() - t0) * 1000.0

    def report(self):
        head = ("figure", "measured", "yardstick", "ratio", "goal", "met")
        widths = [max(len(str(r[i])) for r in self.rows + [head]) for i in range(6)]
        print("| " + " | ".join(h.ljust(w) for h, w in zip(head, widths)) + " |")
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
        for r in self.rows:
            print("| " + " | ".join(str(v).ljust(w) for v, w in zip(r, widths)) + " |")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("toolshac")
    p.add_argument("plain")
    p.add_argument("--players", default="10000,100000")
    p.add_argument("--seconds", type=float, default=10.0)
    p.add_argument("--doors", type=int, default=32)
    p.add_argument("--keys", type=int, default=1000)
    p.add_argument("--starts", type=int, default=3)
    p.add_argument("--repeats", type=int, default=3)
    p.add_argument("--month-players", default="100000,1000000")
    p.add_argument("--only", default="standings,month,idle,start,echo")
    p.add_argument("--verbose", action="store_true", help="progress notes on stderr")
    args = p.parse_args()
    args.players = [int(x) for x in args.players.split(",") if x]
    args.month_players = [int(x) for x in args.month_players.split(",") if x]
    bench = Bench(args)
    try:
        parts = args.only.split(",")
        for part in ("start", "echo", "idle", "standings", "month"):
            if part in parts:
                getattr(bench, part)()
                sys.stdout.flush()
    finally:
        shutil.rmtree(bench.root, ignore_errors=True)
    bench.report()


main()
