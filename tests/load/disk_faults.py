#!/usr/bin/env python3
"""Disk faults: the door's directory on a small tmpfs that is full, or
remounted read-only, before start-up or in the middle of a visit.  Every
write that fails must end the door with the run-time error report of its
number ("Runtime error 101" for a failed write, 5 for access denied) as the
exit code, and leave every data file byte for byte as it was, with no
temporary file behind.  A maintenance that failed for want of space leaves
its lock, which the next node takes over once there is room again.

Needs root (mount).  usage: disk_faults.py TOOLSHAC TOOLSHAC_CHECK
"""
import datetime
import errno
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import nodes  # noqa: E402

TODAY = datetime.date.today()
MONTH = nodes.MONTHS[TODAY.month - 1]
LAST_MONTH = nodes.MONTHS[(TODAY.month - 2) % 12]
DATA_FILES = ("Toolshac.Dat", "Toolshac.Cmp", "Toolshac.log", "TOOLSHAC.ANS", "TOOLSHAC.ASC")


class DoorOnTmpfs:
    """A door directory on its own tmpfs of `size` bytes."""

    def __init__(self, root, name, size="256k"):
        self.dir = os.path.join(root, name)
        os.makedirs(self.dir)
        # mode 0755: a tmpfs is 1777 by default, and the door's warning about a
        # directory every user may write would take the blocks a case leaves.
        subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", self.dir],
                       check=True)
        self.drops = os.path.join(root, name + "-drops")  # off the tmpfs: DOOR.SYS must be written

    def close(self):
        subprocess.run(["umount", self.dir], check=False)

    def fill(self, leave_blocks=0):
        """Fills the file system, then gives `leave_blocks` blocks back."""
        filler = os.path.join(self.dir, "filler")
        block = os.statvfs(self.dir).f_bsize
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while True:
                os.write(fd, b"\0" * block)
        except OSError as e:
            if e.errno != errno.ENOSPC:
                raise
        finally:
            os.close(fd)
        size = os.path.getsize(filler)
        os.truncate(filler, max(0, size - leave_blocks * block))
        return os.statvfs(self.dir).f_bavail

    def remount_read_only(self):
        subprocess.run(["mount", "-o", "remount,ro", self.dir], check=True)

    def remount_read_write(self):
        subprocess.run(["mount", "-o", "remount,rw", self.dir], check=True)

    def files(self):
        out = {}
        for name in DATA_FILES + ("Toolshac",):
            path = os.path.join(self.dir, name)
            out[name] = open(path, "rb").read() if os.path.exists(path) else None
        return out

    def temporaries(self):
        return [n for n in os.listdir(self.dir) if ".tmp" in n]


def door_files(path, marker_month=MONTH, marker_day=None):
    """Config, a roster of three players, a champion file and a marker."""
    nodes.make_door_dir(path)
    nodes.write_roster(path, [("AL ONE", 5000), ("BO TWO", 12000), ("CY THREE", 700)])
    nodes.write_champion_file(path, {TODAY.day: ("BO TWO", 12000, "12,000")},
                              ("OLD WINNER", 9900, "9,900"), ("BO TWO", 12000, "12,000"))
    nodes.write_month_marker(path, marker_month, TODAY.day if marker_day is None else marker_day)


class Result:
    def __init__(self, code, stderr, visit):
        self.code = code
        self.stderr = stderr
        self.visit = visit


def visit(door, name, node=1, during=None):
    """One caller's visit to game over; `during` runs once the board is up."""
    err = tempfile.TemporaryFile()
    v = nodes.Visit(BINARY, door.dir, node, name, random.Random(node), moves=(0, 2),
                    drop=os.path.join(door.drops, f"drop{node}"), stderr=err)
    if during:
        react = v.react

        def react_once():
            if b"Cards Left" in v.fresh and during[0]:
                during.pop()()
            return react()
        v.react = react_once
        during = [during]
    code = v.run(limit=60.0)
    err.seek(0)
    return Result(code, err.read().decode("cp437"), v)


failures = []


def expect(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (f": {detail}" if detail and not ok else ""))
    if not ok:
        failures.append(what)


def expect_runtime_error(case, result, number):
    expect(f"{case}: exit code {number}", result.code == number, f"exit code {result.code}")
    expect(f"{case}: \"Runtime error {number}\" reported", f"Runtime error {number}" in result.stderr,
           repr(result.stderr[-200:]))


def expect_files_kept(case, door, before, lock_expected=False):
    after = door.files()
    for name in DATA_FILES:
        expect(f"{case}: {name} as it was", after[name] == before[name],
               f"{len(before[name] or b'')} bytes before, {len(after[name] or b'')} after")
    expect(f"{case}: no temporary file left", not door.temporaries(), " ".join(door.temporaries()))
    if not lock_expected:
        expect(f"{case}: no lock file", after["Toolshac"] is None)


