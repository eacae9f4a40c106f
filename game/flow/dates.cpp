// Date values, score texts and the board's score fields.
#include "game/flow/dates.h"

#include <array>

#include "door/terminal/terminal.h"
#include "game/game_session.h"
#include "game/screen/amount_text.h"
#include "platform/core/clock.h"

namespace {

// Index 0 is January, so month numbers are reduced by 1 before the lookup. month_named matches
// against the same spellings, so changing an entry changes both the name shown and the name
// accepted.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

constexpr std::array<int16_t, 12> kMonthLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Start columns of a score text ending in column 30, by the score's size.
struct ScoreColumn {
    int32_t below;  // scores below this value ...
    int column;     // ... start here
};

// The first row whose limit exceeds the score wins, so a table must list its limits in ascending
// order. In the day table 25,400 passes over 1000 and 10000, stops at 100000 and gets column 25:
// six characters, filling 25 to 30.
int column_for(int32_t score, const ScoreColumn* table, std::size_t count) {
    // Must come before the small-score test, which would give 0 and leave the zero unprinted; its
    // one digit stands in column 30 itself.
    if (score == 0) return 30;
    if (score < 100) return 0;  // scores grow in hundreds: never shown
    for (std::size_t i = 0; i < count; ++i)
        if (score < table[i].below) return table[i].column;
    return 0;
}

// The comma takes a cell too, so the start moves by two columns from 800 (28) to 1,000 (26).
constexpr ScoreColumn kDayColumns[] = {{1000, 28}, {10000, 26}, {100000, 25}, {1000000, 24}};
constexpr ScoreColumn kMonthColumns[] = {{1000, 28},    {10000, 26},    {100000, 25},
                                         {1000000, 24}, {10000000, 22}, {100000000, 21}};

}  // namespace

bool is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int16_t month_length(int month, int year) {
    if (month == 2 && is_leap_year(year)) return 29;
    return kMonthLengths[static_cast<std::size_t>(month - 1)];
}

std::string_view month_name_of(int month) {
    return kMonthNames[static_cast<std::size_t>(month - 1)];
}

int month_named(std::string_view name) {
    // Folds the letters A to Z only, whatever the locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
        const std::string_view month = kMonthNames[m];
        // Equal length makes this a match of whole names, so "Sept" is refused, and keeps the
        // index below inside both texts.
        if (month.size() != name.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = lower(month[i]) == lower(name[i]);
        if (same) return static_cast<int>(m + 1);
    }
    return 0;
}

void read_today() {
    apply_date(clock_date());
}

void apply_date(const DosDate& date) {
    game_run.today_weekday = static_cast<int16_t>(date.weekday);
    game_run.month_name = std::string(month_name_of(date.month));
    game_run.month_number = static_cast<int16_t>(date.month);
    game_run.year = static_cast<int16_t>(date.year);
    game_run.today = static_cast<int16_t>(date.day);
    // A day picked earlier for play is replaced by today on each call.
    game_run.play_day = game_run.today;
    game_run.days_in_month = month_length(date.month, date.year);
}

std::string_view ordinal_suffix(int day) {
    // 11, 12 and 13 fall through to "th", which a rule on the last digit alone would get wrong.
    switch (day) {
        case 1:
        case 21:
        case 31:
            return "st";
        case 2:
        case 22:
            return "nd";
        case 3:
        case 23:
            return "rd";
        default:
            return "th";
    }
}

void print_number(int16_t n) {
    door_print(std::to_string(n));
}

std::string score_text(int32_t score) {
    return grouped(score);
}

ScoreTexts format_scores(const PlayerRecord& record, int day) {
    return {score_text(day_entry(record, day).score), score_text(record.month_score)};
}

int day_score_column(int32_t score) {
    return column_for(score, kDayColumns, std::size(kDayColumns));
}

int month_score_column(int32_t score) {
    return column_for(score, kMonthColumns, std::size(kMonthColumns));
}
