#!/usr/bin/env bash
# Times what a new sysop waits for: a fresh git clone of REPO into a temp
# directory, then ./scripts/play-sample.sh in an 80 x 25 tmux terminal, until
# the door's first screen (the sample's local logon) shows.  Prints seconds.
# With CPUS (a taskset list, e.g. 0,1) the whole run is held to those cores.
# Usage: bench/clone_to_first_screen.sh [REPO] [CPUS]
set -euo pipefail
repo=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cpus=${2:-}
work=$(mktemp -d /tmp/toolshac-firstscreen-XXXXXX)
sock=firstscreen$$
cleanup() {
    tmux -L "$sock" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
tmux -L "$sock" -f /dev/null new-session -d -s b -x 80 -y 25 "env PS1='$ ' bash --norc --noprofile"
run="git clone -q '$repo' '$work/clone' && '$work/clone/scripts/play-sample.sh'"
[[ -n $cpus ]] && run="taskset -c $cpus bash -c \"$run\""
start=$(date +%s.%N)
tmux -L "$sock" send-keys -t b "$run" Enter
for ((i = 0; i < 6000; i++)); do
    tmux -L "$sock" capture-pane -p -t b | grep -qF "Please enter your name below" && break
    sleep 0.1
done
end=$(date +%s.%N)
tmux -L "$sock" capture-pane -p -t b | grep -qF "Please enter your name below" ||
    { tmux -L "$sock" capture-pane -p -t b >&2; echo "no first screen" >&2; exit 1; }
printf 'clone to first screen%s: %.1f s\n' "${cpus:+ (taskset -c $cpus)}" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')"
