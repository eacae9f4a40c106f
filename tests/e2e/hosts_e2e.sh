#!/usr/bin/env bash
# The door on a Linux BBS host as a sysop meets it: start-up errors still
# readable on the terminal after the door ends and written to standard
# error; nothing drawn on a caller's line (/S, BBSTYPE DOOR32); a local
# logon without a terminal ends with a message; --help of both programs;
# the configuration named in another case; a long bulletin path through
# toolsetup; the door program itself in the door directory, two nodes
# closing a month.
set -uo pipefail
toolshac=$(realpath "$1")
toolsetup=$(realpath "$2")
src=$3
export LC_ALL=C.UTF-8
source "$src/tests/e2e/lib.sh"
e2e_start hosts
trap e2e_stop EXIT
cp -r "$src/sample/." "$E2E_DIR/"
e2e_keys "cd $E2E_DIR" Enter

# Runs a shell line in the pane on a clear screen and waits for its end
# (each run's own end mark, so an earlier one on the screen does not count).
runs=0
run_line() {
    runs=$((runs + 1))
    e2e_keys "clear; $1; echo EXIT=\$? RUN\$(($runs))" Enter
    e2e_wait_for "RUN$runs" 60
    sleep 0.2
}
exit_code() { e2e_screen | sed -n "s/^EXIT=\([0-9]*\) RUN$runs\$/\1/p" | tail -1; }
screen_has() { e2e_screen | grep -qxF -- "$1"; }

sed 's/^BBSTYPE LOCAL\r$/BBSTYPE DOORSYS\r/' "$E2E_DIR/TOOLSHAC.CFG" > "$E2E_DIR/doorsys.cfg"
sed 's/^BBSTYPE LOCAL\r$/BBSTYPE DOOR32\r/' "$E2E_DIR/TOOLSHAC.CFG" > "$E2E_DIR/door32.cfg"
grep -q "BBSTYPE DOORSYS" "$E2E_DIR/doorsys.cfg" || e2e_fail "doorsys.cfg not made"

# ---- errors a sysop can see -----------------------------------------------------

# A missing drop file: the last screen stays on the main screen after the
# door ends, then the one standard error line.
run_line "$toolshac doorsys.cfg /N:3 /P:$E2E_DIR/nowhere"
[[ $(exit_code) == 0 ]] || e2e_fail "missing DOOR.SYS: exit code $(exit_code)"
screen_has 'Opening "DOOR.SYS".' || e2e_fail "the notice is gone after the exit"
screen_has "ERROR: Cannot load DOOR.SYS" || e2e_fail "the error is gone after the exit"
e2e_screen | grep -qF "Toolshac: node 3: ERROR: Cannot load DOOR.SYS (looked at " ||
    e2e_fail "no standard error line"
[[ $(e2e_flag alternate_on) == 0 ]] || e2e_fail "still on the alternate screen"

# No configuration argument: both lines, in their colours.
run_line "$toolshac"
screen_has "ERROR: No Configuration File Specified On Command Line !!" || e2e_fail "no-argument line 1"
screen_has "Example: Toolshac Toolshac.cfg" || e2e_fail "no-argument line 2"
e2e_screen_colours | grep -F "ERROR: No Configuration" | grep -qF $'\e[93m' ||
    e2e_fail "no-argument line not in yellow"
e2e_screen_colours | grep -F "Example: Toolshac" | grep -qF $'\e[91m' ||
    e2e_fail "example line not in light red"

# A missing configuration file.
run_line "$toolshac absent.cfg"
screen_has "ERROR: Configuration File, absent.cfg Does Not Exist !!" || e2e_fail "missing configuration"

# Standard error to a file: exactly one line there.
missing_door_sys="Toolshac: node 1: ERROR: Cannot load DOOR.SYS (looked at $E2E_DIR/nowhere/DOOR.SYS: No such file or directory)"
run_line "$toolshac doorsys.cfg /P:$E2E_DIR/nowhere 2>err.txt"
[[ $(cat "$E2E_DIR/err.txt") == "$missing_door_sys" ]] ||
    e2e_fail "standard error file: $(cat "$E2E_DIR/err.txt")"

# ---- nothing on the caller's line ----------------------------------------------

