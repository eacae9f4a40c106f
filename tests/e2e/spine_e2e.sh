#!/usr/bin/env bash
# The door on a real terminal: title, main menu, return to the BBS, and the
# sysop's terminal given back after a normal end, a run-time error and SIGTERM.
set -uo pipefail
toolshac=$1
src=$3
source "$src/tests/e2e/lib.sh"
e2e_start spine
trap e2e_stop EXIT
cp -r "$src/sample/." "$E2E_DIR/"
e2e_keys "cd $E2E_DIR" Enter

# Title screen with the CP437 glyphs as Unicode and its colours.
e2e_keys "$toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
e2e_pass_local_logon
e2e_wait_for "Press Any Key"
e2e_screen | grep -qF "▓▒█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀    Tool-Shack Solitaire   ▀▀▀" || e2e_fail "title row 8"
e2e_screen_colours | grep -qF $'\e[93m\e[41m    Tool-Shack Solitaire' || e2e_fail "title colours 14 on 4"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_screen | grep -qF "[1] Play Solitaire" || e2e_fail "menu choice 1"
e2e_screen_colours | grep -qF $'\e[93m Return To BBS' || e2e_fail "menu text in 14"
e2e_keys 6
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "normal end"

# A run-time error: line 1 is no number.
printf 'x\r\n2\r\n\r\n\r\nSYSOPFIRST A\r\nSYSOPLAST B\r\nBBS\r\n' > "$E2E_DIR/bad.cfg"
e2e_keys "$toolshac bad.cfg; echo EXIT=\$?" Enter
e2e_pass_local_logon
e2e_wait_for "EXIT=106"
e2e_screen | grep -qF "Runtime error 106" || e2e_fail "run-time error report"
e2e_expect_terminal_restored "run-time error"

# SIGTERM at the menu.
e2e_keys "$toolshac TOOLSHAC.CFG & echo \$! > door.pid; fg; echo EXIT=\$?" Enter
e2e_pass_local_logon
e2e_wait_for "Press Any Key"
kill -TERM "$(cat "$E2E_DIR/door.pid")" || e2e_fail "no door process to signal"
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "SIGTERM"
echo "spine e2e: ok"
