#!/usr/bin/env bash
# The systemd and inetd examples of docs/examples/ as a sysop uses them: the
# service's ExecStart and the inetd line's program and arguments, run as
# written (only the wrapper's and the door directory's paths put where this
# test has them), behind systemd-socket-activate in systemd's per-connection
# mode and behind socat handing the accepted socket itself over as inetd
# does.  A telnet caller gives a name, plays, and a second caller meanwhile
# gets the next node; hanging up ends the door and frees the node.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
examples=$src/docs/examples
source "$src/tests/e2e/lib.sh"
for tool in systemd-socket-activate systemd-analyze socat telnet flock; do
    command -v $tool >/dev/null || { echo "socket activation e2e: $tool missing, skipped"; exit 0; }
done
e2e_start sockact
listeners=()
stop_all() {
    local pid
    for pid in "${listeners[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${listeners[@]}"; do wait "$pid" 2>/dev/null; done
    e2e_stop
}
trap stop_all EXIT

# The units: a socket unit that accepts each connection, and the template
# service it starts, which reads and writes the socket.
socket_unit=$examples/toolshac.socket
service_unit=$examples/toolshac@.service
grep -qx "Accept=yes" "$socket_unit" || e2e_fail "toolshac.socket: no Accept=yes"
grep -qE "^ListenStream=[0-9]+$" "$socket_unit" || e2e_fail "toolshac.socket: no ListenStream port"
grep -qx "StandardInput=socket" "$service_unit" || e2e_fail "toolshac@.service: input is not the socket"
grep -qx "StandardOutput=socket" "$service_unit" || e2e_fail "toolshac@.service: output is not the socket"

# The door directory, owned here by the test's user, with the sample's
# configuration set to read DOOR.SYS, and the door as `Toolshac` on PATH.
doors=$E2E_DIR/doors
mkdir -p "$doors" "$E2E_DIR/bin"
cp -r "$src/sample/." "$doors/"
sed -i 's/^BBSTYPE LOCAL/BBSTYPE DOORSYS/' "$doors/TOOLSHAC.CFG"
ln -s "$toolshac" "$E2E_DIR/bin/Toolshac"
export PATH=$E2E_DIR/bin:$PATH
cp "$examples/toolshac-call" "$E2E_DIR/bin/toolshac-call"
chmod 755 "$E2E_DIR/bin/toolshac-call"

# A caller who never ends the name's line: the wrapper reads at most 256
# characters of it and goes on, the name cut to 40.  The door is a stand-in
# here that keeps the name its DOOR.SYS gives.
stub=$E2E_DIR/endless
mkdir -p "$stub/bin" "$stub/doors"
printf '#!/bin/sh\nsed -n 10p "${3#/P:}DOOR.SYS" >started\n' >"$stub/bin/Toolshac"
chmod 755 "$stub/bin/Toolshac"
mkfifo "$stub/line"
PATH=$stub/bin:$PATH "$E2E_DIR/bin/toolshac-call" "$stub/doors" <"$stub/line" >/dev/null &
wrapper=$!
exec 8>"$stub/line"
printf 'A%.0s' {1..300} >&8
for ((i = 0; i < 100; i++)); do
    [[ -s $stub/doors/started ]] && break
    sleep 0.05
done
exec 8>&-
wait "$wrapper"
[[ $(cat "$stub/doors/started" 2>/dev/null) == "$(printf 'A%.0s' {1..40})"$'\r' ]] ||
    e2e_fail "a name line without end: the wrapper did not go on with its first characters"

# A command line of the examples with the installed paths replaced.
localised() {
    sed -e "s|/usr/local/bin/toolshac-call|$E2E_DIR/bin/toolshac-call|" -e "s|/bbs/doors/toolshac|$doors|" <<<"$1"
}
# systemd's own check of the two units, with the wrapper where this test has it.
mkdir "$E2E_DIR/units"
localised "$(cat "$socket_unit")" >"$E2E_DIR/units/toolshac.socket"
localised "$(cat "$service_unit")" >"$E2E_DIR/units/toolshac@.service"
# It passes units with an unknown key, only saying so: every word it says is a fault.
verdict=$(cd "$E2E_DIR/units" && timeout 60 systemd-analyze verify toolshac.socket toolshac@.service 2>&1) ||
    e2e_fail "systemd-analyze verify: the units have faults: $verdict"
[[ -z $verdict ]] || e2e_fail "systemd-analyze verify: $verdict"
exec_start=$(localised "$(sed -n 's/^ExecStart=//p' "$service_unit")")
[[ -n $exec_start ]] || e2e_fail "toolshac@.service: no ExecStart"
# inetd.conf: service, type, protocol, wait, user, program, argv[0] and arguments.
read -r -a inetd_fields <<<"$(grep -v '^#' "$examples/toolshac.inetd" | grep -E '\S')"
[[ ${inetd_fields[1]}/${inetd_fields[2]}/${inetd_fields[3]} == stream/tcp/nowait ]] ||
    e2e_fail "toolshac.inetd: not a stream tcp nowait line: ${inetd_fields[*]}"
inetd_program=$(localised "${inetd_fields[5]}")
inetd_args="$(localised "${inetd_fields[*]:7}") /U"

