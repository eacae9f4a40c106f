// The date and number helpers that the game's screens share: today's date,
// the ordinal suffix of a day, score texts with thousands commas, printing a
// number, and where the board's two score fields start.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/records/records.h"
#include "platform/core/clock.h"

// Reads the system date into the session's date values and sets play_day to
// today.
void read_today();
// The same for a date already read.
void apply_date(const DosDate& date);

// Days of a month (1-12) of a Gregorian year.
int16_t month_length(int month, int year);
bool is_leap_year(int year);
// "January" .. "December".
std::string_view month_name_of(int month);
// The month (1-12) an English month name names, in any letter case; 0 for
// a text that names no month.
int month_named(std::string_view name);

// "st", "nd", "rd" or "th" for a day of the month 1-31.
std::string_view ordinal_suffix(int day);

// The decimal form of a 16-bit number, minus sign when negative, no padding.
void print_number(int16_t n);

// A score as its digits with a comma before each group of three counted from
// the right: 0, 800, 1,000, 25,400, 1,234,600.
std::string score_text(int32_t score);

// The two score texts of a player: that of day `day` and that of the
// monthly total.
struct ScoreTexts {
    std::string day;
    std::string month;
};
ScoreTexts format_scores(const PlayerRecord& record, int day);

// Column where a day score's text starts so that it ends in column 30, or 0
// when the score is not printed (above 999,999).
int day_score_column(int32_t score);
// The same for a monthly total (printed up to 99,999,999).
int month_score_column(int32_t score);
