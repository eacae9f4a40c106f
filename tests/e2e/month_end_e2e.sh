#!/usr/bin/env bash
# Two nodes across the end of December under faketime: node 1's caller checks
# in a few seconds before midnight; after midnight node 2 starts, closes
# December (names its winner, empties the roster, writes January into the
# month marker) and returns to the BBS; then node 1's caller quits his hand.
# His game belongs to no month's files: he sees that the month has ended, gets
# no make-up offer (one hand a day, two make-up days), and the roster, the
# day champions and the record stay as node 2 left them; the bulletins show
# January's files.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
source "$src/tests/multinode/nodes.sh"
command -v faketime >/dev/null || { echo "month end e2e: faketime missing, skipped"; exit 0; }

door=$(mktemp -d /tmp/toolshac-monthend-XXXXXX)
cleanup() {
    nodes_stop
    rm -rf "$door"
}
trap cleanup EXIT

cp -r "$src/sample/." "$door/"
mv "$door/TOOLSHAC.CFG" "$door/node.cfg"
sed -i '1s/^3/1/' "$door/node.cfg"  # one hand a day
{ player_record "AL ONE" 5000; player_record "BO TWO" 12300; } > "$door/Toolshac.Dat"
champion_file > "$door/Toolshac.Cmp"
month_marker "December" 31 7 > "$door/Toolshac.log"
# A sanitizer build must not refuse faketime's preloaded library.
run="ASAN_OPTIONS=verify_asan_link_order=0 faketime"

nodes_start monthend "$door"
node_launch 1 "$run '2026-12-31 23:59:50' '$toolshac' node.cfg /N:1"
launched=$SECONDS
node_go 1
node_to_title 1 "ZED NODE"
node_keys 1 x
node_wait_for 1 "M A I N   M E N U"
node_keys 1 1
node_wait_for 1 "Cards In Hand : 4"
[[ $(text_at "$door/Toolshac.log" 0) == "December" ]] || nodes_fail "node 1 closed the month itself"

node_launch 2 "$run '2027-01-01 00:00:30' '$toolshac' node.cfg /N:2"
node_go 2
node_to_title 2 "NEW CALLER"
node_keys 2 x
node_wait_for 2 "M A I N   M E N U"
node_keys 2 6
node_wait_exit 2
[[ $(node_exit_code 2) == 0 ]] || nodes_fail "node 2 ended with $(node_exit_code 2)"
[[ $(text_at "$door/Toolshac.log" 0) == "January" ]] || nodes_fail "node 2 did not close December"
[[ $(text_at "$door/Toolshac.Cmp" 8742) == "BO TWO" ]] || nodes_fail "December's winner not named"
cp "$door/Toolshac.Cmp" "$door/after-close.Cmp"

# Node 1's own clock past midnight too, as one machine's clock would be.
while ((SECONDS - launched < 12)); do sleep 0.2; done
node_keys 1 q
node_wait_for 1 "Hands Remaining"
node_keys 1 q
node_wait_for 1 "This Month Has Ended"
node_screen 1 | grep -qF "This Game Is Not Recorded" || nodes_fail "no word that the game is not recorded"
node_wait_for 1 "View Score Card"
node_log 1 | grep -qF "Play An Extra Day" && nodes_fail "a make-up day was offered"
node_keys 1 n
node_wait_exit 1
[[ $(node_exit_code 1) == 0 ]] || nodes_fail "node 1 ended with $(node_exit_code 1)"

[[ $(stat -c %s "$door/Toolshac.Dat") == 0 ]] || nodes_fail "the old month's game reached the new roster"
cmp -s "$door/Toolshac.Cmp" "$door/after-close.Cmp" || nodes_fail "the champion file was changed after the close"
[[ $(text_at "$door/Toolshac.Cmp" 8742) == "BO TWO" ]] || nodes_fail "last month's winner replaced"
grep -qF "January Score Card" "$door/TOOLSHAC.ASC" || nodes_fail "plain bulletin not of January"
grep -qF "ZED NODE" "$door/TOOLSHAC.ASC" && nodes_fail "plain bulletin lists the unrecorded game"
[[ ! -e $door/Toolshac ]] || nodes_fail "lock file left behind"
echo "month end e2e: passed"
