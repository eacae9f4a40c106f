#!/usr/bin/env bash
# The keys of today's terminals, as a caller presses them: socat on TCP
# starts "Toolshac TOOLSHAC.CFG /S /T /U" on a pty for each caller; inetutils
# telnet and PuTTY's plink -telnet connect in tmux, which sends the real
# sequences of the arrow keys, the F-keys, Home and PgUp, and DEL for
# Backspace.  None of them acts as its letters or digits: the title stays,
# F7 at the menu starts no game, an arrow at the quit prompt neither deals
# another hand nor continues; Backspace erases at "Enter Day Number".
# The local logon's name takes no letters of such keys either.  Then
# ENiGMA's DOOR32.SYS for a door on standard I/O (handle -1): the caller
# gets the caller's screen, not the sysop's console, and no sysop keys.
set -uo pipefail
toolshac=$(realpath "$1")
src=$3
source "$src/tests/e2e/lib.sh"
command -v socat >/dev/null || { echo "keys e2e: socat missing, skipped"; exit 0; }

listener=""
stop_all() {
    [[ -n $listener ]] && kill "$listener" 2>/dev/null && wait "$listener" 2>/dev/null
    e2e_stop
}
e2e_start keys
trap stop_all EXIT
e2e_doorsys_caller "$src"

port=$((42000 + RANDOM % 1000))
e2e_listen_for_callers "$port" "$toolshac TOOLSHAC.CFG /S /T /U"
listener=$E2E_LISTENER
e2e_wait_listening "$E2E_DIR/socat.err" "$port"

# The screen a moment after keys that must change nothing.
still_shows() {
    local text=$1 what=$2
    sleep 0.6
    e2e_screen | grep -qF -- "$text" || e2e_fail "$what: \"$text\" is gone"
}
never_shows() {
    local text=$1 what=$2
    e2e_screen | grep -qF -- "$text" && e2e_fail "$what: \"$text\" appeared"
    return 0
}

# One caller through every kind of prompt with the cursor and function keys.
play_with_keys() {
    local client=$1
    e2e_wait_for "Press Any Key"
    e2e_keys Up F7 Home PgUp
    still_shows "Press Any Key" "$client: keys at the title"
    e2e_keys x
    e2e_wait_for "M A I N   M E N U"
    # F7 is ESC [ 1 8 ~: its "1" would start a game.  F1 is ESC O P, Right ESC [ C.
    e2e_keys F7 F1 F5 Right Left Down End Insert DC PgDn
    still_shows "M A I N   M E N U" "$client: keys at the main menu"
    never_shows "Cards In Hand" "$client: keys at the main menu"
    # Backspace sends DEL: "12", Backspace, "5" is 15.
    e2e_keys 4
    e2e_wait_for "Enter Day Number:"
    e2e_keys 1 2 BSpace 5 Up
    sleep 0.5
    e2e_screen | grep -qF "Enter Day Number: 15" || e2e_fail "$client: Backspace at the day number"
    never_shows "12." "$client: DEL shown as a dot"
    e2e_keys Enter
    e2e_wait_for "Press Any Key"
    e2e_keys x
    e2e_wait_for "M A I N   M E N U"
    e2e_keys 1
    e2e_wait_for "Cards In Hand : 4"
    sleep 0.5
    local board
    board=$(e2e_screen)
    e2e_keys Up Down Left Right F2 F4 F10 F12 Home End
    sleep 0.6
    [[ $(e2e_screen) == "$board" ]] || e2e_fail "$client: keys in play changed the board"
    # At the quit prompt ESC [ A holds an "A" (another hand), ESC [ C a "C" (continue).
    e2e_keys Q
    e2e_wait_for "Hands Remaining"
    e2e_keys Up Right F3
    still_shows "Hands Remaining" "$client: arrows at the quit prompt"
    never_shows "Dealing" "$client: arrows at the quit prompt"
    e2e_keys Q
    e2e_wait_for "GAME  OVER"
    e2e_keys Down F8
    still_shows "GAME  OVER" "$client: keys at the game-over prompt"
    e2e_keys N
    e2e_wait_for "CLIENT-GONE"
}

# ---- inetutils telnet: the door's offer puts it in character mode.
e2e_keys "telnet 127.0.0.1 $port; echo CLIENT-GONE" Enter
play_with_keys telnet
e2e_keys "clear" Enter
sleep 0.3

# ---- PuTTY's plink, as a telnet client.
if command -v plink >/dev/null; then
    e2e_keys "plink -telnet -P $port 127.0.0.1; echo CLIENT-GONE" Enter
    play_with_keys plink
    e2e_keys "clear" Enter
    sleep 0.3
fi
kill "$listener" 2>/dev/null && wait "$listener" 2>/dev/null
listener=""

# ---- the local logon's name, typed at the sysop's terminal with keys between.
sed -i 's/^BBSTYPE DOORSYS/BBSTYPE LOCAL/' "$E2E_DIR/TOOLSHAC.CFG"
e2e_keys "cd $E2E_DIR && $toolshac TOOLSHAC.CFG; echo DOOR-ENDED \$?" Enter
e2e_wait_for "Please enter your name below"
e2e_keys b Up o F7 b Home " " Left s m PgUp i t h
sleep 0.5
e2e_screen | grep -qxF ">bob smith" || e2e_fail "local logon: keys in the name"
e2e_keys Enter
e2e_wait_for "Press Any Key"
e2e_screen | sed -n 25p | grep -q "^BOB SMITH " || e2e_fail "local logon: the name on the status line"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 6
e2e_wait_for "DOOR-ENDED 0"
e2e_keys "clear" Enter
sleep 0.3

# ---- DOOR32.SYS with comm type 2 and handle -1: the caller on standard I/O.
sed -i 's/^BBSTYPE LOCAL/BBSTYPE DOOR32/' "$E2E_DIR/TOOLSHAC.CFG"
cp "$src/tests/fixtures/enigma/stdio/DOOR32.SYS" "$E2E_DIR/DOOR32.SYS"
e2e_keys "cd $E2E_DIR && $toolshac TOOLSHAC.CFG /U; echo DOOR-ENDED \$?" Enter
e2e_wait_for "Press Any Key"
never_shows "Time Left:" "DOOR32 handle -1: the sysop's status line"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 1
e2e_wait_for "Cards In Hand : 4"
# The caller's F7 is no sysop key: the minutes left stay (546, cut to 60).
sleep 0.5
left=$(e2e_screen | grep -F "Time Out:")
[[ $left == *"Time Out: 60"* ]] || e2e_fail "DOOR32 handle -1: minutes left"
e2e_keys F7 F7
sleep 1
[[ $(e2e_screen | grep -F "Time Out:") == "$left" ]] || e2e_fail "DOOR32 handle -1: F7 gave time"
never_shows "Time Left:" "DOOR32 handle -1: the sysop's status line"
e2e_keys Q
e2e_wait_for "Hands Remaining"
e2e_keys Q
e2e_wait_for "GAME  OVER"
e2e_keys N
e2e_wait_for "DOOR-ENDED 0"
echo "keys e2e: ok"
