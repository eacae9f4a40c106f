// Check-in, the day rules and the make-up test.  The player's record is only
// changed in memory here; record_game_result writes it when the caller quits.
#include "game/flow/check_in.h"

#include "door/door_session.h"
#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/cards/moves.h"
#include "game/flow/calendar.h"
#include "game/flow/dates.h"
#include "game/flow/day_panel.h"
#include "game/flow/screens.h"
#include "game/game_session.h"
#include "game/records/month_marker.h"
#include "game/records/roster.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/program_end.h"

namespace {

// A caller seen for the first time this month.
void start_new_player(int16_t roster_records) {
    game.player = new_player_record(game.player_name);
    game.player.days_played = 1;
    day_entry(game.player, game.today).started = true;
    game.player_position = roster_records;
    game.new_player = true;
}

// The first visit of a day starts it and gives a fresh set of make-up days.
void start_today() {
    day_entry(game.player, game.today).started = true;
    ++game.player.days_played;
    game.player.make_up_used = 0;
}

[[noreturn]] void back_to_bbs() {
    return_to_bbs();
    end_program(0);
}

// Today is used up: the calendar over the board, or the notice.
void offer_make_up_or_leave() {
    if (make_up_offer_open()) {
        draw_board();
        show_day_panel();
        make_up_calendar();
        if (!game.make_up_chosen) back_to_bbs();
        return;
    }
    show_no_hands_left();
    door_read_key();
    back_to_bbs();
}

void print_at(int x, int y, std::string_view text, int fore) {
    door_goto(x, y);
    door_set_color(fore, 0);
    door_print(text);
}

// The date values at check-in name the month the visit belongs to.
void remember_check_in_month() {
    game.check_in_month_name = game.month_name;
    game.check_in_month_number = game.month_number;
    game.check_in_year = game.year;
}

bool in_check_in_month(const DosDate& now) {
    if (game.check_in_month_number == 0)
        return now.month == game.month_number && now.year == game.year;
    return now.month == game.check_in_month_number && now.year == game.check_in_year;
}

const std::string& check_in_month_name() {
    return game.check_in_month_number == 0 ? game.month_name : game.check_in_month_name;
}

}  // namespace

int allowance(const PlayerRecord& record, int day) {
    return game.settings.hands_per_day + day_entry(record, day).free_hands;
}

bool day_used_up(const PlayerRecord& record, int day) {
    return day_entry(record, day).hand_number > allowance(record, day);
}

void check_in_player() {
    remember_check_in_month();
    game.new_player = false;
    DosFile roster = open_roster();
    const PlayerLookup found = find_player(roster, game.player_name);
    if (found.found) {
        game.player = read_player(roster, found.position);
        game.player_position = found.position;
    }
    file_close(roster);

    if (!found.found) {
        start_new_player(found.position);
    } else if (!day_entry(game.player, game.today).started) {
        start_today();
    } else if (day_used_up(game.player, game.today)) {
        offer_make_up_or_leave();
    }
    game.player.last_day = game.today;
}

bool make_up_available() {
    if (game.player.days_played < game.today) return true;
    // Day numbers 1..days_played, not the started days themselves.
    for (int day = 1; day <= game.player.days_played && day <= kDaysInRecord; ++day)
        if (!day_used_up(game.player, day)) return true;
    return false;
}

bool make_up_offer_open() {
    return make_up_available() && game.player.make_up_used < game.settings.make_up_days &&
           make_up_possible_on(clock_date());
}

bool make_up_possible_on(const DosDate& now) {
    if (!in_check_in_month(now)) return false;
    const int days = month_length(now.month, now.year);
    for (int day = 1; day <= days && day <= kDaysInRecord; ++day)
        if (may_make_up(day_mark(game.player, day, now.day))) return true;
    return false;
}

bool check_in_month_closed() {
    if (file_exists(door_lock_file_name())) return true;
    if (!try_open(kMonthMarkerFileName, kMonthMarkerSize)) return false;
    return read_month_marker().month_name != check_in_month_name();
}

void show_month_ended() {
    const bool colour = game.color_display;
    clear_prompt_area();
    print_at(8, 17, "This Month Has Ended", colour ? 12 : 15);
    print_at(5, 19, "This Game Is Not Recorded", colour ? 14 : 15);
    pause_message();
    read_today();
}

void show_no_hands_left() {
    draw_message_box(true);
    print_at(23, 12, " You have already played today and", 14);
    print_at(23, 13, " there are no extra days available.", 14);
    print_at(28, 15, "Please try again tomorrow     ", 15);
    print_at(23, 16, "     ─────────────────────────     "_cp, 12);
}
