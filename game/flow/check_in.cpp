// Check-in and the month-closed test.  The player's record is only changed
// in memory here; record_game_result writes it when the caller quits.
#include "game/flow/check_in.h"

#include "door/door_session.h"
#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/flow/calendar.h"
#include "game/flow/dates.h"
#include "game/flow/day_panel.h"
#include "game/flow/day_rules.h"
#include "game/flow/maintenance.h"
#include "game/flow/screens.h"
#include "game/game_session.h"
#include "game/records/month_marker.h"
#include "game/records/roster.h"
#include "game/screen/screen.h"
#include "platform/core/cp437.h"
#include "platform/core/program_end.h"
#include "platform/pc/files.h"
#include "platform/watch_socket/watch_server.h"

namespace {

// A caller seen for the first time this month.
void start_new_player(int16_t roster_records) {
    game_run.player = new_player_record(game_run.player_name);
    game_run.player.days_played = 1;
    day_entry(game_run.player, game_run.today).started = true;
    game_run.player_position = roster_records;
    game_run.new_player = true;
}

// The first visit of a day starts it and gives a fresh set of make-up days.
void start_today() {
    day_entry(game_run.player, game_run.today).started = true;
    ++game_run.player.days_played;
    game_run.player.make_up_used = 0;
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
        if (!game_run.make_up_chosen) back_to_bbs();
        return;
    }
    watch_set_activity("no hands left today");
    show_no_hands_left();
    door_read_key();
    back_to_bbs();
}

// The date values at check-in name the month the visit belongs to.
void remember_check_in_month() {
    game_run.check_in_month_name = game_run.month_name;
    game_run.check_in_month_number = game_run.month_number;
    game_run.check_in_year = game_run.year;
}

const std::string& check_in_month_name() {
    return game_run.check_in_month_number == 0 ? game_run.month_name : game_run.check_in_month_name;
}

}  // namespace

void check_in_player() {
    remember_check_in_month();
    game_run.new_player = false;
    DosFile roster = open_roster();
    const PlayerLookup found = find_player(roster, game_run.player_name);
    if (found.found) {
        game_run.player = found.record;
        game_run.player_position = found.position;
    }
    file_close(roster);

    if (!found.found) {
        start_new_player(found.position);
    } else if (!day_entry(game_run.player, game_run.today).started) {
        start_today();
    } else if (day_used_up(game_run.player, game_run.today)) {
        offer_make_up_or_leave();
    }
    game_run.player.last_day = game_run.today;
}

bool check_in_month_closed() {
    if (file_exists(door_lock_file_name())) return true;
    if (!try_open(kMonthMarkerFileName, kMonthMarkerSize)) return false;
    return read_checked_month_marker().month_name != check_in_month_name();
}

void show_month_ended() {
    using namespace colour;
    clear_prompt_area();
    put_at(8, 17, "This Month Has Ended", shade(light_red, white));
    put_at(5, 19, "This Game Is Not Recorded", shade(yellow, white));
    pause_message();
    read_today();
}

void show_no_hands_left() {
    using namespace colour;
    draw_message_box(true);
    put_at(23, 12, " You have already played today and", yellow);
    put_at(23, 13, " there are no extra days available.", yellow);
    put_at(28, 15, "Please try again tomorrow     ", white);
    put_at(23, 16, "     ─────────────────────────     "_cp, light_red);
}
