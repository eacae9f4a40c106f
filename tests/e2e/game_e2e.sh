#!/usr/bin/env bash
# A caller's visit on a real terminal: "1" at the menu, the board and the
# deal, draws, the end-of-hand prompt, the day's three hands, the quit with
# the make-up offer (a missed day of this month, when today is not the 1st),
# GAME OVER with the score card, the BBS; then the files the game left.
set -uo pipefail
toolshac=$1
src=$3
source "$src/tests/e2e/lib.sh"
e2e_start game
trap e2e_stop EXIT
cp -r "$src/sample/." "$E2E_DIR/"
e2e_keys "cd $E2E_DIR" Enter

e2e_keys "$toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
e2e_wait_for "Please enter your name below"
e2e_keys "Ada Lovelace" Enter
e2e_wait_for "Press Any Key"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 1

# The board with the day panel and four dealt cards.
e2e_wait_for "Cards In Hand : 4"
e2e_screen | grep -qF "Name: ADA LOVELACE" || e2e_fail "player name on the board"
e2e_screen | grep -qF "Days Played: 1" || e2e_fail "days played"
e2e_screen | grep -qF "Playing Hand 1  Of 3" || e2e_fail "hand 1 of 3"
e2e_screen | grep -qF "Cards Left    : 48" || e2e_fail "48 cards left"
e2e_screen | grep -qF "[ENTER]  Draw Card" || e2e_fail "key help"
e2e_screen_colours | grep -qE $'\e\\[93m ?Name:' || e2e_fail "labels in 14"

# Three draws.
for _ in 1 2 3; do e2e_keys Enter; sleep 0.2; done
e2e_wait_for "Cards Left    : 45"
e2e_screen | grep -qF "Cards In Hand : 7" || e2e_fail "7 cards in hand"

# The plain board and back.
e2e_keys a
sleep 0.5
e2e_screen_colours | grep -qE $'\e\\[93m ?Name:' && e2e_fail "plain board still in colour"
e2e_screen | grep -qF "Cards Left    : 45" || e2e_fail "plain board keeps the hand"
e2e_keys a
sleep 0.5
e2e_screen_colours | grep -qE $'\e\\[93m ?Name:' || e2e_fail "colour board back"

# End-of-hand prompt: continue, then two more hands.
e2e_keys q
e2e_wait_for "2  Hands Remaining"
e2e_screen | grep -qF "[C]ontinue This Hand" || e2e_fail "continue choice"
e2e_keys c
e2e_wait_for "[ENTER]  Draw Card"
e2e_keys q
e2e_wait_for "[A]nother Hand"
e2e_keys a
e2e_wait_for "Playing Hand 2  Of 3"
e2e_screen | grep -qF "Cards Left    : 48" || e2e_fail "a fresh deal"
e2e_keys q
e2e_wait_for "1  Hands Remaining"
e2e_keys a
e2e_wait_for "Playing Hand 3  Of 3"
e2e_keys q
e2e_wait_for "0  Hands Remaining"
e2e_screen | grep -qF "[A]nother Hand" && e2e_fail "another hand offered on the last hand"
e2e_keys a
sleep 0.3
e2e_keys q

today=$(date +%-d)
if ((today > 1)); then
    # Today is used up: the calendar with day 1 missed.
    e2e_wait_for "Play An Extra Day?"
    e2e_screen | grep -qF "Sun Mon Tue Wed Thu Fri Sat" || e2e_fail "calendar heading"
    e2e_screen | grep -qF "2 Extra Days Left" || e2e_fail "extra days left"
    e2e_keys y
    e2e_wait_for "Enter Day Number :"
    e2e_keys 1 Enter
    e2e_wait_for "Cards In Hand : 4"
    e2e_screen | grep -qE "Date: [A-Z][a-z]+ 1st" || e2e_fail "the board shows day 1"
    e2e_screen | grep -qF "Days Played: 2" || e2e_fail "day 1 counted as played"
    e2e_screen | grep -qF "Playing Hand 1  Of 3" || e2e_fail "hand 1 of day 1"
    e2e_keys q
    e2e_wait_for "2  Hands Remaining"
    e2e_keys q
fi

e2e_wait_for "GAME  OVER"
e2e_keys y
e2e_wait_for "Score Card"
e2e_screen | grep -qF "ADA LOVELACE" || e2e_fail "player on the score card"
e2e_keys x
e2e_wait_for "EXIT=0"
e2e_expect_terminal_restored "end of the game"

# The files: one roster record of 318 bytes for the player, both bulletins.
[[ $(stat -c %s "$E2E_DIR/Toolshac.Dat") == 318 ]] || e2e_fail "roster size"
grep -qa "ADA LOVELACE" "$E2E_DIR/Toolshac.Dat" || e2e_fail "player in the roster"
[[ $(stat -c %s "$E2E_DIR/Toolshac.Cmp") == 9774 ]] || e2e_fail "champion file size"
# hand_number of today (offset 2 + 9 * (day - 1) + 5) is 4: three hands played.
hand=$(od -An -tu2 -j $((2 + 9 * (today - 1) + 5)) -N2 "$E2E_DIR/Toolshac.Dat" | tr -d ' ')
[[ $hand == 4 ]] || e2e_fail "today's hand number $hand"
ascii=$(sed -n 4p "$E2E_DIR/TOOLSHAC.CFG" | tr -d '\r')
grep -qa "ADA LOVELACE" "$E2E_DIR/$ascii" || e2e_fail "player in the plain bulletin"
echo "game e2e: ok"
