#!/usr/bin/env python3
"""Replays fixed calls through the built door and compares what comes out
with recordings kept in tests/fixtures/stream_guard/ (gzip), byte for byte:

- card: a caller on a socketpair (/S) opens the Score Card of a roster of
  5,000 players, every More answer typed ahead, then the Daily Scores of
  day 1 the same way, then leaves; the whole stream he receives;
- month: the first start in a new month on a roster of 5,000 players, and
  on the same roster with its top total given to a second player; the
  champion file, the roster and the month marker it leaves, and whether the
  lock file is left.

The date is fixed with libfaketime (the monotonic clock left alone).

usage: stream_guard.py TOOLSHAC MAKE_ROSTER FIXTURES [--record]
"""
import gzip
import os
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

PLAYERS = 5000
DATE = "2026-12-01 10:00:00"
CONFIG = ("5\r\n5\r\nTOOLSHAC.ANS\r\nTOOLSHAC.ASC\r\nSYSOPFIRST Tavo\r\nSYSOPLAST Ren\r\n"
          "Guard BBS\r\nBBSTYPE DOORSYS\r\nSTATUS ON\r\n")
# Answers kept ahead of the prompts, well inside the door's input ring.
AHEAD = 500
RECORD_SIZE = 318


def faketime_lib():
    for root in ("/usr/lib", "/usr/lib64"):
        if not os.path.isdir(root):
            continue
        for arch in sorted(os.listdir(root)):
            path = os.path.join(root, arch, "faketime", "libfaketime.so.1")
            if os.path.exists(path):
                return path
    return None


def door_dir(where, make_roster, marker=None):
    os.makedirs(where)
    with open(os.path.join(where, "Toolshac.cfg"), "w", newline="") as f:
        f.write(CONFIG)
    lines = ["COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "GUARD CALLER",
             "Testville", "555", "555", "PW", "30", "12", "01/15/26", "14400", "240", "GR"]
    with open(os.path.join(where, "DOOR.SYS"), "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    subprocess.run([make_roster, where, str(PLAYERS)] + ([marker] if marker else []),
                   check=True)


