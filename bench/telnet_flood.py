#!/usr/bin/env python3
"""The door's resident memory while a caller floods it and reads nothing
(not a test: it prints figures).

The door runs with the caller on an inherited TCP socket (/H:n, spoken to
as telnet).  After the title, the caller sends for SECONDS without reading
a byte:

- negotiation: IAC DO ECHO, IAC DONT ECHO over and over (each one a real
  change the door answers);
- refusals: IAC DO for options the door does not do (each one refused);
- sequences: escape sequences and runaway CSI parameters;

and the peak VmRSS of the door is printed beside the yardstick: the same
door's VmRSS at the title before the flood.  The line also says whether
the door ended the caller (the stalled-output end, after a minute without
the caller reading, when SECONDS is long enough).

usage: bench/telnet_flood.py TOOLSHAC [--seconds 15] [--only negotiation,refusals,sequences]
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

CONFIG = ("3\r\n2\r\nNONE\r\nNONE\r\nSYSOPFIRST Tavo\r\nSYSOPLAST Ren\r\n"
          "Bench BBS\r\nBBSTYPE DOORSYS\r\nSTATUS ON\r\n")

FLOODS = {
    "negotiation": b"\xff\xfd\x01\xff\xfe\x01" * 4096,
    "refusals": bytes(b for opt in range(5, 250) for b in (0xFF, 0xFD, opt)) * 32,
    "sequences": (b"\x1b[A\x1bOP\x1b[18;5~" + b"\x1b[" + b"1;" * 200) * 64,
}


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def read_until(sock, text, limit=20.0):
    got = b""
    end = time.time() + limit
    sock.settimeout(0.2)
    while time.time() < end and text not in got:
        try:
            chunk = sock.recv(65536)
        except socket.timeout:
            continue
        if not chunk:
            break
        got += chunk
    return text in got


def one_flood(toolshac, name, seconds):
    root = tempfile.mkdtemp(prefix="toolshac-flood-")
    try:
        with open(os.path.join(root, "Toolshac.cfg"), "w", newline="") as f:
            f.write(CONFIG)
        lines = ["COM1:", "38400", "8", "1", "38400", "Y", "Y", "Y", "Y", "Flood Caller", "Here",
                 "555", "555", "PW", "30", "12", "01/15/26", "3600", "60", "GR"]
        with open(os.path.join(root, "DOOR.SYS"), "w", newline="") as f:
            f.write("".join(line + "\r\n" for line in lines))
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        caller = socket.create_connection(listener.getsockname())
        door_end, _ = listener.accept()
        listener.close()
        fd = door_end.fileno()
        door = subprocess.Popen([toolshac, "Toolshac.cfg", f"/H:{fd}"], cwd=root, pass_fds=[fd],
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        door_end.close()
        if not read_until(caller, b"Press Any Key"):
            door.kill()
            door.wait()
            return f"{name}: the door never showed its title"
        time.sleep(0.5)
        idle = rss_kb(door.pid)
        peak = idle
        sent = 0
        data = FLOODS[name]
        caller.setblocking(False)
        end = time.time() + seconds
        ended = False
        while time.time() < end:
            try:
                sent += caller.send(data)
            except BlockingIOError:
                time.sleep(0.001)
            except OSError:
                ended = True
                break
            if door.poll() is not None:
                ended = True
                break
            peak = max(peak, rss_kb(door.pid))
        peak = max(peak, rss_kb(door.pid))
        caller.close()
        try:
            door.wait(timeout=10)
        except subprocess.TimeoutExpired:
            door.kill()
            door.wait()
        return (f"{name} flood, {seconds:g} s, {sent / 1e6:.1f} MB sent: door peak RSS "
                f"{peak / 1024:.1f} MB (yardstick: the same door at the title {idle / 1024:.1f} MB; "
                f"{peak / max(idle, 1):.2f} x){'; the door ended the caller' if ended else ''}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("toolshac")
    ap.add_argument("--seconds", type=float, default=15)
    ap.add_argument("--only", default=",".join(FLOODS))
    args = ap.parse_args()
    for name in args.only.split(","):
        print(one_flood(os.path.realpath(args.toolshac), name, args.seconds), flush=True)


if __name__ == "__main__":
    sys.exit(main())
