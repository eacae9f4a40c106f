// Check-in, the day rules and the make-up test.  The player's record is only
// changed in memory here; record_game_result writes it when the caller quits.
#include "game/flow/check_in.h"

#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/flow/calendar.h"
#include "game/flow/day_panel.h"
#include "game/flow/screens.h"
#include "game/records/roster.h"
#include "game/records/session.h"
#include "platform/cp437.h"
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

}  // namespace

int allowance(const PlayerRecord& record, int day) {
    return game.settings.hands_per_day + day_entry(record, day).free_hands;
}

bool day_used_up(const PlayerRecord& record, int day) {
    return day_entry(record, day).hand_number > allowance(record, day);
}

void check_in_player() {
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
    return make_up_available() && game.player.make_up_used < game.settings.make_up_days;
}

void show_no_hands_left() {
    draw_message_box(true);
    print_at(23, 12, " You have already played today and", 14);
    print_at(23, 13, " there are no extra days available.", 14);
    print_at(28, 15, "Please try again tomorrow     ", 15);
    print_at(23, 16, "     ─────────────────────────     "_cp, 12);
}