def run_case(root, name, setup, act):
    door = DoorOnTmpfs(root, name)
    try:
        setup(door)
        act(door)
    finally:
        door.close()


def full_at_the_quit(door):
    door_files(door.dir)
    before = door.files()
    door.fill()
    r = visit(door, "NEW PLAYER")
    expect_runtime_error("disk full at the quit (new player)", r, 101)
    expect("disk full at the quit: the door got to the game", b"Cards Left" in r.visit.seen)
    expect_files_kept("disk full at the quit", door, before)


def full_at_the_quit_known_player(door):
    door_files(door.dir)
    before = door.files()
    door.fill()
    r = visit(door, "AL ONE")
    expect_runtime_error("disk full at the quit (known player)", r, 101)
    expect_files_kept("disk full at the quit (known player)", door, before)


def full_on_a_new_day(door):
    door_files(door.dir, marker_day=TODAY.day % 28 + 1)
    before = door.files()
    door.fill()
    r = visit(door, "NEW PLAYER")
    expect_runtime_error("disk full on a new day's first start", r, 101)
    expect("disk full on a new day: no menu shown", b"M A I N" not in r.visit.seen)
    expect_files_kept("disk full on a new day", door, before)


def full_in_the_maintenance(door):
    door_files(door.dir, marker_month=LAST_MONTH, marker_day=28)
    before = door.files()
    free = door.fill(leave_blocks=1)  # room for the lock, none for the champion file
    r = visit(door, "NEW PLAYER")
    expect_runtime_error(f"disk full in the maintenance ({free} block free)", r, 101)
    expect_files_kept("disk full in the maintenance", door, before, lock_expected=True)
    expect("disk full in the maintenance: its lock stays behind", door.files()["Toolshac"] is not None)
    # Room again: the next node takes the dead node's lock over and closes the month.
    os.unlink(os.path.join(door.dir, "filler"))
    r = visit(door, "NEXT PLAYER", node=2)
    expect("after room is made: the next node plays a whole game",
           r.code == 0 and r.visit.game_over, f"exit code {r.code}")
    check = subprocess.run([CHECK, door.dir], capture_output=True, text=True)
    cmp = door.files()["Toolshac.Cmp"]
    expect("after room is made: last month's winner named", b"\x06BO TWO" in cmp[8742:8749],
           repr(cmp[8742:8760]))
    expect("after room is made: files consistent", check.returncode == 0, check.stdout.strip())
    expect("after room is made: no lock file", door.files()["Toolshac"] is None)


def full_at_the_maintenance_lock(door):
    door_files(door.dir, marker_month=LAST_MONTH, marker_day=28)
    before = door.files()
    door.fill()  # not even room for the lock's content
    r = visit(door, "NEW PLAYER")
    expect_runtime_error("disk full at the maintenance lock", r, 101)
    expect_files_kept("disk full at the maintenance lock", door, before)
    os.unlink(os.path.join(door.dir, "filler"))
    r = visit(door, "NEXT PLAYER", node=2)
    expect("after room is made: the next node does not wait at a lock",
           r.code == 0 and r.visit.game_over and b"another node" not in r.visit.seen,
           f"exit code {r.code}")


def read_only_at_start(door):
    door_files(door.dir)
    before = door.files()
    door.remount_read_only()
    r = visit(door, "NEW PLAYER")
    door.remount_read_write()
    expect_runtime_error("read-only door directory at start-up", r, 5)
    expect_files_kept("read-only door directory at start-up", door, before)


def read_only_during_play(door):
    door_files(door.dir)
    before = door.files()
    r = visit(door, "AL ONE", during=door.remount_read_only)
    door.remount_read_write()
    expect_runtime_error("door directory made read-only during play", r, 5)
    expect("read-only during play: the door got to the game", b"Cards Left" in r.visit.seen)
    expect_files_kept("read-only during play", door, before)


def read_only_in_a_new_month(door):
    door_files(door.dir, marker_month=LAST_MONTH, marker_day=28)
    before = door.files()
    door.remount_read_only()
    r = visit(door, "NEW PLAYER")
    door.remount_read_write()
    expect_runtime_error("read-only door directory in a new month", r, 5)
    expect_files_kept("read-only door directory in a new month", door, before)


CASES = [full_at_the_quit, full_at_the_quit_known_player, full_on_a_new_day,
         full_at_the_maintenance_lock, full_in_the_maintenance, read_only_at_start, read_only_during_play,
         read_only_in_a_new_month]


def main():
    global BINARY, CHECK
    BINARY, CHECK = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.geteuid() != 0:
        print("SKIP: disk faults need root (mount -t tmpfs, remount read-only)")
        return 0
    root = tempfile.mkdtemp(prefix="toolshac-disk-")
    started = time.monotonic()
    try:
        for case in CASES:
            run_case(root, case.__name__, lambda door: None, case)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print(f"disk faults: {len(CASES)} cases in {time.monotonic() - started:.0f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
