#!/usr/bin/env bash
# toolwatch as a sysop uses it: a caller on a pty through socat (the door
# run with /S, as a Linux BBS starts it) in one tmux pane, toolwatch in
# another.  The list shows the node; attached, toolwatch's rows 1-24 equal
# the caller's screen and row 25 is the status line; F7, a chat, Ctrl-] and
# a second attach work, F10 ends the call.  Another user is refused (as
# root only).  Faults: a watcher killed while it draws, one that never
# reads, and the door killed under an attached watcher, whose socket the
# next door removes; SIGTERM and a fatal signal take the socket away.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
toolwatch="$(dirname "$toolshac")/toolwatch"
source "$src/tests/e2e/lib.sh"
command -v socat >/dev/null || { echo "watch e2e: socat missing, skipped"; exit 0; }
[[ -x $toolwatch ]] || { echo "watch e2e: $toolwatch not built"; exit 1; }

listener=""
stuck=""
stop_all() {
    [[ -n $stuck ]] && kill "$stuck" 2>/dev/null && wait "$stuck" 2>/dev/null
    [[ -n $listener ]] && kill "$listener" 2>/dev/null && wait "$listener" 2>/dev/null
    e2e_stop
}
e2e_start watch
trap stop_all EXIT
chmod 755 "$E2E_DIR"  # another user may look in (and is refused at the socket)
e2e_doorsys_caller "$src"

port=$((20000 + RANDOM % 20000))
e2e_listen_for_callers "$port" "$toolshac TOOLSHAC.CFG /S /U"
listener=$E2E_LISTENER
e2e_wait_listening "$E2E_DIR/socat.err" "$port"

# The sysop's pane, beside the caller's (pane "e2e").
tmux -L "$E2E_SOCK" new-session -d -s sysop -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile"
tmux -L "$E2E_SOCK" set-option -t sysop status off >/dev/null
sysop_keys() { tmux -L "$E2E_SOCK" send-keys -t sysop "$@"; }
sysop_screen() { tmux -L "$E2E_SOCK" capture-pane -p -t sysop; }
sysop_wait_for() {
    local text=$1 limit=${2:-20} i
    for ((i = 0; i < limit * 10; i++)); do
        sysop_screen | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    echo "sysop pane:" >&2
    sysop_screen >&2
    e2e_fail "sysop pane: timed out waiting for: $text"
}
watch_cmd() { echo "cd '$E2E_DIR' && '$toolwatch' $*; echo WATCH-RC=\$?"; }

door_socket() { ls "$E2E_DIR" | grep '^Toolshac\.watch\.1\.' | head -1; }
door_pid() { door_socket | sed 's/^Toolshac\.watch\.1\.//'; }

# Rows 1-24 of both panes are the same (within a few seconds, as both draw).
expect_same_rows() {
    local what=$1 i
    for ((i = 0; i < 50; i++)); do
        diff <(e2e_screen | head -24) <(sysop_screen | head -24) >/dev/null && return 0
        sleep 0.1
    done
    diff <(e2e_screen | head -24) <(sysop_screen | head -24) >&2
    e2e_fail "$what: toolwatch's rows 1-24 differ from the caller's"
}

# ---- the caller calls; the sysop lists the nodes.
e2e_keys "socat -,raw,echo=0 TCP:127.0.0.1:$port,retry=100,interval=0.05; echo CLIENT-GONE" Enter
e2e_wait_for "Press Any Key"
[[ -n $(door_socket) ]] || e2e_fail "no watch socket in the door directory"
[[ $(stat -c %a "$E2E_DIR/$(door_socket)") == 600 ]] || e2e_fail "the socket is not 0600"
sysop_keys "$(watch_cmd -d "'$E2E_DIR'")" Enter
sysop_wait_for "WATCH-RC=0"
sysop_screen | grep -E "^ +1  JOHN SMITH +45  title screen +0:0[0-9] +$(door_pid)$" >/dev/null ||
    { sysop_screen >&2; e2e_fail "the list does not show node 1 with the caller at the title"; }
e2e_keys x
e2e_wait_for "M A I N   M E N U"

# ---- attached: the caller's screen, the status line, F7, a chat.
sysop_keys clear Enter "$(watch_cmd 1)" Enter
sysop_wait_for "M A I N   M E N U"
expect_same_rows "at the menu"
sysop_screen | sed -n 25p | grep -qE "^JOHN SMITH +Tool-Shack Solitaire v1.2 - Node 1 +Time Left:  ?45" ||
    e2e_fail "row 25 is not the status line: $(sysop_screen | sed -n 25p)"
sysop_keys F7
sysop_wait_for "Time Left:  50"
sysop_keys F1
sysop_wait_for "F1=Help Toggle │ F2=Chat │ F7=+5Min │ F8=-5Min │ F10=Eject │"
sysop_keys F1
sysop_keys F2
e2e_wait_for "The SYSOP wants to chat with you."
sysop_keys "hello caller"
e2e_wait_for "»hello caller"
e2e_keys " hi sysop"
sysop_wait_for "»hello caller hi sysop"
expect_same_rows "in the chat"
sysop_keys Escape
for ((i = 0; i < 50; i++)); do e2e_screen | grep -qF "The SYSOP wants to chat" || break; sleep 0.1; done
e2e_screen | grep -qF "The SYSOP wants to chat" && e2e_fail "Escape from toolwatch did not end the chat"
sysop_keys C-]
sysop_wait_for "toolwatch: detached from node 1; the call goes on."
sysop_wait_for "WATCH-RC=0"

