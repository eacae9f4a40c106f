// The make-up calendar: the month drawn over the game board with a mark for
// every day, the "Play An Extra Day?" question and the day field.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include <string>

#include "game/flow/day_rules.h"
#include "game/records/records.h"

// The mark's colour when the game is shown in colour.
int mark_colour(DayMark mark);

// Weekday (0 Sunday) of the 1st of the month, from today's weekday.
int first_weekday(int today_weekday, int today);

// Draws the calendar, asks "Play An Extra Day?" and on yes reads the day to
// make up: sets play_day and make_up_chosen (false when declined).  When
// the date read at its start no longer allows a make-up day (another month
// than the check-in's, or no day marked "m" or "l"), nothing is drawn or
// asked and make_up_chosen is false.
void make_up_calendar();

// Clears the calendar area of the board.
void erase_calendar();

// The day field at (28, 19): up to two characters, Enter ends it, Backspace
// takes the last one back.
std::string read_day_field();