port_systemd=46101 port_inetd=46102
E2E_LOGS="$E2E_DIR/activate.log $E2E_DIR/socat.log"
# shellcheck disable=SC2086  # the unit's command line, split as systemd splits it
systemd-socket-activate -l 127.0.0.1:$port_systemd -a --inetd $exec_start 2>"$E2E_DIR/activate.log" &
listeners+=($!)
socat -d -d TCP-LISTEN:$port_inetd,bind=127.0.0.1,reuseaddr,fork \
    "EXEC:$inetd_program $inetd_args,nofork" 2>"$E2E_DIR/socat.log" &
listeners+=($!)
# Both say when they listen.
for ((i = 0; i < 100; i++)); do
    grep -q "^Listening on 127.0.0.1:$port_systemd" "$E2E_DIR/activate.log" &&
        grep -q "listening on AF=2 127.0.0.1:$port_inetd" "$E2E_DIR/socat.log" && break
    sleep 0.05
done
((i < 100)) || e2e_fail "not listening: $(cat "$E2E_DIR/activate.log" "$E2E_DIR/socat.log")"

# The doors running in this test's door directory, one command line each.
running_doors() {
    local pid
    for pid in $(pgrep -f -- "/P:nodes/"); do
        [[ $(readlink "/proc/$pid/cwd") == "$doors" ]] && tr '\0' ' ' <"/proc/$pid/cmdline" && echo
    done
}
for window in caller1 caller2; do e2e_new_window $window; done

# The first caller, through systemd's socket activation: a name, the title
# screen, the menu and a hand as that caller on node 1.
e2e_keys_in caller1 "telnet 127.0.0.1 $port_systemd" Enter
e2e_wait_in caller1 "Your first and last name:"
e2e_keys_in caller1 "Jane Sysop" Enter
e2e_wait_in caller1 "Press Any Key"
e2e_screen_of caller1 | grep -qF "Tool-Shack Solitaire" || e2e_fail "no title"
e2e_keys_in caller1 x
e2e_wait_in caller1 "M A I N   M E N U"
e2e_keys_in caller1 1
# CP437 in this UTF-8 terminal: only the ASCII texts read as they are.
e2e_wait_in caller1 "Cards Left    :"
e2e_screen_of caller1 | grep -qF "JANE SYSOP" || e2e_fail "node 1 plays as the caller who called"
[[ $(sed -n "4p;10p" "$doors/nodes/1/DOOR.SYS") == $'1\r\nJane Sysop\r' ]] ||
    e2e_fail "DOOR.SYS of node 1: node and caller"

# The second caller meanwhile, through the inetd line with /U added, as the
# sysop's guide says for UTF-8 terminals: node 2, the suits drawn.  A name
# with bytes that have no place in a drop file loses them.
e2e_keys_in caller2 "telnet 127.0.0.1 $port_inetd" Enter
e2e_wait_in caller2 "Your first and last name:"
e2e_keys_in caller2 -l 'Sam;$(id) Dialer'
e2e_keys_in caller2 Enter
e2e_wait_in caller2 "Press Any Key"
e2e_keys_in caller2 x
e2e_wait_in caller2 "M A I N   M E N U"
e2e_keys_in caller2 1
e2e_wait_in caller2 "Cards Left    : 48"
e2e_screen_of caller2 | grep -qF "Name: SAMID DIALER" || e2e_fail "node 2: caller's name"
e2e_screen_of caller2 | grep -q "[♥♦♣♠]" || e2e_fail "node 2: no suits in UTF-8"
e2e_keys_in caller2 Enter
e2e_wait_in caller2 "Cards Left    : 47"
doors_now=$(running_doors)
grep -qF "TOOLSHAC.CFG /N:1 /P:nodes/1/ /S /T" <<<"$doors_now" || e2e_fail "door of node 1: $doors_now"
grep -qF "TOOLSHAC.CFG /N:2 /P:nodes/2/ /S /T" <<<"$doors_now" || e2e_fail "door of node 2: $doors_now"

# The first caller hangs up: the door of node 1 ends, and a new caller on
# the systemd port gets node 1 again.
e2e_keys_in caller1 C-]
e2e_wait_in caller1 "telnet>"
e2e_keys_in caller1 quit Enter
for ((i = 0; i < 100; i++)); do
    running_doors | grep -qF "/N:1 " || break
    sleep 0.1
done
running_doors | grep -qF "/N:1 " && e2e_fail "door of node 1 still running after the hang-up"
e2e_keys_in caller1 "telnet 127.0.0.1 $port_systemd" Enter
e2e_wait_in caller1 "Your first and last name:"
e2e_keys_in caller1 "Kim Modem" Enter
e2e_wait_in caller1 "Press Any Key"
[[ $(sed -n "4p;10p" "$doors/nodes/1/DOOR.SYS") == $'1\r\nKim Modem\r' ]] ||
    e2e_fail "the freed node 1 is not taken again: $(ls "$doors/nodes")"
# Both data files are the door directory's, shared by the nodes.
[[ -f $doors/Toolshac.Dat && -f $doors/Toolshac.log ]] || e2e_fail "data files not in the door directory"
echo "socket activation e2e: ok"
