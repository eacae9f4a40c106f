#!/usr/bin/env bash
# The call guard on a real terminal, as the sysop sees it: the status line on
# row 25 with its minutes kept current, F1 help, F7/F8 time, F2 chat, F10
# eject, the time running out (F8 down to nothing), a hang-up (SIGHUP), a
# fault signal, and a remote caller on a real line (a pty pair by socat)
# chatting with the sysop until the line drops; after every end the sysop's
# terminal is as it was found.
set -uo pipefail
toolshac=$1
src=$3
source "$src/tests/e2e/lib.sh"
e2e_start guard
# kill-server leaves the socket file behind; it goes too.
socket_file=$(tmux -L "$E2E_SOCK" display -p '#{socket_path}')
trap 'e2e_stop; rm -f "$socket_file"' EXIT
cp -r "$src/sample/." "$E2E_DIR/"
e2e_keys "cd $E2E_DIR" Enter

status_row() { e2e_screen | sed -n 25p; }
# Columns FROM..FROM+LEN-1 of row 25 (the name line is plain ASCII).
status_cols() { status_row | awk -v f="$1" -v n="$2" '{ printf "%s", substr($0, f, n) }'; }
# The minutes end the row, beside the name line or the key help.
minutes_shown() { status_row | awk '{ print $NF }'; }

# Waits until COMMAND succeeds, at most SECONDS (20); fails with WHAT.
wait_until() {
    local what=$1 limit=$2 i
    shift 2
    for ((i = 0; i < limit * 10; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    e2e_fail "timed out: $what"
}
minutes_are() { [[ $(minutes_shown) == "$1" ]]; }
minutes_below() { local m; m=$(minutes_shown); [[ $m =~ ^[0-9]+$ ]] && ((m < $1)); }
row_shows() { e2e_screen | sed -n "$1p" | grep -qF -- "$2"; }
# Rows FIRST-LAST of the screen, and whether they show TEXT (as rows_of gave them).
rows_of() { e2e_screen | sed -n "$1,$2p"; }
rows_are() { [[ $(rows_of "$1" "$2") == "$3" ]]; }

# Starts the door from the shell and brings it to the main menu; DOOR_PID is
# the door's process (the shell's only child while it runs).
start_door_at_menu() {
    e2e_keys "$toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
    e2e_pass_local_logon
    e2e_wait_for "Press Any Key"
    e2e_keys x
    e2e_wait_for "M A I N   M E N U"
    local shell_pid
    shell_pid=$(e2e_flag pane_pid)
    DOOR_PID=$(pgrep -P "$shell_pid" | head -n 1)
    [[ -n $DOOR_PID ]] || e2e_fail "no door process under the shell"
}

# ---- the status line --------------------------------------------------------
start_door_at_menu
wait_until "status line" 10 minutes_are 60
[[ $(status_cols 1 9) == "TAVO REN " ]] || e2e_fail "name at column 1: $(status_row)"
[[ $(status_cols 23 34) == "Tool-Shack Solitaire v1.2 - Node 1" ]] || e2e_fail "title at column 23: $(status_row)"
[[ $(status_cols 65 11) == "Time Left: " ]] || e2e_fail "label at column 65: $(status_row)"
e2e_screen_colours | sed -n 25p | grep -qF $'\e[37m\e[44mTAVO REN' || e2e_fail "status colours 7 on 1"
e2e_screen_colours | sed -n 24p | grep -qF $'\e[44m' && e2e_fail "status colours leaked onto row 24"

# ---- F1: the key help, and back --------------------------------------------
e2e_keys F1
wait_until "key help" 10 row_shows 25 " F1=Help Toggle │ F2=Chat │ F7=+5Min │ F8=-5Min │ F10=Eject │"
minutes_beside_help() { [[ $(minutes_shown) =~ ^[0-9]+$ ]]; }
wait_until "minutes beside the help at the next refresh" 10 minutes_beside_help
e2e_keys F1
wait_until "name back after F1 again" 10 row_shows 25 "TAVO REN"

# ---- F7 and F8: five minutes more, five less -----------------------------------
before=$(minutes_shown)
e2e_keys F7
plus_five() { local m; m=$(minutes_shown); [[ $m == $((before + 5)) || $m == $((before + 4)) ]]; }
wait_until "F7 adds five minutes ($before)" 10 plus_five
e2e_keys F8
back_again() { local m; m=$(minutes_shown); [[ $m == "$before" || $m == $((before - 1)) ]]; }
wait_until "F8 takes five away ($before)" 10 back_again

# ---- F2: a chat on rows 19-24, which show again what they held ------------------
under_chat=$(rows_of 19 24)
e2e_keys F2
e2e_wait_for "The SYSOP wants to chat with you.       [ESC] to exit."
e2e_keys "hello caller"
wait_until "chat text on row 20" 10 row_shows 20 "»hello caller"
e2e_screen_colours | sed -n 20p | grep -qF $'\e[96mhello caller' || e2e_fail "sysop's chat text in 11"
e2e_keys Escape
wait_until "chat rows given back" 10 rows_are 19 24 "$under_chat"
row_shows 10 "M A I N   M E N U" || e2e_fail "menu above the chat rows"

# ---- the minutes follow the clock -----------------------------------------------
start_minutes=$(minutes_shown)
wait_until "a minute passing on the status line" 90 minutes_below "$start_minutes"

# ---- F10: eject ------------------------------------------------------------------
e2e_keys F10
e2e_wait_for "The SYSOP has terminated the game and is returning you to the BBS!" 10
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "eject"

# ---- time up: F8 until nothing is left -----------------------------------------
start_door_at_menu
e2e_keys F8 F8 F8 F8 F8 F8 F8 F8 F8 F8 F8 F8
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "time up"

# ---- a hang-up is carrier loss ------------------------------------------------
start_door_at_menu
kill -HUP "$DOOR_PID" || e2e_fail "could not signal the door"
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "SIGHUP"
# ---- a fault signal: the terminal is given back before the default action ----
start_door_at_menu
kill -QUIT "$DOOR_PID" || e2e_fail "could not signal the door"
e2e_wait_for "EXIT=131"
e2e_expect_terminal_restored "SIGQUIT"

# ---- a remote caller on a real line ---------------------------------------------
# socat joins two ptys: the door opens one as COM1, the caller's terminal
# (a second tmux window, UTF-8 by /U) sits on the other.  Both sides chat,
# then the line drops when socat goes.
wire="$E2E_DIR/wire"
mkdir -p "$wire"
socat "PTY,link=$wire/com1,raw,echo=0" "PTY,link=$wire/caller,raw,echo=0" &
socat_pid=$!
trap 'kill "$socat_pid" 2>/dev/null; e2e_stop; rm -f "$socket_file"' EXIT
links_made() { [[ -e $wire/com1 && -e $wire/caller ]]; }
wait_until "the line's two ends" 10 links_made
sed 's/^BBSTYPE LOCAL/BBSTYPE DOORSYS/' "$E2E_DIR/TOOLSHAC.CFG" > "$E2E_DIR/remote.cfg"
printf 'COMDEVICE 1 %s\r\n' "$wire/com1" >> "$E2E_DIR/remote.cfg"
for ((line = 1; line <= 20; line++)); do
    case $line in
        1) value="COM1:" ;; 5) value=9600 ;; 10) value="John Smith" ;; 19) value=30 ;; 20) value=GR ;;
        *) value=0 ;;
    esac
    printf '%s\r\n' "$value"
