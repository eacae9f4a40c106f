#!/usr/bin/env bash
# Figures of the caller's line (not a test): runs the built Toolshac with a
# DOOR.SYS caller on a pty handed over as standard input/output (/S) and
# prints
#   - bytes sent for the first full board (from "1" at the menu until the
#     line is quiet), a colour and a plain redraw of it ("A" toggles), and
#     one draw move (Enter);
#   - keystroke-to-echo latency over the pty at the "Enter Day Number"
#     prompt: median and 99th percentile of 1,000 keys (digits and
#     backspaces, each timed from the write to the last byte of its echo);
#   - idle CPU of the door waiting for its caller at the main menu and at
#     the board.
#   bench/wire_bench.sh [Toolshac binary] [idle seconds] [/U]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolshac=$(realpath "${1:-$here/build/Toolshac}")
seconds=${2:-10}
extra=${3:-}
dir=$(mktemp -d /tmp/toolshac-wirebench-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp -r "$here/sample/." "$dir/"
sed -i 's/^BBSTYPE LOCAL/BBSTYPE DOORSYS/' "$dir/TOOLSHAC.CFG"
printf '%s\r\n' COM1: 38400 8 1 38400 Y Y Y Y "John Smith" Springfield 555 555 PW 30 12 \
    01/15/26 2700 60 GR > "$dir/DOOR.SYS"

python3 - "$toolshac" "$dir" "$seconds" "$extra" <<'EOF'
import os, pty, select, signal, statistics, subprocess, sys, time

door, where, idle_seconds, extra = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4]
master, slave = pty.openpty()
args = [door, "TOOLSHAC.CFG", "/S"] + ([extra] if extra else [])
proc = subprocess.Popen(args, cwd=where, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                        start_new_session=True)
os.close(slave)
seen = b""

def read_for(seconds):
    global seen
    got = b""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([master], [], [], max(0.0, end - time.monotonic()))
        if r:
            chunk = os.read(master, 65536)
            got += chunk
    seen += got
    return got

def until_quiet(quiet=0.5, bound=20.0):
    """Bytes until the line has been quiet for `quiet` seconds."""
    global seen
    got = b""
    end = time.monotonic() + bound
    while time.monotonic() < end:
        r, _, _ = select.select([master], [], [], quiet)
        if not r:
            break
        got += os.read(master, 65536)
    seen += got
    return got

def wait_for(text, bound=20.0):
    end = time.monotonic() + bound
    while text not in seen and time.monotonic() < end:
        read_for(0.05)
    if text not in seen:
        sys.exit("did not see %r" % text)

def send(b):
    os.write(master, b)

def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

# Through the RIP probe (the caller stays silent, as most terminals do).
wait_for(b"Press Any Key")
until_quiet()
send(b" ")
wait_for(b"M A I N")
until_quiet()

# Idle CPU at the main menu.
before = cpu_seconds(proc.pid)
read_for(idle_seconds)
idle_cpu = (cpu_seconds(proc.pid) - before) / idle_seconds

# Keystroke to echo at the day prompt: "1" echoes 1 byte, backspace 3.
send(b"4")
wait_for(b"Enter Day Number")
until_quiet()
latencies = []
for i in range(1000):
    key, want = (b"1", 1) if i % 2 == 0 else (b"\x08", 3)
    start = time.perf_counter()
    send(key)
    got = b""
    while len(got) < want:
        r, _, _ = select.select([master], [], [], 5.0)
        if not r:
            sys.exit("no echo for key %d" % i)
        got += os.read(master, 64)
    latencies.append((time.perf_counter() - start) * 1000.0)
send(b"1\r")
for _ in range(6):  # past the daily scores screen, back to the menu
    if b"M A I N" in until_quiet(0.7):
        break
    send(b" ")

# Bytes of the board.
send(b"1")
first_board = until_quiet(2.0)
if b"Cards Left" not in first_board:
    sys.exit("no board after 1 at the menu")
send(b"\r")
draw = until_quiet(0.5)
send(b"A")
plain = until_quiet(0.5)
send(b"A")
colour = until_quiet(0.5)

# Idle CPU with the board up, the caller thinking.
before = cpu_seconds(proc.pid)
read_for(idle_seconds)
board_idle_cpu = (cpu_seconds(proc.pid) - before) / idle_seconds

proc.send_signal(signal.SIGTERM)
proc.wait(timeout=10)
os.close(master)

lat = sorted(latencies)
print("bytes, first full board (colour, with the deal):  %d" % len(first_board))
print("bytes, board redraw in colour:                    %d" % len(colour))
print("bytes, board redraw plain:                        %d" % len(plain))
print("bytes, one draw move (Enter):                     %d" % len(draw))
print("keystroke to echo over the pty, 1000 keys:        median %.3f ms, 99th percentile %.3f ms, max %.3f ms"
      % (statistics.median(lat), lat[int(len(lat) * 0.99) - 1], lat[-1]))
print("idle CPU waiting for the caller at the menu:      %.2f %% of one core over %.0f s"
      % (idle_cpu * 100.0, idle_seconds))
print("idle CPU waiting for the caller at the board:     %.2f %% of one core over %.0f s"
      % (board_idle_cpu * 100.0, idle_seconds))
EOF
