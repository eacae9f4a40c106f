#!/usr/bin/env bash
# toolsetup as a sysop uses it: in an empty directory on a real terminal,
# leaving early with Ctrl-C or SIGTERM writes nothing, every field filled in
# with Backspace corrections, N at the confirmation starts over from empty
# fields, Y writes TOOLSHAC.CFG, the terminal is given
# back, and the door starts with the written file.
set -uo pipefail
toolshac=$1
toolsetup=$2
src=$3
export LC_ALL=C.UTF-8
source "$src/tests/e2e/lib.sh"
e2e_start setup
trap e2e_stop EXIT
e2e_keys "cd $E2E_DIR" Enter

# The text of screen row ROW from column COL, LEN characters.
screen_part() {
    local line
    line=$(e2e_screen | sed -n "${1}p")
    printf '%s' "${line:$(($2 - 1)):$3}"
}

# Waits until row ROW from column COL reads TEXT.
wait_for_part() {
    local row=$1 col=$2 text=$3 i
    for ((i = 0; i < 200; i++)); do
        [[ $(screen_part "$row" "$col" "${#text}") == "$text" ]] && return 0
        sleep 0.1
    done
    e2e_fail "timed out waiting for \"$text\" at row $row column $col"
}

type_text() { e2e_keys -l "$1"; }

# Takes a field: waits for its help, types, corrects, ends it with Enter.
field() {
    local help=$1
    shift
    e2e_wait_for "$help"
    for part in "$@"; do
        if [[ $part == BSpace ]]; then e2e_keys BSpace; else type_text "$part"; fi
    done
    e2e_keys Enter
}

# Fills the whole screen; the first pass and the second differ in the
# first name only.
fill_in() {
    local first=$1
    field "Enter Your First Name Here." "${first}x" BSpace "y"
    field "Enter Your Last Name Here." "Am" BSpace "nn"
    field "Enter Path & Filename To ANSI Bulletin." "TOOLSHAC.ANX" BSpace "S"
    field "Enter Path & Filename To ASCII Bulletin." "TOOLSHAC.ASC"
    field "Enter The Name Of Your BBS." "Cold Harbox" BSpace "ur BBS"
    field "Value Must Be 1 - 5." "9" "4" BSpace "3"
    field "Enter The Number Of Make Up Days Allowed Daily." "2"
    field "Do You Want Mono Display On The Local End?" "q" "n"
    field "QUICK, RBBS, SPITFIRE, WWIV" "LOCAK" BSpace "L"
    field "Specify 1,2,3,4. Enter 0 If Otherwise" "0"
    field "Are You Using A FOSSIL Driver?" "N"
    field "If You Lock Your BPS Rate, Enter It Here."
    field "Comport And IRQ #. Ex: 03E8 5." "03E8 5"
    field "Leave Blank For No Restriction." "45"
    field "Do You Want The Status Line Displayed" "Y"
    # 16 is no colour: the field is blanked and asked again.
    field "A Value Between 0 - 15." "16"
    wait_for_part 10 55 "   "
    field "A Value Between 0 - 15." "15"
    field "A Value Between 0 - 7." "1"
    e2e_wait_for "Is The Above Information Correct ?"
}

e2e_keys "$toolsetup; echo EXIT=\$?" Enter
e2e_wait_for "Tool-Shack Solitaire v1.2 Setup Program"
e2e_screen | grep -qF "│ Sysop's First Name:           # Of Make Up Days:    Serial Port & IRQ #:    │█" ||
    e2e_fail "labels of row 3"
e2e_screen | grep -qF "└─────────────────────────────────────────────────────────────────────────────┘█" ||
    e2e_fail "frame bottom"
e2e_screen_colours | grep -qF $'\e[37m\e[41m│ \e[93mSysop\'s First Name:' || e2e_fail "labels in 14 on 4"
e2e_screen_colours | grep -qF $'│ \e[30m\e[47m                          \e[37m\e[41m    \e[30m\e[47m  ' ||
    e2e_fail "input cells in 0 on 7"
[[ $(e2e_flag cursor_x),$(e2e_flag cursor_y) == 2,3 ]] || e2e_fail "cursor not on the first name"

# Leaving early writes nothing and gives the terminal back: Ctrl-C, SIGTERM.
e2e_keys -l "Half"
e2e_keys C-c
e2e_wait_for "EXIT=130"
e2e_expect_terminal_restored "Ctrl-C"
e2e_keys "$toolsetup; echo EXIT=\$?" Enter
e2e_wait_for "Enter Your First Name Here."
e2e_keys -l "Half"
shell_pid=$(e2e_flag pane_pid)
setup_pid=$(pgrep -P "$shell_pid" -x toolsetup) || e2e_fail "no toolsetup process under the shell"
kill -TERM "$setup_pid"
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "SIGTERM"
[[ -z $(ls -A "$E2E_DIR") ]] || e2e_fail "files written by an early end: $(ls -A "$E2E_DIR")"

