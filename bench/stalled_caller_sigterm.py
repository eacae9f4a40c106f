#!/usr/bin/env python3
"""Time from SIGTERM to exit for a door whose socket caller stopped reading
(not a test: it prints figures).  The caller goes to the board, then types
redraw keys without ever reading again until the door is blocked writing;
three runs.
usage: bench/stalled_caller_sigterm.py [path/to/Toolshac]"""
import os, socket, subprocess, sys, time, shutil, signal, tempfile
here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
door = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "build", "Toolshac"))
work = tempfile.mkdtemp(prefix="toolshac-sigterm-")
runs = []
for r in range(3):
    d = os.path.join(work, f"door{r}")
    shutil.rmtree(d, ignore_errors=True)
    shutil.copytree(os.path.join(here, "sample"), d)
    cfg = open(f"{d}/TOOLSHAC.CFG", newline="").read().replace("BBSTYPE LOCAL", "BBSTYPE DOORSYS")
    open(f"{d}/TOOLSHAC.CFG", "w", newline="").write(cfg)
    lines = ["COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "Jane Caller", "X", "5", "5", "PW", "30", "12", "01/15/26", "2700", "60", "GR"]
    open(f"{d}/DOOR.SYS", "w", newline="").write("\r\n".join(lines) + "\r\n")
    a, b = socket.socketpair()
    for s in (a, b):
        s.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    p = subprocess.Popen([door, "TOOLSHAC.CFG", "/S"], cwd=d, stdin=b, stdout=b, stderr=subprocess.DEVNULL)
    b.close()
    # read until title, answer, go to board
    a.settimeout(5)
    buf = b""
    t0 = time.time()
    while b"Press Any Key" not in buf and time.time() - t0 < 10:
        buf += a.recv(65536)
    a.send(b" "); time.sleep(0.5)
    try:
        while True: a.recv(65536)
    except Exception: pass
    a.send(b"1"); time.sleep(0.5)
    try:
        while True: a.recv(65536)
    except Exception: pass
    a.setblocking(False)
    # stop reading: flood redraw keys
    for i in range(3000):
        try: a.send(b"R")
        except BlockingIOError: break
    time.sleep(3)
    st = open(f"/proc/{p.pid}/wchan").read() if os.path.exists(f"/proc/{p.pid}/wchan") else "?"
    t = time.monotonic()
    p.send_signal(signal.SIGTERM)
    rc = p.wait(timeout=30)
    runs.append(time.monotonic() - t)
    print(f"run {r}: wchan={st} exit={rc} SIGTERM-to-exit {runs[-1]*1000:.0f} ms")
    a.close()
runs.sort()
print(f"min/median/max: {runs[0]*1000:.0f} / {runs[1]*1000:.0f} / {runs[2]*1000:.0f} ms")
shutil.rmtree(work, ignore_errors=True)
