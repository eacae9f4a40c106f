// The day rules on a player's record: the hands a day allows, when a day is
// used up, each day's mark for the make-up calendar, and when a make-up day
// may be offered.  Game code: paints nothing and reads no key; the settings
// and the player come from the session values, nothing here changes them.
#pragma once

#include "game/records/records.h"
#include "platform/core/clock.h"

// hands_per_day + the free hands earned on day `day`.
int allowance(const PlayerRecord& record, int day);
// The day's hands are all played (hand_number above the allowance).
bool day_used_up(const PlayerRecord& record, int day);
// Hands of the allowance after the one in play (hand_number).
int hands_remaining(const PlayerRecord& record, int day);

// A day's mark on the calendar.
enum class DayMark : char {
    played_out = 'd',  // up to today, used up
    hands_left = 'l',  // up to today, hands left, played before
    missed = 'm',      // up to today, hands left, not played yet
    unplayable = 'u',  // after today
};

DayMark day_mark(const PlayerRecord& record, int day, int today);
// Only days marked "m" or "l" may be made up.
bool may_make_up(DayMark mark);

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
// `now` lies in the month the player checked in to (before a check-in: the
// month of the date values).
bool in_check_in_month(const DosDate& now);
