#!/usr/bin/env bash
# The standings on a real terminal: a game quit at once writes both bulletins
# into the door directory; then menu choices 2 to 5 (Score Card with the new
# player, Daily Champs, Daily Scores of today, the sample instructions with
# the example cards of page 3) each show and give the menu back.
set -uo pipefail
toolshac=$1
src=$3
source "$src/tests/e2e/lib.sh"
e2e_start standings
trap e2e_stop EXIT
cp -r "$src/sample/." "$E2E_DIR/"
e2e_keys "cd $E2E_DIR" Enter

start_to_menu() {
    e2e_keys "$toolshac TOOLSHAC.CFG; echo EXIT=\$?" Enter
    e2e_pass_local_logon
    e2e_wait_for "Press Any Key"
    e2e_keys x
    e2e_wait_for "M A I N   M E N U"
}

# A game: play, quit the hand, quit the game, no score card.
start_to_menu
e2e_keys 1
e2e_wait_for "[H]elp [S]cores [Q]uit"
e2e_keys q
e2e_wait_for "Hands Remaining"
e2e_keys q
e2e_wait_for "View Score Card"
e2e_keys n
e2e_wait_for "EXIT=0"
[[ -s $E2E_DIR/TOOLSHAC.ASC ]] || e2e_fail "no plain bulletin"
[[ -s $E2E_DIR/TOOLSHAC.ANS ]] || e2e_fail "no ANSI bulletin"
[[ $(grep -c $'\r$' "$E2E_DIR/TOOLSHAC.ASC") == 21 ]] || e2e_fail "plain bulletin is not 21 CR LF lines"
grep -qa "   1.  TAVO REN" "$E2E_DIR/TOOLSHAC.ASC" || e2e_fail "the player is not in the plain bulletin"
e2e_keys "clear" Enter

start_to_menu
day=$(date +%-d)
e2e_keys 2
e2e_wait_for "Score Card *"
e2e_screen | grep -qF "   1.  TAVO REN" || e2e_fail "score card row"
e2e_screen | grep -qF "Last Month's High Score Was Nobody With 0" || e2e_fail "last month's line"
e2e_screen_colours | grep -qE $'\e\\[97m1\\.\e\\[93m +TAVO REN' || e2e_fail "place in white, name in yellow"
e2e_wait_for "* Press Any Key *"
e2e_keys x
e2e_wait_for "M A I N   M E N U"

e2e_keys 3
e2e_wait_for "Daily Champs *"
e2e_screen | grep -qF "  1st  " || e2e_fail "daily champs day 1"
e2e_screen | grep -qF "Nobody Yet" || e2e_fail "daily champs names"
e2e_keys x
e2e_wait_for "M A I N   M E N U"

e2e_keys 4
e2e_wait_for "Enter Day Number:"
e2e_keys "$day" Enter
e2e_wait_for "Daily Scores *"
e2e_screen | grep -qE "Day - ${day}(st|nd|rd|th)" || e2e_fail "daily scores day heading"
e2e_screen | grep -qF "TAVO REN" || e2e_fail "daily scores player"
e2e_keys x
e2e_wait_for "M A I N   M E N U"

e2e_keys 5
e2e_wait_for "** Tool-shack Solitaire Instructions **"
e2e_wait_for "More [Y/N] ?"
e2e_keys y
e2e_wait_for "THE MOVES"
e2e_keys y
e2e_wait_for "EXAMPLES OF THE THREE MOVES"
e2e_screen | grep -qF "3♦ ▐K♠ ▐8♥ ▐3♣" || e2e_fail "page 3 example window"
e2e_keys n
e2e_wait_for "* Press Any Key *"
e2e_keys x
e2e_wait_for "M A I N   M E N U"
e2e_keys 6
e2e_wait_for "EXIT=0"
echo "standings e2e: ok"
