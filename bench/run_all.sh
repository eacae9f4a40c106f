#!/usr/bin/env bash
# Every goal's figure beside its yardstick, from one run (not a test):
# builds the plain reader program of the standings benchmark and runs
# bench/caller_bench.py against the given Toolshac.  Takes a few minutes;
# further options go to caller_bench.py (e.g. --players 1000 --seconds 2
# for a quick look).
#   bench/run_all.sh [path/to/Toolshac] [caller_bench options...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
toolshac=$(realpath "${1:-$here/build/Toolshac}")
shift || true
work=$(mktemp -d /tmp/toolshac-runall-XXXXXX)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -Wall -Wextra "$here/bench/plain_standings.cpp" -o "$work/plain_standings"
echo "Toolshac: $toolshac ($(git -C "$here" log -1 --format='%h %cd' --date=iso 2>/dev/null || echo 'no git'))"
echo "machine: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), $(uname -r)"
python3 "$here/bench/caller_bench.py" "$toolshac" "$work/plain_standings" "$@"
