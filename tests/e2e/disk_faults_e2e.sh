#!/usr/bin/env bash
# Disk full and read-only: the door's directory on a small tmpfs, full or
# remounted read-only before start-up or during a visit (tests/load/
# disk_faults.py, callers over /S); then the sysop's own view on a real
# terminal: a full disk at the quit ends the door with "Runtime error 101",
# exit code 101, the terminal given back and the files as they were.
# Needs root for mount; skips otherwise.
set -uo pipefail
toolshac=$1
src=$3
check="$(dirname "$toolshac")/toolshac_check"
if [[ $(id -u) -ne 0 ]]; then
    echo "SKIP: disk faults need root (mount -t tmpfs, remount read-only)"
    exit 0
fi
python3 "$src/tests/load/disk_faults.py" "$toolshac" "$check" || exit 1

source "$src/tests/e2e/lib.sh"
door=""
cleanup() {
    # The shell in tmux stands in the tmpfs: end it before the unmount.
    [[ -n ${E2E_SOCK:-} ]] && tmux -L "$E2E_SOCK" kill-server 2>/dev/null
    [[ -n $door ]] && umount "$door" 2>/dev/null
    e2e_stop
}
e2e_start diskfull
trap cleanup EXIT
door="$E2E_DIR/door"
mkdir "$door"
mount -t tmpfs -o size=128k tmpfs "$door" || e2e_fail "mount tmpfs"
cp -r "$src/sample/." "$door/"
# A first visit makes the data files; then the disk is filled to the brim.
e2e_keys "cd $door" Enter
e2e_keys "$toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
e2e_pass_local_logon
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 6
e2e_wait_for "EXIT=0"
e2e_keys "clear; dd if=/dev/zero of=filler bs=4k 2>/dev/null; sha1sum Toolshac.Dat Toolshac.Cmp Toolshac.log Toolshac.Hlp > ../sums" Enter
sleep 0.5
[[ $(stat -f -c %a "$door") == 0 ]] || e2e_fail "the tmpfs is not full"

e2e_keys "clear; $toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
e2e_pass_local_logon
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 1
e2e_wait_for "Cards In Hand : 4"
e2e_keys q
e2e_wait_for "Hands Remaining"
e2e_keys q
e2e_wait_for "EXIT=101"
e2e_screen | grep -qF "Runtime error 101" || e2e_fail "no run-time error report on the sysop's screen"
e2e_expect_terminal_restored "after the run-time error"
(cd "$door" && sha1sum -c --quiet ../sums) || e2e_fail "a data file changed"
ls "$door" | grep -q '\.tmp' && e2e_fail "temporary file left: $(ls "$door")"
[[ -e $door/Toolshac ]] && e2e_fail "lock file left"
echo "disk faults e2e: ok"
