#!/usr/bin/env bash
# The door as a Linux BBS would run it: socat listening on TCP starts
# "Toolshac TOOLSHAC.CFG /S /U" on a pty for each caller; the caller's
# terminal (tmux) connects with socat (and with telnet when it is there).
# The game shows its glyphs and colours, plays, and closing the caller's
# client leaves no door process behind.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
source "$src/tests/e2e/lib.sh"
command -v socat >/dev/null || { echo "wires e2e: socat missing, skipped"; exit 0; }

listener=""
stop_all() {
    [[ -n $listener ]] && kill "$listener" 2>/dev/null && wait "$listener" 2>/dev/null
    e2e_stop
}
e2e_start wires
trap stop_all EXIT
e2e_doorsys_caller "$src"

port=$((20000 + RANDOM % 20000))
e2e_listen_for_callers "$port" "$toolshac TOOLSHAC.CFG /S /U"
listener=$E2E_LISTENER
e2e_wait_listening "$E2E_DIR/socat.err" "$port"

# The doors started for callers: the processes below the listener's children.
doors_running() {
    local child
    for child in $(pgrep -P "$listener"); do
        pgrep -P "$child" >/dev/null && return 0
    done
    return 1
}
wait_no_door() {
    local i
    for ((i = 0; i < 100; i++)); do
        doors_running || return 0
        sleep 0.1
    done
    e2e_fail "$1: a door process is still running"
}

# ---- socat as the caller's client: title, menu, a hand, hang-up in the hand.
e2e_keys "socat -,raw,echo=0 TCP:127.0.0.1:$port,retry=100,interval=0.05; echo CLIENT-GONE" Enter
e2e_wait_for "Press Any Key"
e2e_screen | grep -qF "▓▒█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀    Tool-Shack Solitaire   ▀▀▀" || e2e_fail "title glyphs"
e2e_screen_colours | grep -qF $'\e[1m\e[33m\e[41m    Tool-Shack Solitaire' || e2e_fail "title colours: bold yellow on red"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 1
e2e_wait_for "Cards Left"
e2e_screen | grep -q "[♥♦♣♠]" || e2e_fail "card suits as glyphs"
before=$(e2e_screen | grep -F "Cards Left")
e2e_keys Enter
for ((i = 0; i < 50; i++)); do
    [[ $(e2e_screen | grep -F "Cards Left") != "$before" ]] && break
    sleep 0.1
done
[[ $(e2e_screen | grep -F "Cards Left") != "$before" ]] || e2e_fail "a draw changes the stock"
doors_running || e2e_fail "no door while the caller plays"
pkill -TERM -x -P "$(tmux -L "$E2E_SOCK" display -p -t e2e '#{pane_pid}')" socat ||
    e2e_fail "no client to close"
e2e_wait_for "CLIENT-GONE"
wait_no_door "hang-up in a hand"
e2e_expect_terminal_restored "socat client"

# ---- telnet as the client: character mode, the menu, back to the BBS.
if command -v telnet >/dev/null; then
    e2e_keys "telnet 127.0.0.1 $port; echo CLIENT-GONE" Enter
    e2e_wait_for "Press Any Key"
    e2e_keys C-]
    e2e_wait_for "telnet>"
    e2e_keys "mode character" Enter
    sleep 0.3
    e2e_keys x
    e2e_wait_for "M A I N   M E N U"
    e2e_keys 6
    e2e_wait_for "CLIENT-GONE"
    wait_no_door "return to the BBS over telnet"
    e2e_expect_terminal_restored "telnet client"
fi
echo "wires e2e: ok"
