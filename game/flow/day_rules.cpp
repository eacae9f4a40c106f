// The day rules: allowance, used-up days, the calendar's marks and the
// make-up offer.
#include "game/flow/day_rules.h"

#include "game/flow/dates.h"
#include "game/game_session.h"

int allowance(const PlayerRecord& record, int day) {
    return game_run.settings.hands_per_day + day_entry(record, day).free_hands;
}

bool day_used_up(const PlayerRecord& record, int day) {
    // hand_number is the hand to play next, so the day ends one past the allowance: with 3 hands
    // allowed, 3 is still playable and 4 means used up.
    return day_entry(record, day).hand_number > allowance(record, day);
}

int hands_remaining(const PlayerRecord& record, int day) {
    // The hand in play is not counted: hand 2 of 5 leaves 3. A used-up day gives a negative
    // result, such as 3 - 4 = -1.
    return allowance(record, day) - day_entry(record, day).hand_number;
}

DayMark day_mark(const PlayerRecord& record, int day, int today) {
    if (day > today) return DayMark::unplayable;
    if (day_used_up(record, day)) return DayMark::played_out;
    // hand_number 1 means that no hand of the day has been played.
    return day_entry(record, day).hand_number > 1 ? DayMark::hands_left : DayMark::missed;
}

bool may_make_up(DayMark mark) {
    return mark == DayMark::missed || mark == DayMark::hands_left;
}

bool make_up_available() {
    // With 8 days played on the 9th, at least one day was never started.
    if (game_run.player.days_played < game_run.today) return true;
    // Day numbers 1..days_played, not the started days themselves.
    for (int day = 1; day <= game_run.player.days_played && day <= kDaysInRecord; ++day)
        if (!day_used_up(game_run.player, day)) return true;
    return false;
}

bool make_up_offer_open() {
    return make_up_available() && game_run.player.make_up_used < game_run.settings.make_up_days &&
           make_up_possible_on(clock_date());
}

bool make_up_possible_on(const DosDate& now) {
    // The record's days belong to the check-in month; in another month the same day numbers would
    // mean other dates.
    if (!in_check_in_month(now)) return false;
    const int days = month_length(now.month, now.year);
    for (int day = 1; day <= days && day <= kDaysInRecord; ++day)
        if (may_make_up(day_mark(game_run.player, day, now.day))) return true;
    return false;
}

bool in_check_in_month(const DosDate& now) {
    if (game_run.check_in_month_number == 0)
        return now.month == game_run.month_number && now.year == game_run.year;
    return now.month == game_run.check_in_month_number && now.year == game_run.check_in_year;
}
