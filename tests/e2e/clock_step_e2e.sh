#!/usr/bin/env bash
# The call clock against steps of the wall clock, as NTP or a sysop makes
# them: the door runs under libfaketime with its monotonic clock left alone
# (FAKETIME_DONT_FAKE_MONOTONIC=1, as NTP leaves it) while the wall clock is
# stepped back across an hour and then forward by hours.  The caller at the
# menu keeps the minutes the real time gives: the call neither ends nor
# grows, and "6" still returns to the BBS with code 0.
set -uo pipefail
toolshac=$1
src=$3
source "$src/tests/e2e/lib.sh"
lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -1)
[[ -n $lib ]] || { echo "clock step e2e: libfaketime missing, skipped"; exit 0; }
e2e_start clockstep
socket_file=$(tmux -L "$E2E_SOCK" display -p '#{socket_path}')
trap 'e2e_stop; rm -f "$socket_file"' EXIT
cp -r "$src/sample/." "$E2E_DIR/"
stamp="$E2E_DIR/wall-offset"
echo "+0" >"$stamp"
e2e_keys "cd $E2E_DIR" Enter
# A sanitizer build must not refuse the preloaded library.
e2e_keys "ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD=$lib FAKETIME_TIMESTAMP_FILE=$stamp FAKETIME_NO_CACHE=1 FAKETIME_DONT_FAKE_MONOTONIC=1 '$toolshac' TOOLSHAC.CFG; echo EXIT-CODE=\$?" Enter
e2e_pass_local_logon
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "M A I N   M E N U"

minutes_shown() { e2e_screen | sed -n 25p | awk '{ print $NF }'; }
# An unknown key at the menu starts a new key wait: status line and time
# limit are seen to at once.
poke_and_read_minutes() {
    e2e_keys z
    sleep 1
    minutes_shown
}
m=$(poke_and_read_minutes)
[[ $m == 60 || $m == 59 ]] || e2e_fail "minutes at the start: $m"

echo "-90m" >"$stamp"  # back across an hour
m=$(poke_and_read_minutes)
e2e_screen | grep -qF "EXIT-CODE=" && e2e_fail "the backward step ended the call"
[[ $m == 60 || $m == 59 ]] || e2e_fail "minutes after the backward step: $m"

echo "+5h" >"$stamp"  # and forward by hours
m=$(poke_and_read_minutes)
e2e_screen | grep -qF "EXIT-CODE=" && e2e_fail "the forward step ended the call"
[[ $m == 60 || $m == 59 ]] || e2e_fail "minutes after the forward step: $m"

e2e_keys 6
e2e_wait_for "EXIT-CODE=0" 20
echo "clock step e2e: ok"
