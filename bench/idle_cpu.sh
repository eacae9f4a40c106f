#!/usr/bin/env bash
# The door idle at the sysop's own console (not a test): runs Toolshac
# (local logon, sample setup) in a private tmux server at 80 x 25, waits at
# the main menu and then at the game board, and prints for each the wake-ups
# a second (voluntary context switches) and the CPU share of one core
# (schedstat) while the status line stays up.  bench/caller_bench.py
# measures the same for a remote caller.
#   bench/idle_cpu.sh [Toolshac binary] [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolshac=$(realpath "${1:-$here/build/Toolshac}")
seconds=${2:-10}
sock="idlecpu$$"
dir=$(mktemp -d /tmp/toolshac-idle-XXXXXX)
socket_file=""
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    rm -rf "$dir"
    [[ -n $socket_file ]] && rm -f "$socket_file"
}
trap cleanup EXIT
cp -r "$here/sample/." "$dir/"

tmux -L "$sock" -f /dev/null new-session -d -s idle -x 80 -y 25 "cd '$dir' && exec '$toolshac' TOOLSHAC.CFG"
socket_file=$(tmux -L "$sock" display -p '#{socket_path}')
tmux -L "$sock" set-option -t idle status off >/dev/null
pid=$(tmux -L "$sock" display -p -t idle '#{pane_pid}')
screen() { tmux -L "$sock" capture-pane -p -t idle; }

# Answer the local logon (if asked) and the title screen until the menu shows.
for ((i = 0; i < 200; i++)); do
    s=$(screen)
    if grep -qF "M A I N   M E N U" <<<"$s"; then break; fi
    if grep -qF "Press Any Key" <<<"$s"; then tmux -L "$sock" send-keys -t idle x; sleep 0.3
    elif grep -qF "Please enter your name" <<<"$s"; then tmux -L "$sock" send-keys -t idle Enter; sleep 0.3
    fi
    sleep 0.1
done
grep -qF "M A I N   M E N U" <<<"$(screen)" || { echo "the main menu did not show" >&2; exit 1; }
grep -qF "Time Left:" <<<"$(screen)" || { echo "no status line" >&2; exit 1; }
sleep 1

# CPU time in nanoseconds (schedstat) and voluntary context switches.
cpu_ns() { awk '{print $1}' "/proc/$pid/schedstat"; }
wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
measure() {
    local c0 w0 t0 c1 w1 t1
    c0=$(cpu_ns) w0=$(wakeups) t0=$(date +%s%N)
    sleep "$seconds"
    c1=$(cpu_ns) w1=$(wakeups) t1=$(date +%s%N)
    awk -v what="$1" -v c=$((c1 - c0)) -v w=$((w1 - w0)) -v t=$((t1 - t0)) 'BEGIN {
        printf "idle at the %s, local console: %.2f wake-ups/s, %.4f%% of one core (%.1f ms CPU in %.1f s)\n",
               what, w / (t / 1e9), 100 * c / t, c / 1e6, t / 1e9 }'
}
measure "main menu"
tmux -L "$sock" send-keys -t idle 1
for ((i = 0; i < 100; i++)); do
    grep -qF "Cards In Hand" <<<"$(screen)" && break
    sleep 0.1
done
grep -qF "Cards In Hand" <<<"$(screen)" || { echo "the board did not show" >&2; exit 1; }
sleep 1
measure "game board"
