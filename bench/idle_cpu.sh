#!/usr/bin/env bash
# Idle CPU of the door's key wait: runs Toolshac (local logon, sample setup)
# in a private tmux server at 80 x 25, goes to the main menu and measures the
# CPU time the process uses while it waits there and refreshes the status
# line.  Prints the share of one core.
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

# CPU time in nanoseconds: schedstat when the kernel has it, else stat ticks.
cpu_ns() {
    if [[ -r /proc/$pid/schedstat ]]; then
        awk '{print $1}' "/proc/$pid/schedstat"
    else
        local tck; tck=$(getconf CLK_TCK)
        awk -v t="$tck" '{print ($14 + $15) * 1000000000 / t}' "/proc/$pid/stat"
    fi
}
start_cpu=$(cpu_ns); start_wall=$(date +%s%N)
sleep "$seconds"
end_cpu=$(cpu_ns); end_wall=$(date +%s%N)
awk -v c=$((end_cpu - start_cpu)) -v w=$((end_wall - start_wall)) \
    'BEGIN { printf "idle CPU at the main menu: %.2f%% of one core (%.1f ms CPU in %.1f s)\n", 100 * c / w, c / 1e6, w / 1e9 }'