class Caller:
    """The door on the far end of a socketpair, and everything it sent."""

    def __init__(self, toolshac, where, lib):
        ours, theirs = socket.socketpair()
        self.fd = ours.detach()
        far = theirs.detach()
        env = dict(os.environ, LD_PRELOAD=lib, FAKETIME=f"@{DATE}",
                   FAKETIME_DONT_FAKE_MONOTONIC="1", ASAN_OPTIONS="verify_asan_link_order=0")
        self.proc = subprocess.Popen([toolshac, "Toolshac.cfg", "/N:1", f"/P:{where}/", "/S"],
                                     cwd=where, stdin=far, stdout=far, stderr=subprocess.DEVNULL,
                                     env=env, start_new_session=True)
        os.close(far)
        self.seen = bytearray()
        self.closed = False

    def read(self, timeout):
        if self.closed:
            return
        r, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not r:
            return
        try:
            data = os.read(self.fd, 1 << 16)
        except OSError:
            data = b""
        if not data:
            self.closed = True
        self.seen += data

    def expect(self, marker, since, on_read=None, limit=120.0):
        end = time.monotonic() + limit
        while self.seen.find(marker, since) < 0:
            if self.closed or time.monotonic() > end:
                raise SystemExit(f"stream guard: did not see {marker!r}")
            self.read(end - time.monotonic())
            if on_read:
                on_read()

    def quiet(self, seconds=0.3):
        while not self.closed:
            n = len(self.seen)
            self.read(seconds)
            if len(self.seen) == n:
                return

    def send(self, data):
        os.write(self.fd, data)

    def to_menu(self):
        """From the start past the title to the main menu."""
        self.expect(b"Press Any Key", 0)
        self.quiet()
        mark = len(self.seen)
        self.send(b" ")
        self.expect(b"M A I N", mark)
        self.quiet()

    def screen(self, keys, answers):
        """`keys`, then one answer per More prompt kept ahead of the prompts,
        and a key at "Press Any Key"; returns at the menu."""
        mark = len(self.seen)
        state = {"sent": min(len(answers), AHEAD), "scanned": mark}

        def top_up():
            prompts = self.seen.count(b"Y/N", mark)
            want = min(len(answers), prompts + AHEAD)
            if want - state["sent"] >= AHEAD // 2 or (want == len(answers) > state["sent"]):
                self.send(answers[state["sent"]:want])
                state["sent"] = want

        self.send(keys + answers[:state["sent"]])
        self.expect(b"Press Any Key", mark, top_up)
        self.expect(b"M A I N", mark, top_up)
        self.quiet()

    def finish(self):
        try:
            self.proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.kill(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
            raise SystemExit("stream guard: the door did not end")
        while not self.closed:
            self.read(1.0)
        os.close(self.fd)


def card_run(toolshac, make_roster, root, lib):
    where = os.path.join(root, "card")
    door_dir(where, make_roster)
    players = os.path.getsize(os.path.join(where, "Toolshac.Dat")) // RECORD_SIZE
    caller = Caller(toolshac, where, lib)
    caller.to_menu()
    caller.screen(b"2", b"y" * ((players - 1) // 11) + b"x")
    caller.screen(b"41\r", b"y" * ((players - 1) // 15) + b"x")
    caller.send(b"6")
    caller.finish()
    return {"card.stream": bytes(caller.seen)}


def tie_the_top(roster):
    """Gives one more record the roster's highest monthly total."""
    with open(roster, "r+b") as f:
        data = f.read()
        totals = [int.from_bytes(data[i + 302:i + 306], "little", signed=True)
                  for i in range(0, len(data), RECORD_SIZE)]
        f.seek(17 * RECORD_SIZE + 302)
        f.write(max(totals).to_bytes(4, "little", signed=True))


def month_run(toolshac, make_roster, root, lib, tied):
    name = "month-tied" if tied else "month"
    where = os.path.join(root, name)
    door_dir(where, make_roster, marker="November")
    if tied:
        tie_the_top(os.path.join(where, "Toolshac.Dat"))
    caller = Caller(toolshac, where, lib)
    caller.to_menu()
    caller.send(b"6")
    caller.finish()
    files = {}
    for file in ("Toolshac.Cmp", "Toolshac.Dat", "Toolshac.log"):
        with open(os.path.join(where, file), "rb") as f:
            files[f"{name}.{file}"] = f.read()
    files[f"{name}.lock-left"] = b"yes" if os.path.exists(os.path.join(where, "Toolshac")) else b"no"
    return files


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    toolshac, make_roster, fixtures = (os.path.abspath(a) for a in sys.argv[1:4])
    record = "--record" in sys.argv[4:]
    lib = faketime_lib()
    if lib is None:
        print("stream guard: libfaketime missing, skipped")
        return
    root = tempfile.mkdtemp(prefix="toolshac-streamguard-")
    try:
        got = card_run(toolshac, make_roster, root, lib)
        got.update(month_run(toolshac, make_roster, root, lib, tied=False))
        got.update(month_run(toolshac, make_roster, root, lib, tied=True))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    failed = []
    for name, data in sorted(got.items()):
        path = os.path.join(fixtures, name + ".gz")
        if record:
            os.makedirs(fixtures, exist_ok=True)
            with gzip.GzipFile(path, "wb", mtime=0) as f:
                f.write(data)
            print(f"recorded {name}: {len(data)} bytes")
            continue
        with gzip.open(path, "rb") as f:
            want = f.read()
        if data != want:
            at = first_difference(data, want)
            failed.append(f"{name}: {len(data)} bytes against {len(want)} recorded; first "
                          f"difference at byte {at}: got {data[max(0, at - 40):at + 40]!r}, "
                          f"recorded {want[max(0, at - 40):at + 40]!r}")
    for line in failed:
        print("FAIL: " + line, file=sys.stderr)
    if failed:
        sys.exit(1)
    if not record:
        print(f"stream guard: ok ({', '.join(f'{k} {len(v)} bytes' for k, v in sorted(got.items()))})")


main()
