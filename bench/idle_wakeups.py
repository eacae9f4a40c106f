#!/usr/bin/env python3
"""Wake-ups and CPU of an idle door, the silent start, and keystroke echo.

A remote caller on a pty (/S, DOOR.SYS) who never answers the RIP query:
  * exec to "Press Any Key" on the caller's screen (the probe's own waits
    are 222 ms + 667 x 2 ms = 1.556 s);
  * voluntary context switches (/proc/PID/status) and CPU (/proc/PID/schedstat)
    per second while the door waits at the title, the main menu, the
    "Enter Day Number" prompt and the game board, beside `cat` blocked in
    read() on a pty in the same run;
  * keystroke to echo at the "Enter Day Number" prompt against `cat` on a
    raw pty (median of many keys).
  * the door's CPU per byte sent, from 100 board redraws.
Usage: bench/idle_wakeups.py [path/to/Toolshac] [seconds per screen]
"""
import os, pty, select, shutil, statistics, sys, tempfile, termios, time, tty

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "Toolshac"))
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 15.0

DOOR_SYS = ["COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "John Smith", "Springfield",
            "555", "555", "PW", "60", "12", "01/15/26", "2700", "45", "GR"]


def door_dir():
    d = tempfile.mkdtemp(prefix="toolshac-wake-")
    shutil.copytree(os.path.join(root, "sample"), d, dirs_exist_ok=True)
    cfg = open(os.path.join(d, "TOOLSHAC.CFG"), newline="").read().replace("BBSTYPE LOCAL", "BBSTYPE DOORSYS")
    open(os.path.join(d, "TOOLSHAC.CFG"), "w", newline="").write(cfg)
    open(os.path.join(d, "DOOR.SYS"), "w", newline="").write("".join(l + "\r\n" for l in DOOR_SYS))
    return d


def start(argv, cwd=None):
    pid, fd = pty.fork()
    if pid == 0:
        if cwd:
            os.chdir(cwd)
        os.execv(argv[0], argv)
    return pid, fd


def read_until(fd, marker, limit=10.0):
    seen = b""
    end = time.monotonic() + limit
    while marker not in seen:
        r, _, _ = select.select([fd], [], [], max(0.0, end - time.monotonic()))
        if not r:
            raise SystemExit(f"timed out waiting for {marker!r}")
        try:
            seen += os.read(fd, 65536)
        except OSError:
            raise SystemExit(f"the door ended before {marker!r}")
    return seen


def switches(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("voluntary_ctxt_switches"):
            return int(line.split()[1])
    return 0


def cpu_ns(pid):
    return int(open(f"/proc/{pid}/schedstat").read().split()[0])


def idle_figures(pid, fd, secs):
    s0, c0, t0 = switches(pid), cpu_ns(pid), time.monotonic()
    end = t0 + secs
    while time.monotonic() < end:  # drain whatever comes, so the door never blocks
        r, _, _ = select.select([fd], [], [], 0.5)
        if r:
            os.read(fd, 65536)
    wall = time.monotonic() - t0
    return (switches(pid) - s0) / wall, 100.0 * (cpu_ns(pid) - c0) / 1e9 / wall


def echo_times(fd, keys=40):
    out = []
    for i in range(keys):
        k = b"1" if i % 2 == 0 else b"\x08"
        t0 = time.perf_counter()
        os.write(fd, k)
        r, _, _ = select.select([fd], [], [], 2.0)
        if not r:
            raise SystemExit("no echo")
        os.read(fd, 4096)
        out.append((time.perf_counter() - t0) * 1e6)
        time.sleep(0.01)
    return out


def main():
    d = door_dir()
    cat_pid, cat_fd = start(["/bin/cat"])
    tty.setraw(cat_fd)
    time.sleep(0.2)

    t0 = time.monotonic()
    pid, fd = start([binary, "TOOLSHAC.CFG", "/S"], d)
    read_until(fd, b"Press Any Key")
    print(f"silent start, exec to title: {(time.monotonic() - t0) * 1000:.0f} ms "
          f"(probe's own waits 1556 ms)")
    c_cpu = cpu_ns(pid) / 1e6
    print(f"CPU used up to the title: {c_cpu:.1f} ms")

    w, c = idle_figures(cat_pid, cat_fd, seconds)
    print(f"yardstick cat blocked on a pty:     {w:6.3f} wake-ups/s  {c:.4f}% CPU")
    w, c = idle_figures(pid, fd, seconds)
    print(f"door at the title:                  {w:6.3f} wake-ups/s  {c:.4f}% CPU")
    os.write(fd, b" ")
    read_until(fd, b"M A I N")
    time.sleep(0.5)
    w, c = idle_figures(pid, fd, seconds)
    print(f"door at the main menu:              {w:6.3f} wake-ups/s  {c:.4f}% CPU")
    os.write(fd, b"4")
    read_until(fd, b"Enter Day Number")
    time.sleep(0.5)
    w, c = idle_figures(pid, fd, seconds)
    print(f"door at the Enter Day Number prompt: {w:6.3f} wake-ups/s  {c:.4f}% CPU")

    door_echo = echo_times(fd)
    cat_echo = echo_times(cat_fd)
    md, mc = statistics.median(door_echo), statistics.median(cat_echo)
    print(f"keystroke to echo: door median {md:.0f} us, cat median {mc:.0f} us, ratio {md / mc:.2f}")

    os.write(fd, b"\r")  # an empty line reads 0: asked again; then a real day
    os.write(fd, b"1\r")
    time.sleep(1.0)
    os.write(fd, b" ")
    try:
        read_until(fd, b"M A I N", 5)
    except SystemExit:
        pass
    os.write(fd, b"1")
    try:
        read_until(fd, b"Cards Left", 10)
        time.sleep(1.5)
        w, c = idle_figures(pid, fd, seconds)
        print(f"door at the game board:             {w:6.3f} wake-ups/s  {c:.4f}% CPU")
        # The cost of a byte sent: CPU of 100 board redraws ("R") over the bytes they sent.
        c0, got = cpu_ns(pid), 0
        for _ in range(100):
            os.write(fd, b"R")
            end = time.monotonic() + 0.25
            while time.monotonic() < end:
                r, _, _ = select.select([fd], [], [], 0.02)
                if r:
                    got += len(os.read(fd, 65536))
                elif got:
                    break
        ns = cpu_ns(pid) - c0
        print(f"100 board redraws: {got} bytes, {ns / 1e6:.1f} ms CPU, {ns / max(got, 1):.0f} ns a byte")
    except SystemExit as e:
        print(f"game board not reached: {e}")
    os.kill(pid, 15)
    os.waitpid(pid, 0)
    os.kill(cat_pid, 15)
    os.waitpid(cat_pid, 0)
    shutil.rmtree(d)


main()
