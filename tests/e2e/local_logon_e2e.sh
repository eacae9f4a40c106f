#!/usr/bin/env bash
# The configuration and drop files on a real terminal: the local logon's
# questions and answers, a DOOR.SYS caller found in the /P: folder whatever
# the case of its name, and the fatal reports with exit code 0.
set -uo pipefail
toolshac=$1
src=$3
source "$src/tests/e2e/lib.sh"
e2e_start config
trap e2e_stop EXIT
cp -r "$src/sample/." "$E2E_DIR/"
e2e_keys "cd $E2E_DIR" Enter

# Row 25 of the screen (the status line), without the colours.
status_row() { e2e_screen | sed -n 25p; }

# BBSTYPE LOCAL: the box, the question with the sysop's name, the last name.
e2e_keys "$toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
e2e_wait_for "Please enter your name below (or leave blank for Tavo Ren):"
e2e_screen | sed -n 2,4p | grep -qxF "│          Local Logon          │" || e2e_fail "the Local Logon box"
e2e_keys "ann"
e2e_wait_for ">ann"
e2e_keys Enter
e2e_wait_for "Please enter your last name:"
e2e_keys "smith" Enter
e2e_wait_for "Press Any Key"
[[ $(status_row) == "ANN SMITH "* ]] || e2e_fail "caller on the status line: $(status_row)"
[[ $(status_row) == *"Time Left:  60"* ]] || e2e_fail "120 minutes capped by MAXTIME 60: $(status_row)"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 6
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "local logon"

# A DOOR.SYS (named in lower case, as a Linux BBS may write it) in a /P:
# folder; COM0: makes the call local.
mkdir -p "$E2E_DIR/node1"
sed -i 's/^BBSTYPE LOCAL\r$/BBSTYPE DOORSYS\r/' "$E2E_DIR/TOOLSHAC.CFG"
sed '1s/.*/COM0:\r/' "$src/tests/fixtures/drop_files/DOOR.SYS" > "$E2E_DIR/node1/door.sys"
e2e_keys "$toolshac TOOLSHAC.CFG /P:$E2E_DIR/node1; echo EXIT=\$?" Enter
e2e_wait_for "Press Any Key"
[[ $(status_row) == "JOHN QPUBLIC "* ]] || e2e_fail "DOOR.SYS caller on the status line: $(status_row)"
[[ $(status_row) == *"Time Left:  45"* ]] || e2e_fail "DOOR.SYS minutes: $(status_row)"
e2e_screen | grep -qF "Please enter your name" && e2e_fail "a local logon with a drop file"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 6
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "DOOR.SYS"

# No drop file in the folder: the reader's report, exit code 0.
e2e_keys "$toolshac TOOLSHAC.CFG /P:$E2E_DIR/empty; echo EXIT=\$?" Enter
e2e_wait_for "EXIT=0"
e2e_screen | grep -qxF "ERROR: Cannot load DOOR.SYS" || e2e_fail "missing DOOR.SYS report"
e2e_expect_terminal_restored "missing DOOR.SYS"

# A bad keyword value: the report after the terminal is given back, code 0.
printf '3\r\n2\r\n\r\n\r\nSYSOPFIRST A\r\nSYSOPLAST B\r\nBBS\r\nBBSTYPE PCB\r\n' > "$E2E_DIR/bad.cfg"
e2e_keys "$toolshac bad.cfg; echo EXIT=\$?" Enter
e2e_wait_for "EXIT=0"
e2e_screen | grep -qxF "ERROR: Invalid parameter" || e2e_fail "Invalid parameter report"
e2e_expect_terminal_restored "invalid parameter"
echo "local logon e2e: ok"