# /S: the pane is the caller's line.  Standard error elsewhere gets the line.
run_line "$toolshac doorsys.cfg /S /P:$E2E_DIR/nowhere 2>err.txt"
[[ $(exit_code) == 0 ]] || e2e_fail "/S: exit code $(exit_code)"
e2e_screen | grep -qE "ERROR|Opening|Toolshac:" && e2e_fail "/S: console drawn on the caller's line"
[[ $(cat "$E2E_DIR/err.txt") == "$missing_door_sys" ]] ||
    e2e_fail "/S: standard error file: $(cat "$E2E_DIR/err.txt")"

# /S with standard error on the caller's line too: nothing at all there.
run_line "$toolshac doorsys.cfg /S /P:$E2E_DIR/nowhere"
e2e_screen | grep -qE "ERROR|Opening|Toolshac:" && e2e_fail "/S: something on the caller's line"

# The configuration file missing under /S: the same.
run_line "$toolshac absent.cfg /S"
e2e_screen | grep -qE "ERROR|Toolshac:" && e2e_fail "/S: configuration error on the caller's line"

# BBSTYPE DOOR32 without a switch: dark until DOOR32.SYS says where the
# caller is; with no DOOR32.SYS nothing is drawn.
run_line "$toolshac door32.cfg /P:$E2E_DIR/nowhere 2>err.txt"
e2e_screen | grep -qE "ERROR|Opening|Toolshac:" && e2e_fail "DOOR32: console drawn before DOOR32.SYS was read"
[[ $(cat "$E2E_DIR/err.txt") == "Toolshac: node 1: ERROR: Cannot load DOOR32.SYS (looked at $E2E_DIR/nowhere/DOOR32.SYS: No such file or directory)" ]] ||
    e2e_fail "DOOR32: standard error file: $(cat "$E2E_DIR/err.txt")"

# DOOR32.SYS of comm type 0 (local): the console draws.
mkdir -p "$E2E_DIR/local32"
printf '0\r\n0\r\n0\r\nBBS\r\n1\r\nLocal Sysop\r\nSysop\r\n100\r\n30\r\n1\r\n1\r\n' > "$E2E_DIR/local32/DOOR32.SYS"
e2e_keys "clear; $toolshac door32.cfg /P:$E2E_DIR/local32; echo EXIT=\$?" Enter
e2e_wait_for "Press Any Key"
[[ $(e2e_screen | sed -n 25p) == "LOCAL SYSOP "* ]] || e2e_fail "DOOR32 comm type 0: $(e2e_screen | sed -n 25p)"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 6
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "DOOR32 local"

# ---- local logon without a terminal ------------------------------------------

# Keys from /dev/null: the message, exit code 0, no wait for ever.
run_line "timeout 20 $toolshac TOOLSHAC.CFG < /dev/null"
[[ $(exit_code) == 0 ]] || e2e_fail "local logon from /dev/null: exit code $(exit_code)"
screen_has "ERROR: Local logon needs the sysop's terminal: no keyboard to type a name on" ||
    e2e_fail "local logon from /dev/null: no message"
# No terminal at all.
run_line "timeout 20 $toolshac TOOLSHAC.CFG < /dev/null > out.txt 2> err.txt"
[[ $(exit_code) == 0 ]] || e2e_fail "local logon without a terminal: exit code $(exit_code)"
grep -qxF "Toolshac: node 1: ERROR: Local logon needs the sysop's terminal: no keyboard to type a name on" \
    "$E2E_DIR/err.txt" || e2e_fail "local logon without a terminal: $(cat "$E2E_DIR/err.txt")"

# ---- --help ----------------------------------------------------------------------

run_line "$toolshac --help | head -3"
screen_has "Usage: Toolshac CONFIG [switches]" || e2e_fail "Toolshac --help"
run_line "$toolshac -h > help.txt"
[[ $(exit_code) == 0 ]] || e2e_fail "Toolshac -h: exit code"
grep -qF "/P:path" "$E2E_DIR/help.txt" || e2e_fail "Toolshac -h: no /P:"
run_line "$toolsetup --help | head -3"
screen_has "Usage: toolsetup" || e2e_fail "toolsetup --help"
[[ $(e2e_flag alternate_on) == 0 ]] || e2e_fail "toolsetup --help opened the setup screen"
# No call started: nothing made in the current directory.
mkdir -p "$E2E_DIR/helpdir"
run_line "(cd helpdir && $toolshac --help > /dev/null && $toolsetup --help > /dev/null)"
[[ -z $(ls -A "$E2E_DIR/helpdir") ]] || e2e_fail "--help made files: $(ls -A "$E2E_DIR/helpdir")"

