#!/usr/bin/env bash
# toolwatch and the door where another local user may write the door
# directory (mode 1777, as many BBS hosts have it).  The door runs as the
# user "daemon" (the sysop's), "nobody" plays the other user: it plants a
# socket at the name the door's socket will take and a consistent fake door
# of its own.  We expect the door to listen under its spare name and say so
# in Toolshac.err; toolwatch (as the sysop, and as root) to skip both
# planted sockets with a note and attach to the real door; nobody unable to
# remove or swap the door's socket; and in a directory every user may write
# without the sticky bit, no socket at all and a line saying why.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
toolwatch="$(dirname "$toolshac")/toolwatch"
source "$src/tests/e2e/lib.sh"
if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null || ! id daemon >/dev/null 2>&1 ||
    ! id nobody >/dev/null 2>&1 || [[ ! -x /usr/bin/python3 ]]; then
    echo "watch trust e2e: needs root, setpriv, the users daemon and nobody, /usr/bin/python3; skipped"
    exit 0
fi
as_sysop() { setpriv --reuid=daemon --regid="$(id -g daemon)" --clear-groups "$@"; }
as_other() { setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@"; }

planter=""
stop_all() {
    [[ -n $planter ]] && kill "$planter" 2>/dev/null && wait "$planter" 2>/dev/null
    e2e_stop
}
e2e_start watchtrust
trap stop_all EXIT
door="$E2E_DIR"
cp -r "$src/sample/." "$door/"
sed -i 's/^BBSTYPE LOCAL/BBSTYPE DOORSYS/' "$door/TOOLSHAC.CFG"
printf '%s\r\n' COM1: 38400 8 1 38400 Y Y Y Y "John Smith" Springfield 555 555 PW 30 12 \
    01/15/26 2700 45 GR > "$door/DOOR.SYS"
chown -R daemon "$door"
chmod 1777 "$door"

# ---- the door's process is known before it starts: nobody plants a
# socket at the name its socket would take, and a fake door of node 2.
e2e_keys "cd '$door' && setpriv --reuid=daemon --regid=$(id -g daemon) --clear-groups bash -c 'echo \$\$ > $door/door.pid; read go; exec $toolshac TOOLSHAC.CFG /S'" Enter
for ((i = 0; i < 50; i++)); do [[ -s $door/door.pid ]] && break; sleep 0.1; done
pid=$(cat "$door/door.pid")
[[ -n $pid ]] || e2e_fail "no process number of the door to be"
setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups /usr/bin/python3 - "$door" "$pid" <<'PY' &
import os, socket, sys, time
door, pid = sys.argv[1], sys.argv[2]
held = []
for name in ("Toolshac.watch.1.%s" % pid, "Toolshac.watch.2.%d" % os.getpid()):
    s = socket.socket(socket.AF_UNIX)
    s.bind(os.path.join(door, name))
    s.listen(4)
    held.append(s)
open(os.path.join(door, "planted"), "w").close()
while True:
    for s in held:
        s.settimeout(0.2)
        try:
            c, _ = s.accept()
            c.sendall(b"keys sent here are stolen")
            c.close()
        except OSError:
            pass
PY
planter=$!
for ((i = 0; i < 50; i++)); do [[ -e $door/planted ]] && break; sleep 0.1; done
[[ -S $door/Toolshac.watch.1.$pid ]] || e2e_fail "nobody could not plant the socket"
e2e_keys Enter
e2e_wait_for "Press Any Key"

# The door listens under the spare name, owned by its user, and says why.
real="Toolshac.watch.1.$pid.1"
for ((i = 0; i < 50; i++)); do [[ -S $door/$real ]] && break; sleep 0.1; done
[[ -S $door/$real ]] || e2e_fail "no socket under the spare name: $(ls "$door")"
[[ $(stat -c %U "$door/$real") == daemon ]] || e2e_fail "the spare socket is not the door's user's"
grep -qE "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} node 1 pid $pid: warning: the watch socket's name Toolshac.watch.1.$pid is taken by a file this door did not make \(planted by another user\?\); listening as $real\$" \
    "$door/Toolshac.err" || e2e_fail "Toolshac.err does not say the name was taken: $(cat "$door/Toolshac.err")"

# ---- the sysop's list: the real node only; both planted sockets skipped
# with a note.
out=$(cd / && as_sysop "$toolwatch" -d "$door" 2>"$door/list.err")
echo "$out" | grep -qE "^ +1  JOHN SMITH +45  title screen +0:0[0-9] +$pid\$" ||
    e2e_fail "the list does not show the real node 1: $out"
echo "$out" | grep -q "^ *2 " && e2e_fail "the fake node 2 is listed: $out"
grep -qxF "toolwatch: skipped Toolshac.watch.1.$pid: owned by uid $(id -u nobody), not by this user (uid $(id -u daemon))" \
    "$door/list.err" || e2e_fail "no note for the planted node-1 socket: $(cat "$door/list.err")"
grep -qE "^toolwatch: skipped Toolshac\.watch\.2\.[0-9]+: owned by uid $(id -u nobody), not by this user" \
    "$door/list.err" || e2e_fail "no note for the fake node 2: $(cat "$door/list.err")"

# ---- root's list: the planted name is no socket of the process it names.
out=$(cd / && "$toolwatch" -d "$door" 2>"$door/root.err")
echo "$out" | grep -qE "^ +1  JOHN SMITH .* $pid\$" || e2e_fail "root's list misses node 1: $out"
grep -qxF "toolwatch: skipped Toolshac.watch.1.$pid: owned by uid $(id -u nobody), but process $pid runs as uid $(id -u daemon)" \
    "$door/root.err" || e2e_fail "root got no note for the planted socket: $(cat "$door/root.err")"

# ---- attached as the sysop: the real door's screen and status line; the
# sysop's F7 reaches the real door.
tmux -L "$E2E_SOCK" new-session -d -s sysop -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile"
tmux -L "$E2E_SOCK" set-option -t sysop status off >/dev/null
sysop_keys() { tmux -L "$E2E_SOCK" send-keys -t sysop "$@"; }
sysop_screen() { tmux -L "$E2E_SOCK" capture-pane -p -t sysop; }
sysop_wait_for() {
    local text=$1 i
    for ((i = 0; i < 200; i++)); do
        sysop_screen | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    sysop_screen >&2
    e2e_fail "sysop pane: timed out waiting for: $text"
}
sysop_keys "cd / && setpriv --reuid=daemon --regid=$(id -g daemon) --clear-groups $toolwatch -d '$door' 1; echo WATCH-RC=\$?" Enter
sysop_wait_for "Press Any Key"
sysop_screen | sed -n 25p | grep -qE "^JOHN SMITH +Tool-Shack Solitaire v1.2 - Node 1" ||
    e2e_fail "row 25 is not the real door's status line: $(sysop_screen | sed -n 25p)"
sysop_keys F7
sysop_wait_for "Time Left:  50"
e2e_wait_for "Press Any Key"
sysop_keys C-]
sysop_wait_for "toolwatch: detached from node 1; the call goes on."
sysop_wait_for "WATCH-RC=0"
sysop_screen | grep -qF "skipped Toolshac.watch.1.$pid" || e2e_fail "attaching gave no note for the planted socket"

