#!/usr/bin/env bash
# Eight nodes starting the door at once in one door directory on the first day
# of a new month: exactly one closes the old month, the others wait for its
# lock and go on to the menu, and the data files are consistent afterwards.
# Round 1: the nodes pass the title at the same moment.  Round 2: all eight
# wait at another node's lock and are let go at once when it disappears.
# Round 3: the node holding the lock has died; the waiting nodes take its lock
# over instead of waiting for ever.  Round 4: eight new players quit their
# games at the same moment: each gets his own roster record.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
source "$src/tests/multinode/nodes.sh"
clock=$(faketime_at "2027-01-01 10:00:00") || { echo "multinode e2e: libfaketime missing, skipped"; exit 0; }

nodes=8
door=$(mktemp -d /tmp/toolshac-multinode-XXXXXX)
cleanup() {
    nodes_stop
    [[ -n ${holder:-} ]] && kill "$holder" 2>/dev/null
    rm -rf "$door"
}
trap cleanup EXIT

# The door directory at the end of December: three players, a clear winner.
prepare_december() {
    rm -rf "$door"/*
    cp -r "$src/sample/." "$door/"
    # Its own name, so that no other test's search for doors running
    # "TOOLSHAC.CFG" finds these.
    mv "$door/TOOLSHAC.CFG" "$door/node.cfg"
    { player_record "AL ONE" 5000; player_record "BO TWO" 12300; player_record "CY THREE" 700; } > "$door/Toolshac.Dat"
    champion_file > "$door/Toolshac.Cmp"
    month_marker "December" 31 7 > "$door/Toolshac.log"
    [[ $(stat -c %s "$door/Toolshac.Dat") == 954 ]] || nodes_fail "roster fixture size"
    [[ $(stat -c %s "$door/Toolshac.Cmp") == 9774 ]] || nodes_fail "champion fixture size"
    [[ $(stat -c %s "$door/Toolshac.log") == 260 ]] || nodes_fail "marker fixture size"
}

# launch_all [NAME_PREFIX]: every node to its title screen, logged on as the
# sysop or as "NAME_PREFIX n".
launch_all() {
    local n
    nodes_start records "$door"
    # A sanitizer build must not refuse faketime's preloaded library.
    for ((n = 1; n <= nodes; n++)); do
        node_launch "$n" "ASAN_OPTIONS=verify_asan_link_order=0 $clock '$toolshac' node.cfg /N:$n"
    done
    for ((n = 1; n <= nodes; n++)); do node_go "$n"; done
    for ((n = 1; n <= nodes; n++)); do node_to_title "$n" "${1:+$1 $n}"; done
}

# Every node reaches the menu, returns to the BBS and ends with code 0.
finish_all() {
    local n
    for ((n = 1; n <= nodes; n++)); do node_wait_for "$n" "M A I N   M E N U"; done
    for ((n = 1; n <= nodes; n++)); do node_keys "$n" 6; done
    for ((n = 1; n <= nodes; n++)); do
        node_wait_exit "$n"
        [[ $(node_exit_code "$n") == 0 ]] || nodes_fail "node $n ended with $(node_exit_code "$n")"
    done
}

# Exactly one node drew the maintenance box.
expect_one_maintenance() {
    local n count=0 who=""
    for ((n = 1; n <= nodes; n++)); do
        if node_log "$n" | grep -qF "Performing"; then
            count=$((count + 1))
            who="$who $n"
        fi
    done
    [[ $count == 1 ]] || nodes_fail "$1: $count nodes ran the maintenance:$who"
    local waited=0
    for ((n = 1; n <= nodes; n++)); do node_log "$n" | grep -qF "performed" && waited=$((waited + 1)); done
    echo "$1: node$who closed the month; $waited nodes showed the lock box" >&2
}

# The month closed once: BO TWO named, days reset, record kept, roster empty,
# marker for January 1 with its reserved word kept, no lock or temporary left.
expect_month_closed() {
    local what=$1 d
    [[ $(stat -c %s "$door/Toolshac.Cmp") == 9774 ]] || nodes_fail "$what: champion file size"
    [[ $(text_at "$door/Toolshac.Cmp" 8742) == "BO TWO" ]] || nodes_fail "$what: last month's winner $(text_at "$door/Toolshac.Cmp" 8742)"
    [[ $(text_at "$door/Toolshac.Cmp" 8998) == "12,300" ]] || nodes_fail "$what: last month's score text"
    [[ $(int32_at "$door/Toolshac.Cmp" 9254) == 12300 ]] || nodes_fail "$what: last month's score"
    for ((d = 1; d <= 31; d++)); do
        [[ $(text_at "$door/Toolshac.Cmp" $((282 * (d - 1)))) == "Nobody Yet" ]] || nodes_fail "$what: day $d champion"
        [[ $(int32_at "$door/Toolshac.Cmp" $((282 * (d - 1) + 22))) == 0 ]] || nodes_fail "$what: day $d score"
    done
    [[ $(text_at "$door/Toolshac.Cmp" 9258) == "BOB BROWN" ]] || nodes_fail "$what: record holder"
    [[ $(int32_at "$door/Toolshac.Cmp" 9770) == 2000100 ]] || nodes_fail "$what: record score"
    [[ $(stat -c %s "$door/Toolshac.Dat") == 0 ]] || nodes_fail "$what: roster not empty"
    [[ $(stat -c %s "$door/Toolshac.log") == 260 ]] || nodes_fail "$what: marker size"
    [[ $(text_at "$door/Toolshac.log" 0) == "January" ]] || nodes_fail "$what: marker month"
    [[ $(od -An -td2 -j256 -N4 --endian=little "$door/Toolshac.log" | tr -s ' ') == " 1 7" ]] || nodes_fail "$what: marker day and reserved"
    [[ ! -e $door/Toolshac ]] || nodes_fail "$what: lock file left behind"
    ! ls "$door" | grep -q '\.tmp' || nodes_fail "$what: temporary files left: $(ls "$door")"
}

# ---- round 1: all eight pass the title at the same moment -------------------
prepare_december
launch_all
nodes_keys_at_once x $(seq 1 $nodes)
finish_all
expect_one_maintenance "round 1"
expect_month_closed "round 1"
nodes_stop

# ---- round 2: all eight wait at another node's lock ---------------------------
prepare_december
: > "$door/Toolshac"  # an empty lock, as an older door leaves it: never taken over
launch_all
for ((n = 1; n <= nodes; n++)); do node_keys "$n" x; done
for ((n = 1; n <= nodes; n++)); do node_wait_for "$n" "performed on another node."; done
sleep 0.5
for ((n = 1; n <= nodes; n++)); do
    node_screen "$n" | grep -qF "performed on another node." || nodes_fail "round 2: node $n left the lock box early"
done
rm -f "$door/Toolshac"
finish_all
expect_one_maintenance "round 2"
expect_month_closed "round 2"
nodes_stop

# ---- round 3: the lock's holder has died ---------------------------------------
prepare_december
sleep 100000 &
holder=$!
start=$(sed 's/.*) //' "/proc/$holder/stat" | cut -d' ' -f20)
echo "pid=$holder start=$start boot=$(cat /proc/sys/kernel/random/boot_id) host=$(hostname)" > "$door/Toolshac"
launch_all
for ((n = 1; n <= nodes; n++)); do node_keys "$n" x; done
for ((n = 1; n <= nodes; n++)); do node_wait_for "$n" "performed on another node."; done
kill "$holder"
wait "$holder" 2>/dev/null
holder=""
finish_all
expect_one_maintenance "round 3"
expect_month_closed "round 3"
nodes_stop

# ---- round 4: eight new players quit at the same moment ----------------------
# The month is January now (round 3 closed December): no maintenance.
launch_all "PLAYER"
for ((n = 1; n <= nodes; n++)); do node_keys "$n" x; done
for ((n = 1; n <= nodes; n++)); do node_wait_for "$n" "M A I N   M E N U"; done
for ((n = 1; n <= nodes; n++)); do node_keys "$n" 1; done
for ((n = 1; n <= nodes; n++)); do node_wait_for "$n" "Cards Left"; done
for ((n = 1; n <= nodes; n++)); do node_keys "$n" q; done
for ((n = 1; n <= nodes; n++)); do node_wait_for "$n" "[C]ontinue This Hand"; done
nodes_keys_at_once q $(seq 1 $nodes)
for ((n = 1; n <= nodes; n++)); do node_wait_for "$n" "View Score Card"; done
for ((n = 1; n <= nodes; n++)); do node_keys "$n" n; done
for ((n = 1; n <= nodes; n++)); do
    node_wait_exit "$n"
    [[ $(node_exit_code "$n") == 0 ]] || nodes_fail "round 4: node $n ended with $(node_exit_code "$n")"
done
[[ $(stat -c %s "$door/Toolshac.Dat") == $((nodes * 318)) ]] || nodes_fail "round 4: roster of $(stat -c %s "$door/Toolshac.Dat") bytes"
names=$(for ((r = 0; r < nodes; r++)); do text_at "$door/Toolshac.Dat" $((318 * r + 281)); echo; done | sort | tr '\n' ',')
expected=$(for ((n = 1; n <= nodes; n++)); do echo "PLAYER $n"; done | sort | tr '\n' ',')
[[ $names == "$expected" ]] || nodes_fail "round 4: roster names $names"
[[ $(stat -c %s "$door/Toolshac.Cmp") == 9774 ]] || nodes_fail "round 4: champion file size"
[[ ! -e $door/Toolshac ]] || nodes_fail "round 4: lock file appeared"
! ls "$door" | grep -q '\.tmp' || nodes_fail "round 4: temporary files left: $(ls "$door")"
echo "round 4: $nodes new players recorded" >&2
nodes_stop

echo "multinode e2e: ok"
