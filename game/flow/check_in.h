// The daily allowance of hands: the day rules on a player's record, the
// check-in that finds or makes the caller's record and decides the day to
// play, the make-up test and the "already played" notice.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include "game/records/records.h"

// hands_per_day + the free hands earned on day `day`.
int allowance(const PlayerRecord& record, int day);
// The day's hands are all played (hand_number above the allowance).
bool day_used_up(const PlayerRecord& record, int day);

// Finds the caller in the roster or makes a new record, and decides the day
// to play: today, or a make-up day picked in the calendar (make_up_chosen).
// Ends the program after return_to_bbs when there is nothing to play.
void check_in_player();

// A make-up day may be offered by the day rules: a day up to today was never
// started, or one of days 1..days_played still has hands left.
bool make_up_available();
// The offer is made: make_up_available and make-up days remain for today.
bool make_up_offer_open();

// The "already played" message box.
void show_no_hands_left();