# ---- the caller plays on; a second attach shows the board at once.
e2e_keys 1
e2e_wait_for "Cards Left"
sysop_keys clear Enter "$(watch_cmd 1)" Enter
sysop_wait_for "Cards Left"
expect_same_rows "attached again at the board"

# ---- faults: a watcher killed while the board is redrawn, one that never
# reads while the caller types on; the caller's screen keeps answering.
stuck_watcher() {
    python3 - "$E2E_DIR/$(door_socket)" <<'PY' &
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.sendall(b"h\x02\x00\x01\x02")
time.sleep(120)
PY
    stuck=$!
}
stuck_watcher
for _ in 1 2 3 4 5 6; do e2e_keys a; sleep 0.05; done
pkill -KILL -x -P "$(tmux -L "$E2E_SOCK" display -p -t sysop '#{pane_pid}')" toolwatch ||
    e2e_fail "no toolwatch to kill"
sysop_wait_for "WATCH-RC=137"
for _ in 1 2 3 4; do e2e_keys a; sleep 0.05; done
e2e_keys r
e2e_wait_for "Cards Left"
kill -0 "$(door_pid)" 2>/dev/null || e2e_fail "the door died with its watchers"
sysop_keys clear Enter "$(watch_cmd 1)" Enter
sysop_wait_for "Cards Left"
expect_same_rows "after a killed and a stuck watcher"

# ---- another user is refused: by the socket's mode, and by the door's own
# check of the peer when the mode lets it connect.
if [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    as_nobody() { (cd / && setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$@" 2>&1); }
    out=$(as_nobody "$toolwatch" -d "$E2E_DIR" 1)
    [[ $? == 1 && $out == *"skipped $(door_socket): owned by uid 0, not by this user (uid $(id -u nobody))"* ]] ||
        e2e_fail "nobody was not refused the door's socket: $out"
    # The door's own check of the peer, when the socket's mode lets it connect.
    chmod 666 "$E2E_DIR/$(door_socket)"
    out=$(as_nobody /usr/bin/python3 - "$E2E_DIR/$(door_socket)" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])
s.settimeout(5)
data = b""
try:  # the door says why and closes at once; nothing is sent to it
    while True:
        chunk = s.recv(4096)
        if not chunk:
            break
        data += chunk
except OSError:
    pass
print(data.decode("latin-1"))
PY
)
    chmod 600 "$E2E_DIR/$(door_socket)"
    [[ $out == *"only the door's user (uid 0) or root may watch"* ]] ||
        e2e_fail "nobody was not refused by the door: $out"
else
    echo "watch e2e: not root, the second user's refusal skipped"
fi

# ---- F10 ejects: the watcher says so, the caller is back at the BBS.
sysop_keys F10
sysop_wait_for "toolwatch: node 1 ended: the sysop ejected the caller."
sysop_wait_for "WATCH-RC=0"
e2e_wait_for "CLIENT-GONE"
for ((i = 0; i < 50; i++)); do [[ -z $(door_socket) ]] && break; sleep 0.1; done
[[ -z $(door_socket) ]] || e2e_fail "the socket outlived the door"

# ---- the door killed under a watcher: the watcher ends cleanly, the next
# door removes the socket left behind.
e2e_keys clear Enter "socat -,raw,echo=0 TCP:127.0.0.1:$port,retry=100,interval=0.05; echo CLIENT-GONE" Enter
e2e_wait_for "Press Any Key"
killed=$(door_socket)
sysop_keys clear Enter "$(watch_cmd 1)" Enter
sysop_wait_for "Press Any Key"
kill -KILL "$(door_pid)"
sysop_wait_for "toolwatch: node 1 ended: the door is gone."
sysop_wait_for "WATCH-RC=0"
e2e_wait_for "CLIENT-GONE"
[[ -S $E2E_DIR/$killed ]] || e2e_fail "a killed door's socket vanished by itself"
e2e_keys clear Enter "socat -,raw,echo=0 TCP:127.0.0.1:$port,retry=100,interval=0.05; echo CLIENT-GONE" Enter
e2e_wait_for "Press Any Key"
[[ ! -e $E2E_DIR/$killed ]] || e2e_fail "the next door left the killed door's socket"
[[ -n $(door_socket) ]] || e2e_fail "the next door has no socket"

# ---- the door stopped by SIGTERM, then by a fatal signal: the socket goes
# either way; the watcher says how.
sysop_keys clear Enter "$(watch_cmd 1)" Enter
sysop_wait_for "Press Any Key"
kill -TERM "$(door_pid)"
sysop_wait_for "toolwatch: node 1 ended: the door was stopped by a signal."
e2e_wait_for "CLIENT-GONE"
[[ -z $(door_socket) ]] || e2e_fail "the socket outlived SIGTERM"
e2e_keys clear Enter "socat -,raw,echo=0 TCP:127.0.0.1:$port,retry=100,interval=0.05; echo CLIENT-GONE" Enter
e2e_wait_for "Press Any Key"
sysop_keys clear Enter "$(watch_cmd 1)" Enter
sysop_wait_for "Press Any Key"
kill -USR1 "$(door_pid)"
sysop_wait_for "toolwatch: node 1 ended: the door is gone."
e2e_wait_for "CLIENT-GONE"
[[ -z $(door_socket) ]] || e2e_fail "the socket outlived a fatal signal"
echo "watch e2e: ok"
