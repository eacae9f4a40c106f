// Check-in: finds or makes the caller's record and decides the day to play;
// the month-closed test at the end of a game and the "already played" notice.
// The day rules it applies are those of day_rules.h.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include "game/records/records.h"

// Finds the caller in the roster or makes a new record, and decides the day
// to play: today, or a make-up day picked in the calendar (make_up_chosen).
// Ends the program after return_to_bbs when there is nothing to play.
void check_in_player();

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