e2e_keys "$toolsetup; echo EXIT=\$?" Enter
e2e_wait_for "Enter Your First Name Here."
fill_in "Wron"
[[ $(screen_part 4 3 5) == "Wrony" ]] || e2e_fail "first pass first name"
[[ $(screen_part 10 55 2) == "15" ]] || e2e_fail "status foreground shown"
e2e_keys x n
wait_for_part 19 20 "         Enter Your First Name Here."
[[ $(screen_part 4 3 26) == "                          " ]] || e2e_fail "first name not empty after N"
[[ $(screen_part 6 55 4) == "    " ]] || e2e_fail "maximum time not empty after N"

fill_in "Mar"
e2e_keys Y
e2e_wait_for "EXIT=0"
e2e_screen | grep -qxF "toolsetup: wrote $E2E_DIR/TOOLSHAC.CFG" ||
    e2e_fail "no line naming the file written on the main screen"
e2e_expect_terminal_restored "toolsetup"

expected=$'3\r\n2\r\nTOOLSHAC.ANS\r\nTOOLSHAC.ASC\r\nSYSOPFIRST Mary\r\nSYSOPLAST Ann\r\nCold Harbour BBS\r\nBBSTYPE LOCAL\r\nPORT3 03E8 5\r\nMAXTIME 45\r\nSTATUS ON\r\nSTATFORE 15\r\nSTATBACK 1\r\n'
[[ $(ls -A "$E2E_DIR") == TOOLSHAC.CFG ]] || e2e_fail "directory holds: $(ls -A "$E2E_DIR")"
cmp -s "$E2E_DIR/TOOLSHAC.CFG" <(printf '%s' "$expected") ||
    e2e_fail "TOOLSHAC.CFG differs: $(od -c "$E2E_DIR/TOOLSHAC.CFG" | head -20)"

# The door starts with the file: a local logon (when it asks) offers the
# sysop's name from the file; then the title and the menu.
e2e_keys "$toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
answered=0
for ((i = 0; i < 200; i++)); do
    screen=$(e2e_screen)
    [[ $screen == *"Press Any Key"* ]] && break
    if ((!answered)) && [[ $screen == *"Please enter your name below"* ]]; then
        [[ $screen == *"(or leave blank for Mary Ann):"* ]] || e2e_fail "local logon without the sysop's name"
        e2e_keys Enter
        answered=1
    fi
    sleep 0.1
done
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
# The status line: the sysop's name from the logon, MAXTIME 45, blue (STATBACK 1).
status_row=$(e2e_screen | sed -n 25p)
[[ $status_row == "MARY ANN "* && $status_row == *"Time Left:  45"* ]] ||
    e2e_fail "status line: $status_row"
e2e_screen_colours | tail -n 1 | grep -qF $'\e[44mMARY ANN' || e2e_fail "status line not on blue"
e2e_keys 6
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "Toolshac"

# A second run over the file: every field shows the file's value, Enter
# keeps it; a line added by hand is kept at the end.
printf 'COMDEVICE 1 /dev/ttyUSB0\r\n' >> "$E2E_DIR/TOOLSHAC.CFG"
e2e_keys "clear; $toolsetup; echo EXIT=\$?" Enter
e2e_wait_for "Enter Your First Name Here."
[[ $(screen_part 4 3 5) == "Mary " ]] || e2e_fail "first name not from the file: $(screen_part 4 3 26)"
[[ $(screen_part 4 55 6) == "03E8 5" ]] || e2e_fail "port and IRQ not from the file"
[[ $(screen_part 10 55 2) == "15" ]] || e2e_fail "status foreground not from the file"
for ((i = 0; i < 17; i++)); do e2e_keys Enter; sleep 0.05; done
wait_for_part 19 20 "     Is The Above Information Correct ?"
e2e_keys Y
e2e_wait_for "EXIT=0"
cmp -s "$E2E_DIR/TOOLSHAC.CFG" <(printf '%sCOMDEVICE 1 /dev/ttyUSB0\r\n' "$expected") ||
    e2e_fail "the second run changed the file: $(od -c "$E2E_DIR/TOOLSHAC.CFG" | tail -8)"
e2e_expect_terminal_restored "toolsetup over the file"

# No terminal: a clear error and exit code 1 at once; -h answers without one.
e2e_keys "clear; $toolsetup < /dev/null > out.txt 2> err.txt; echo EXIT=\$?" Enter
e2e_wait_for "EXIT=1"
grep -qF "toolsetup: needs a terminal" "$E2E_DIR/err.txt" || e2e_fail "no-terminal message: $(cat "$E2E_DIR/err.txt")"
e2e_keys "clear; $toolsetup -h < /dev/null | head -1; echo EXIT=\$?" Enter
e2e_wait_for "EXIT=0"
e2e_screen | grep -qF "toolsetup: the setup program" || e2e_fail "toolsetup -h"
echo "toolsetup e2e: ok"
