#!/usr/bin/env bash
# The benchmark suite runs end to end on tiny sizes (40 players, windows of
# a fraction of a second, two idle doors) and prints a row for every goal:
# the standings bytes a real caller gets, the idle, start and echo figures
# and their yardsticks.  Only that the run works is checked, never a figure.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
out=$(bash "$src/bench/run_all.sh" "$toolshac" --players 40 --seconds 0.3 --doors 2 --keys 20 \
    --starts 1 --repeats 1 2>&1)
rc=$?
fail() {
    echo "$out"
    echo "FAIL: $*" >&2
    exit 1
}
((rc == 0)) || fail "run_all.sh ended with $rc"
for figure in "score card, 40 players" "daily scores, 40 players" "bulletins, 40 players" \
    "one door at the title" "one door at the menu" "one door at the board" \
    "2 doors at the menu together" "exec to title" "CPU to title" "keystroke to echo"; do
    grep -qF -- "$figure" <<<"$out" || fail "no figure for: $figure"
done
# The door sent its rows: the score card of 40 players is four pages.
grep -E "score card, 40 players, wall s \(bytes [0-9,]+" <<<"$out" | grep -qvE "bytes [0-9]{1,3} /" ||
    fail "the score card sent almost nothing"
echo "bench smoke e2e: ok"