done > "$E2E_DIR/DOOR.SYS"
tmux -L "$E2E_SOCK" new-window -d -t e2e -n caller "socat STDIO,raw,echo=0 FILE:$wire/caller,raw,echo=0"
caller_keys() { tmux -L "$E2E_SOCK" send-keys -t e2e:caller "$@"; }
caller_screen() { tmux -L "$E2E_SOCK" capture-pane -p -t e2e:caller; }
caller_colours() { tmux -L "$E2E_SOCK" capture-pane -p -e -t e2e:caller; }
caller_sees() { caller_screen | grep -qF -- "$1"; }
caller_row_shows() { caller_screen | sed -n "$1p" | grep -qF -- "$2"; }
caller_rows_are() { [[ $(caller_screen | sed -n "$1,$2p") == "$3" ]]; }

e2e_keys "$toolshac remote.cfg /U; echo EXIT=\$?" Enter
wait_until "the caller's title screen" 20 caller_sees "Press Any Key"
caller_keys x
wait_until "the caller's menu" 10 caller_sees "M A I N   M E N U"
e2e_wait_for "M A I N   M E N U"
wait_until "the caller's name on the status line" 10 row_shows 25 "JOHN SMITH"
caller_sees "JOHN SMITH" && e2e_fail "the caller sees the status line"

under_chat=$(rows_of 19 24)
caller_under_chat=$(caller_screen | sed -n 19,24p)
e2e_keys F2
wait_until "the chat header for the caller" 10 caller_row_shows 19 "The SYSOP wants to chat with you."
caller_keys "Hello sysop"
wait_until "the caller's text locally" 10 row_shows 20 "»Hello sysop"
e2e_keys Enter "Hi John"
wait_until "the sysop's text for the caller" 10 caller_row_shows 21 "»Hi John"
row_shows 21 "»Hi John" || e2e_fail "the sysop's text locally"
caller_row_shows 20 "»Hello sysop" || e2e_fail "the caller's own text"
e2e_screen_colours | sed -n 20p | grep -qF $'\e[93mHello sysop' || e2e_fail "caller's text in 14 locally"
e2e_screen_colours | sed -n 21p | grep -qF $'\e[96m»Hi John' || e2e_fail "sysop's text in 11 locally"
caller_colours | sed -n 20p | grep -qF $'\e[33mHello sysop' || e2e_fail "caller's text in yellow for the caller"
caller_colours | sed -n 21p | grep -qF $'\e[36m»Hi John' || e2e_fail "sysop's text in cyan for the caller"
caller_keys Escape
wait_until "chat rows given back locally" 10 rows_are 19 24 "$under_chat"
wait_until "chat rows given back for the caller" 10 caller_rows_are 19 24 "$caller_under_chat"

kill "$socat_pid"
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "carrier loss"
echo "call guard e2e: ok"
