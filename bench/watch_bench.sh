#!/usr/bin/env bash
# Figures of toolwatch's cost to the caller (not a test): runs the built
# Toolshac with a DOOR.SYS caller on a pty (/S) and prints
#   - keystroke-to-echo latency at the game board ("a" redraws it in the
#     other colours, a full screen to the caller and to every watcher): with
#     a watcher attached that never reads (attached all along, so its socket
#     and queue fill up) alone and beside a watcher that reads everything,
#     then with no watcher at all;
#   - the door's wake-ups per second (voluntary context switches) and CPU
#     while it waits at the menu with no watcher, then with one attached.
#   - the same figures without watchers for a second door binary when one
#     is given (say, one built without the watch socket), as a yardstick.
#   bench/watch_bench.sh [Toolshac binary] [idle seconds] [rounds] [other Toolshac]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolshac=$(realpath "${1:-$here/build/Toolshac}")
seconds=${2:-10}
rounds=${3:-5}
other=${4:+$(realpath "$4")}
dir=$(mktemp -d /tmp/toolshac-watchbench-XXXXXX)
trap 'rm -rf "$dir"' EXIT
cp -r "$here/sample/." "$dir/"
sed -i 's/^BBSTYPE LOCAL/BBSTYPE DOORSYS/' "$dir/TOOLSHAC.CFG"
printf '%s\r\n' COM1: 38400 8 1 38400 Y Y Y Y "John Smith" Springfield 555 555 PW 30 12 \
    01/15/26 2700 60 GR > "$dir/DOOR.SYS"

for door in "$toolshac" $other; do
rm -f "$dir"/Toolshac.Dat "$dir"/Toolshac.Cmp "$dir"/Toolshac.log
echo "== $door"
python3 - "$door" "$dir" "$seconds" "$rounds" <<'PY'
import glob, os, pty, select, signal, socket, statistics, subprocess, sys, threading, time

door, where, idle_seconds, rounds = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
master, slave = pty.openpty()
proc = subprocess.Popen([door, "TOOLSHAC.CFG", "/S"], cwd=where, stdin=slave, stdout=slave,
                        stderr=subprocess.DEVNULL, start_new_session=True)
os.close(slave)
seen = b""

def read_for(seconds):
    global seen
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        r, _, _ = select.select([master], [], [], max(0.0, end - time.monotonic()))
        if r:
            seen += os.read(master, 65536)

def until_quiet(quiet=0.5):
    global seen
    while select.select([master], [], [], quiet)[0]:
        seen += os.read(master, 65536)

def wait_for(text, bound=20.0):
    end = time.monotonic() + bound
    while text not in seen and time.monotonic() < end:
        read_for(0.05)
    if text not in seen:
        sys.exit("did not see %r" % text)

def status():
    out = {}
    for line in open("/proc/%d/status" % proc.pid):
        k, _, v = line.partition(":")
        out[k] = v.strip()
    return out

def cpu_ns():
    return int(open("/proc/%d/schedstat" % proc.pid).read().split()[0])

def socket_path():
    found = glob.glob(os.path.join(where, "Toolshac.watch.1.%d" % proc.pid))
    if not found:
        sys.exit("no watch socket")
    return found[0]

class Watcher:
    """A watcher attached over the door's socket; `reads` drains it."""
    def __init__(self, reads):
        self.s = socket.socket(socket.AF_UNIX)
        self.s.connect(socket_path())
        self.s.sendall(b"h\x02\x00\x01\x02")
        self.got = 0
        self.open = True
        if reads:
            threading.Thread(target=self.drain, daemon=True).start()
    def drain(self):
        while self.open:
            try:
                b = self.s.recv(65536)
            except OSError:
                return
            if not b:
                return
            self.got += len(b)
    def close(self):
        self.open = False
        self.s.close()

def idle_figures(label):
    s0, c0, t0 = int(status()["voluntary_ctxt_switches"]), cpu_ns(), time.monotonic()
    read_for(idle_seconds)
    s1, c1, t1 = int(status()["voluntary_ctxt_switches"]), cpu_ns(), time.monotonic()
    print("idle at the menu, %-28s %6.1f wake-ups/s, %.2f %% of one core" %
          (label + ":", (s1 - s0) / (t1 - t0), 100.0 * (c1 - c0) / 1e9 / (t1 - t0)))

