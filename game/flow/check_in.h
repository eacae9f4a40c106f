// The daily allowance of hands: the day rules on a player's record, the
// check-in that finds or makes the caller's record and decides the day to
// play, the make-up test and the "already played" notice.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include "game/records/records.h"
#include "platform/clock.h"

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
// The offer is made: make_up_available, make-up days remain for today, and
// the date read now allows a make-up day (make_up_possible_on).
bool make_up_offer_open();
// On the date `now` a make-up day can be picked: it is still in the month
// the player checked in to, and the calendar drawn on it has a day marked
// "m" or "l", so that the day prompt always has an answer.
bool make_up_possible_on(const DosDate& now);

// The month the player checked in to has been closed since: another node's
// monthly maintenance has rewritten the month marker for another month, or
// holds the maintenance lock now.  Such a game is not recorded.  A marker
// that cannot be opened closes nothing.
bool check_in_month_closed();
// The notice in the prompt area that the month has ended and the game is
// not recorded, for three seconds (a key cuts it short); then the date is
// read again, so that the score card and the bulletins that follow show the
// new month's files under its name.
void show_month_ended();

// The "already played" message box.
void show_no_hands_left();