# ---- the configuration named in another case ------------------------------------

e2e_keys "clear; $toolshac toolshac.cfg; echo EXIT=\$?" Enter
e2e_pass_local_logon
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 6
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "configuration in lower case"

# ---- a long bulletin path through toolsetup -----------------------------------

long=/home/sysop/bbs/text/bulletins/toolshac.ans  # 46 characters with "xyz"
long=${long}xyz
[[ ${#long} == 46 ]] || e2e_fail "the test's path is ${#long} characters"
mkdir -p "$E2E_DIR/setup"
e2e_keys "clear; cd $E2E_DIR/setup; $toolsetup; echo EXIT=\$?" Enter
e2e_wait_for "Enter Your First Name Here."
e2e_keys -l "Mary"; e2e_keys Enter
e2e_wait_for "Enter Your Last Name Here."
e2e_keys -l "Ann"; e2e_keys Enter
e2e_wait_for "Enter Path & Filename To ANSI Bulletin."
e2e_keys -l "$long"
sleep 0.3
row8=$(e2e_screen | sed -n 8p)
[[ ${row8:2:26} == "${long: -26}" ]] || e2e_fail "the field does not show the path's end: '${row8:2:26}'"
e2e_keys Enter
for answer in "short.asc" "Cold Harbour" 3 2 N LOCAL 0 N "" "" "" N; do
    sleep 0.15
    [[ -n $answer ]] && e2e_keys -l "$answer"
    e2e_keys Enter
done
e2e_wait_for "Is The Above Information Correct ?"
e2e_keys y
e2e_wait_for "EXIT=0"
[[ $(sed -n 3p "$E2E_DIR/setup/TOOLSHAC.CFG" | tr -d '\r') == "$long" ]] ||
    e2e_fail "line 3: $(sed -n 3p "$E2E_DIR/setup/TOOLSHAC.CFG")"
e2e_keys "cd $E2E_DIR" Enter
e2e_stop

# ---- the program in the door directory, two nodes, a new month ----------------

source "$src/tests/multinode/nodes.sh"
clock=$(faketime_at "2027-01-01 10:00:00") || { echo "hosts e2e: libfaketime missing, program-in-place part skipped"; exit 0; }
door=$(mktemp -d /tmp/toolshac-hosts-XXXXXX)
trap 'nodes_stop; rm -rf "$door"' EXIT
cp -r "$src/sample/." "$door/"
cp "$toolshac" "$door/Toolshac"
{ player_record "AL ONE" 5000; player_record "BO TWO" 12300; } > "$door/Toolshac.Dat"
champion_file > "$door/Toolshac.Cmp"
month_marker "December" 31 7 > "$door/Toolshac.log"
nodes_start hosts "$door"
for n in 1 2; do
    node_launch "$n" "ASAN_OPTIONS=verify_asan_link_order=0 $clock ./Toolshac TOOLSHAC.CFG /N:$n"
done
node_go 1
node_go 2
node_to_title 1
node_to_title 2
nodes_keys_at_once x 1 2
for n in 1 2; do node_wait_for "$n" "M A I N   M E N U" 30; done
for n in 1 2; do node_keys "$n" 6; done
for n in 1 2; do
    node_wait_exit "$n"
    [[ $(node_exit_code "$n") == 0 ]] || nodes_fail "node $n ended with $(node_exit_code "$n")"
done
cmp -s "$toolshac" "$door/Toolshac" || nodes_fail "the program file was changed"
[[ -e $door/Toolshac.lck ]] && nodes_fail "Toolshac.lck left behind"
[[ $(stat -c %s "$door/Toolshac.Dat") == 0 ]] || nodes_fail "the roster was not emptied"
[[ $(text_at "$door/Toolshac.log" 0) == January ]] || nodes_fail "the marker is not January"
echo "hosts e2e: ok"