# ---- nobody may neither remove nor replace the door's socket (sticky bit).
as_other rm -f "$door/$real" 2>/dev/null
as_other mv -f "$door/planted" "$door/$real" 2>/dev/null
[[ -S $door/$real && $(stat -c %U "$door/$real") == daemon ]] ||
    e2e_fail "nobody removed or swapped the door's socket"

# ---- the door ends; in a directory every user may write without the
# sticky bit, the next door makes no socket and says why.
kill -TERM "$pid"
for ((i = 0; i < 50; i++)); do [[ -e $door/$real ]] || break; sleep 0.1; done
[[ -e $door/$real ]] && e2e_fail "the door's socket outlived it"
chmod 0777 "$door"
e2e_keys "clear; setpriv --reuid=daemon --regid=$(id -g daemon) --clear-groups bash -c 'echo \$\$ > $door/door.pid; exec $toolshac TOOLSHAC.CFG /S /N:3'" Enter
e2e_wait_for "Press Any Key"
pid=$(cat "$door/door.pid")
ls "$door" | grep -q "^Toolshac\.watch\.3\." && e2e_fail "a socket in a directory without the sticky bit"
grep -qF "node 3 pid $pid: warning: no watch socket: the door directory may be written by every user and has no sticky bit" \
    "$door/Toolshac.err" || e2e_fail "no line saying why node 3 runs unwatched: $(cat "$door/Toolshac.err")"
out=$(cd / && as_sysop "$toolwatch" -d "$door" 3 2>&1)
[[ $out == *"no door runs as node 3 in $door (see -d)"* ]] || e2e_fail "toolwatch for node 3: $out"
kill -TERM "$pid"
echo "watch trust e2e: ok"
