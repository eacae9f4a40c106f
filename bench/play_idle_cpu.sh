#!/usr/bin/env bash
# Idle CPU of the door at the game board: starts Toolshac (local logon) in a
# private tmux server, goes to the board with "1", then reads the process's
# user and system time from /proc/PID/stat over a quiet stretch.
# Usage: bench/play_idle_cpu.sh [TOOLSHAC_BINARY] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:-$here/build/Toolshac}")
seconds=${2:-20}
sock=flowbench$$
dir=$(mktemp -d /tmp/toolshac-bench-XXXXXX)
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$dir"' EXIT
cp "$here"/sample/* "$dir"/

tmux -L "$sock" -f /dev/null new-session -d -s bench -x 80 -y 25 "cd '$dir' && exec '$bin' TOOLSHAC.CFG"
screen() { tmux -L "$sock" capture-pane -p -t bench; }
wait_for() {
    for ((i = 0; i < 100; i++)); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    echo "timed out waiting for: $1" >&2
    screen >&2
    exit 1
}
wait_for "Please enter your name"
tmux -L "$sock" send-keys -t bench "Bench Player" Enter
wait_for "Press Any Key"
tmux -L "$sock" send-keys -t bench " "
wait_for "M A I N"
tmux -L "$sock" send-keys -t bench "1"
wait_for "Cards In Hand : 4"
sleep 1

pid=$(tmux -L "$sock" list-panes -t bench -F '#{pane_pid}')
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$pid/status"; }
hz=$(getconf CLK_TCK)
t0=$(ticks) w0=$(switches) start=$(date +%s.%N)
sleep "$seconds"
t1=$(ticks) w1=$(switches) end=$(date +%s.%N)
awk -v t="$((t1 - t0))" -v hz="$hz" -v s0="$start" -v s1="$end" -v w="$((w1 - w0))" 'BEGIN {
    wall = s1 - s0
    printf "idle at the board: %.2f%% of one CPU (%d ticks of 1/%d s in %.1f s), %.0f wake-ups/s\n",
           100 * t / hz / wall, t, hz, wall, w / wall
}'
