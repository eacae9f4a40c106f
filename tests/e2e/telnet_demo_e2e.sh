#!/usr/bin/env bash
# scripts/telnet-demo.sh as a sysop runs it: started in one terminal, it
# prints the telnet command; typed as printed in a second terminal, the
# command reaches the title screen and a hand as node 1 with the first demo
# caller; a second caller at the same time is node 2 with a drop-file
# directory and a name of its own; hanging up frees the node; Ctrl-C stops
# the demo and leaves no door behind.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
source "$src/tests/e2e/lib.sh"
for tool in socat telnet; do
    command -v $tool >/dev/null || { echo "telnet demo e2e: $tool missing, skipped"; exit 0; }
done
e2e_start telnetdemo
trap e2e_stop EXIT
demo="$E2E_DIR/demo"

# The doors this demo started (its directory is in their command lines).
demo_doors() { pgrep -af -- "/P:$demo/nodes/" | grep -v pgrep; }
for window in demo caller1 caller2; do e2e_new_window $window; done

# The sysop starts the demo; it says which command to type.
e2e_keys_in demo "$src/scripts/telnet-demo.sh --door $toolshac --dir $demo; echo DEMO-EXIT=\$?" Enter
e2e_wait_in demo "Press Ctrl-C here to stop the demo."
command=$(e2e_screen_of demo | sed -n 's/^    \(telnet 127\.0\.0\.1 [0-9][0-9]*\)$/\1/p')
[[ -n $command ]] || e2e_fail "no telnet command printed: $(e2e_screen_of demo)"
e2e_screen_of demo | grep -qF "listening on 127.0.0.1 port ${command##* }" || e2e_fail "port not named"

# The first caller: title, menu, a hand as the first demo caller.
e2e_keys_in caller1 "$command" Enter
e2e_wait_in caller1 "Press Any Key"
e2e_screen_of caller1 | grep -qF "▓▒█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀    Tool-Shack Solitaire   ▀▀▀" || e2e_fail "title glyphs"
e2e_keys_in caller1 x
e2e_wait_in caller1 "M A I N   M E N U"
e2e_keys_in caller1 1
e2e_wait_in caller1 "Cards Left    : 48"
e2e_screen_of caller1 | grep -qF "Name: JANE CALLER" || e2e_fail "node 1 plays as the first demo caller"
e2e_screen_of caller1 | grep -q "[♥♦♣♠]" || e2e_fail "no cards dealt"
e2e_keys_in caller1 Enter
e2e_wait_in caller1 "Cards Left    : 47"

# A second caller meanwhile: node 2, its own drop file and caller.
e2e_keys_in caller2 "$command" Enter
e2e_wait_in caller2 "Press Any Key"
e2e_keys_in caller2 x
e2e_wait_in caller2 "M A I N   M E N U"
e2e_keys_in caller2 1
e2e_wait_in caller2 "Cards Left    : 48"
e2e_screen_of caller2 | grep -qF "Name: SAM DIALER" || e2e_fail "node 2 plays as the second demo caller"
[[ $(ls "$demo/nodes") == $'1\n2' ]] || e2e_fail "node directories: $(ls "$demo/nodes")"
[[ $(sed -n "4p;10p" "$demo/nodes/2/DOOR.SYS") == $'2\r\nSam Dialer\r' ]] || e2e_fail "DOOR.SYS of node 2: node and caller"
doors=$(demo_doors)
grep -qF "/N:1 /P:$demo/nodes/1/ /S /T /U" <<<"$doors" || e2e_fail "door of node 1: $doors"
grep -qF "/N:2 /P:$demo/nodes/2/ /S /T /U" <<<"$doors" || e2e_fail "door of node 2: $doors"

# The first caller hangs up: the door ends and node 1 is free again.
e2e_keys_in caller1 C-]
e2e_wait_in caller1 "telnet>"
e2e_keys_in caller1 quit Enter
for ((i = 0; i < 100; i++)); do
    [[ $(ls "$demo/nodes") == 2 ]] && ! demo_doors | grep -qF "/N:1 " && break
    sleep 0.1
done
[[ $(ls "$demo/nodes") == 2 ]] || e2e_fail "node 1 not freed: $(ls "$demo/nodes")"
demo_doors | grep -qF "/N:1 " && e2e_fail "door of node 1 still running"

# Ctrl-C stops the demo; the second caller is hung up, no door is left.
e2e_keys_in demo C-c
e2e_wait_in demo "DEMO-EXIT=0"
e2e_screen_of demo | grep -qF "Telnet demo stopped." || e2e_fail "no stop message"
e2e_wait_in caller2 "Connection closed"
for ((i = 0; i < 100; i++)); do
    demo_doors >/dev/null || break
    sleep 0.1
done
demo_doors && e2e_fail "doors left after the demo stopped"
[[ -z $(ls "$demo/nodes") ]] || e2e_fail "node directories left: $(ls "$demo/nodes")"
echo "telnet demo e2e: ok"
