#!/usr/bin/env python3
"""Real door processes as scripted callers, for the load and fault scripts.

Each caller runs Toolshac with its own node number and DOOR.SYS, the caller
on a socketpair handed over as standard input/output (/S), and plays: title,
menu choice 1, a few moves, quit, no make-up day, no score card, game over.
"""
import os
import random
import select
import signal
import socket
import struct
import subprocess
import time

CONFIG = ("5\r\n5\r\nTOOLSHAC.ANS\r\nTOOLSHAC.ASC\r\nSYSOPFIRST Tavo\r\nSYSOPLAST Ren\r\n"
          "Load Test BBS\r\nBBSTYPE DOORSYS\r\nSTATUS ON\r\n")


MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]


def _text(value, capacity):
    data = value.encode("cp437")[:capacity]
    return bytes([len(data)]) + data + bytes(capacity - len(data))


def player_record(name, month_score, day=1):
    """A roster record (318 bytes) of a player who played on `day`."""
    days = b""
    for d in range(1, 32):
        started = d == day
        days += struct.pack("<?ihh", started, month_score if started else 0, 2 if started else 1, 0)
    return (struct.pack("<h", 1) + days + _text(name.upper(), 20) +
            struct.pack("<iiihh", month_score, 0, 0, 0, day))


def write_roster(path, players):
    """Writes Toolshac.Dat from (name, month_score) pairs."""
    with open(os.path.join(path, "Toolshac.Dat"), "wb") as f:
        for name, score in players:
            f.write(player_record(name, score))


def write_champion_file(path, days=(), last_month=("Nobody", 0, "0"), record=("Nobody", 0, "0")):
    """Writes Toolshac.Cmp: `days` maps a day (1-31) to (name, score, text);
    the other days are "Nobody Yet"."""
    days = dict(days)
    data = b""
    for d in range(1, 32):
        name, score, text = days.get(d, ("Nobody Yet", 0, "0"))
        data += _text(name, 21) + struct.pack("<i", score) + _text(text, 255)
    for name, score, text in (last_month, record):
        data += _text(name, 255) + _text(text, 255) + struct.pack("<i", score)
    with open(os.path.join(path, "Toolshac.Cmp"), "wb") as f:
        f.write(data)


def write_month_marker(path, month_name, day=1):
    with open(os.path.join(path, "Toolshac.log"), "wb") as f:
        f.write(_text(month_name, 255) + struct.pack("<hh", day, 0))


def make_door_dir(path):
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, "Toolshac.cfg"), "w", newline="") as f:
        f.write(CONFIG)


def write_door_sys(drop_dir, name, minutes=60):
    os.makedirs(drop_dir, exist_ok=True)
    lines = ["COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", name, "Testville",
             "555", "555", "PW", "30", "12", "01/15/26", str(minutes * 60), str(minutes), "GR"]
    with open(os.path.join(drop_dir, "DOOR.SYS"), "w", newline="") as f:
        f.write("".join(l + "\r\n" for l in lines))


class Visit:
    """One caller's visit: a door process and the scripted caller."""

    def __init__(self, binary, door_dir, node, name, rng, moves=(5, 30), prefix=(), drop=None,
                 stderr=subprocess.DEVNULL):
        self.rng = rng
        self.moves = rng.randint(*moves)
        drop = drop or os.path.join(door_dir, f"drop{node}")
        write_door_sys(drop, name)
        ours, theirs = socket.socketpair()
        self.sock = ours
        self.proc = subprocess.Popen(
            [*prefix, binary, "Toolshac.cfg", f"/N:{node}", f"/P:{drop}/", "/S"],
            cwd=door_dir, stdin=theirs, stdout=theirs, stderr=stderr)
        theirs.close()
        self.seen = b""      # everything the door sent
        self.fresh = b""     # what it sent since our last key
        self.game_over = False
        self.closed = False

    def pid(self):
        return self.proc.pid

    def read(self, timeout):
        if self.closed:
            return False
        r, _, _ = select.select([self.sock], [], [], timeout)
        if not r:
            return True
        try:
            data = self.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return False
        self.seen += data
        self.fresh += data
        return True

    def send(self, keys, event=None):
        self.fresh = b""
        try:
            self.sock.send(keys)
        except OSError:
            self.closed = True
        if event:
            self.on_event(event)

    def on_event(self, event):
        """Called after the keys of a step of the visit were sent: "title"
        (the key at the title, after which start-up opens the data files),
        "quit" (the Q that records the game) and "game-over" (the N after
        which the bulletins are written)."""

    def react(self):
        """Answers what the door shows; False when nothing was recognised."""
        f = self.fresh
        if b"Play An Extra Day?" in f:
            self.send(b"N")
        elif b"GAME  OVER" in f:
            self.game_over = True
            self.send(b"N", "game-over")
        elif b"ontinue This Hand" in f:
            self.send(b"Q", "quit")
        elif b"Cards Left" in f or (b"\x1b[" in f and self.moves_started):
            if self.moves > 0:
                self.moves -= 1
                self.send(self.rng.choice([b"\r", b"\r", b"2", b"4", b" "]))
            else:
                self.send(b"Q")
        elif b"M A I N" in f:
            self.send(b"1")
            self.moves_started = True
        elif b"Press Any Key" in f:
            self.send(b" ", None if self.moves_started else "title")
        else:
            return False
        return True

    moves_started = False

    def run(self, limit=60.0):
        """Plays until the door ends; returns its exit code (None: stuck)."""
        end = time.monotonic() + limit
        quiet_since = time.monotonic()
        while time.monotonic() < end:
            if not self.read(0.05):
                break
            if self.fresh and self.react():
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since > 2.0:
                # Nothing new for a while: nudge with a harmless key.
                self.send(b"Q" if self.moves_started else b" ")
                quiet_since = time.monotonic()
        try:
            return self.proc.wait(timeout=max(1.0, end - time.monotonic()))
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            return None
        finally:
            self.sock.close()

    def kill(self, sig=signal.SIGKILL):
        try:
            os.kill(self.proc.pid, sig)
        except ProcessLookupError:
            pass