wait_for(b"Press Any Key")
until_quiet()
os.write(master, b" ")
wait_for(b"M A I N")
until_quiet()

watched = bool(glob.glob(os.path.join(where, "Toolshac.watch.1.%d" % proc.pid)))
idle_figures("no watcher")
if watched:
    w = Watcher(True)
    read_for(0.5)
    idle_figures("a watcher attached")
    w.close()
    read_for(0.5)

# Keystroke to echo at the "Enter Day Number" prompt: "1" echoes 1 byte,
# backspace 3 (one cell changes for the watchers); rounds of 100 keys with
# no watcher, with one reading and with one that never reads (attached at
# the prompt, so its socket is far from full here).
os.write(master, b"4")
wait_for(b"Enter Day Number")
until_quiet()

def prompt_keys(n):
    lat = []
    for i in range(n):
        key, want = (b"1", 1) if i % 2 == 0 else (b"\x08", 3)
        start = time.perf_counter()
        os.write(master, key)
        got = b""
        while len(got) < want:
            if not select.select([master], [], [], 5.0)[0]:
                sys.exit("no echo for key %d" % i)
            got += os.read(master, 64)
        lat.append((time.perf_counter() - start) * 1000.0)
    return lat

prompt = {"no watcher": [], "a watcher reading": [], "a watcher never reading": []}
for r in range(rounds):
    prompt["no watcher"] += prompt_keys(100)
    if watched:
        w = Watcher(True)
        read_for(0.1)
        prompt["a watcher reading"] += prompt_keys(100)
        w.close()
        s = Watcher(False)
        read_for(0.1)
        prompt["a watcher never reading"] += prompt_keys(100)
        s.close()
        read_for(0.1)
os.write(master, b"1\r")
for _ in range(6):  # past the daily scores screen, back to the menu
    mark = len(seen)
    until_quiet(0.7)
    if b"M A I N" in seen[mark:]:
        break
    os.write(master, b" ")
seen = b""

# Keystroke to echo at the board: "a" redraws the whole board in the other
# colours (some 2.6-3 kB to the caller, as much to every watcher); the time
# is from the key to the last byte of the redraw.
os.write(master, b"1")
wait_for(b"Cards Left")
until_quiet(1.0)

def redraw_size():
    got = b""
    os.write(master, b"a")
    while select.select([master], [], [], 0.5)[0]:
        got += os.read(master, 65536)
    return len(got)

sizes = [redraw_size(), redraw_size()]  # plain, then colour again

def timed_keys(n):
    lat = []
    for i in range(n):
        want = sizes[i % 2]
        start = time.perf_counter()
        os.write(master, b"a")
        got = 0
        while got < want:
            if not select.select([master], [], [], 5.0)[0]:
                sys.exit("no redraw for key %d" % i)
            got += len(os.read(master, 65536))
        lat.append((time.perf_counter() - start) * 1000.0)
    return lat

results = {"no watcher": [], "a watcher never reading": [], "stuck one and one reading": []}
results["no watcher"] += timed_keys(40 * rounds)
if watched:
    stuck = Watcher(False)  # attached from here on, never reads
    timed_keys(120)         # its socket and queue fill up (not counted)
    for r in range(rounds):
        results["a watcher never reading"] += timed_keys(40)
        w = Watcher(True)
        read_for(0.1)
        results["stuck one and one reading"] += timed_keys(40)
        w.close()
        read_for(0.1)
    stuck.close()
    read_for(0.3)
results["no watcher"] += timed_keys(40 * rounds)

proc.send_signal(signal.SIGTERM)
proc.wait(timeout=10)
os.close(master)
def report(what, results):
    base = statistics.median(results["no watcher"])
    for label, lat in results.items():
        if not lat:
            continue
        lat.sort()
        print("%s, %-26s median %.3f ms (%.2f x no watcher), 99th percentile %.3f ms, max %.3f ms, %d keys"
              % (what, label + ":", statistics.median(lat), statistics.median(lat) / base,
                 lat[int(len(lat) * 0.99) - 1], lat[-1], len(lat)))

report("echo at the day prompt", prompt)
report("board redrawn by a key", results)
PY
done
