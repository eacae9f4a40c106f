#!/usr/bin/env python3
"""Start-up to the title screen, and CPU use while the door waits there.

Runs Toolshac on a pseudo-terminal in a fresh copy of sample/, measures the
time until "Press Any Key" has been drawn (median of several starts), then
leaves one door waiting at the title for a while and reads its CPU time from
/proc.  Usage: bench/title_bench.py [path/to/Toolshac] [seconds]
"""
import os, pty, select, shutil, statistics, sys, tempfile, time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "Toolshac"))
idle_seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0


def start(door_dir):
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(door_dir)
        os.execv(binary, [binary, "TOOLSHAC.CFG"])
    return pid, fd


def read_until(fd, marker, limit=10.0):
    seen = b""
    end = time.monotonic() + limit
    while marker not in seen:
        r, _, _ = select.select([fd], [], [], max(0.0, end - time.monotonic()))
        if not r:
            raise SystemExit("timed out waiting for the title screen")
        seen += os.read(fd, 65536)
    return seen


def pass_logon_to_title(fd):
    # The sample setup is a local logon: Enter takes the sysop's name.
    read_until(fd, b"Please enter your name below")
    os.write(fd, b"\r")
    read_until(fd, b"Press Any Key")


def cpu_seconds(pid):
    # schedstat counts run time in ns; /proc/PID/stat's ticks overcharge a
    # process whose wake-ups line up with the timer tick.
    return int(open(f"/proc/{pid}/schedstat").read().split()[0]) / 1e9


def stop(pid, fd):
    os.write(fd, b" ")
    time.sleep(0.2)
    os.write(fd, b"6")
    os.waitpid(pid, 0)
    os.close(fd)


def main():
    door_dir = tempfile.mkdtemp(prefix="toolshac-bench-")
    shutil.copytree(os.path.join(root, "sample"), door_dir, dirs_exist_ok=True)
    times = []
    for _ in range(9):
        t0 = time.monotonic()
        pid, fd = start(door_dir)
        pass_logon_to_title(fd)
        times.append((time.monotonic() - t0) * 1000)
        stop(pid, fd)
    print(f"start-up to title screen: median {statistics.median(times):.1f} ms "
          f"(min {min(times):.1f}, max {max(times):.1f}, 9 starts)")

    pid, fd = start(door_dir)
    pass_logon_to_title(fd)
    before = cpu_seconds(pid)
    t0 = time.monotonic()
    end = t0 + idle_seconds
    while time.monotonic() < end:  # keep draining the pty so the door never blocks
        r, _, _ = select.select([fd], [], [], 0.5)
        if r:
            os.read(fd, 65536)
    used = cpu_seconds(pid) - before
    wall = time.monotonic() - t0
    print(f"CPU while waiting at the title for {wall:.1f} s: {used:.3f} s "
          f"= {100 * used / wall:.2f}% of one core")
    stop(pid, fd)
    shutil.rmtree(door_dir)


main()
