// The play loop and the prompts that end a hand.  Results reach the files
// only through quit_game: a call that ends otherwise (idle time-out, time
// used up, carrier lost) records nothing.
#include "game/cards/play_loop.h"

#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/cards/cards.h"
#include "game/cards/moves.h"
#include "game/flow/calendar.h"
#include "game/flow/check_in.h"
#include "game/flow/dates.h"
#include "game/flow/day_panel.h"
#include "game/flow/screens.h"
#include "game/game_session.h"
#include "game/standings/bulletins.h"
#include "game/standings/instructions.h"
#include "game/standings/record_game.h"
#include "game/standings/score_card.h"
#include "platform/clock.h"
#include "platform/program_end.h"
#include "platform/watch_server.h"

namespace {

constexpr int kIdleWarningMinutes = 3;
constexpr int kIdleTimeoutMinutes = 4;
constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;

// The colour in colour mode, or `plain` without it.
int shade(int colour, int plain) {
    return game.color_display ? colour : plain;
}

void put(std::string_view text, int fore, int back = 0) {
    door_set_color(fore, back);
    door_print(text);
}

void put_at(int x, int y, std::string_view text, int fore, int back = 0) {
    door_goto(x, y);
    put(text, fore, back);
}

void clear_from(int column, int row) {
    door_goto(column, row);
    door_clear_eol();
}

// A line of row 24 centred on column 40.
void print_row24_centred(std::string_view text) {
    put_at(40 - static_cast<int>(text.size() / 2), 24, text, 14);
}

DayEntry& play_day_entry() {
    return day_entry(game.player, game.play_day);
}

// The hand number after "Playing Hand".
void show_hand_number() {
    watch_set_activity("playing hand " + std::to_string(play_day_entry().hand_number) + " of " +
                       std::to_string(day_allowance()));
    door_goto(60, 23);
    door_set_color(shade(14, 7), shade(4, 0));
    door_print(std::to_string(play_day_entry().hand_number));
}

// "[K]eyword" pieces of the prompts: brackets in 7, the key in 15, the rest
// in 14 (plain 15).
void key_choice(int x, int y, std::string_view key, std::string_view rest) {
    put_at(x, y, "[", 7);
    put(key, 15);
    put("]", 7);
    put(rest, shade(14, 15));
}

// Y or y: true; N or n: false; other keys are ignored.
bool read_yes_no() {
    for (;;) {
        const uint8_t key = door_read_key();
        if (key == 'Y' || key == 'y') return true;
        if (key == 'N' || key == 'n') return false;
    }
}

[[noreturn]] void idle_time_out() {
    watch_set_end_cause(WatchEnd::idle_timeout);
    clear_from(1, 24);
    print_row24_centred("Timeout, Returning To BBS.");
    clock_delay(1000);
    return_to_bbs();
    end_program(0);
}

// Minutes used and left on the bottom bar, after a change of the minutes left.
void show_time_fields() {
    door_set_color(15, shade(4, 0));
    door_goto(15, 23);
    print_number(door_minutes_used());
    door_goto(28, 23);
    door_print("   ");
    door_goto(28, 23);
    print_number(door_minutes_left());
    door_set_color(0, 0);
}

// Shown on the first key after the stock ran out, once per hand.
void show_front_notice() {
    game_state.front_notice_shown = true;
    put_at(37, 16, "Cards may now be drawn from ", 14);
    put("FRONT", 12);
    put(" of hand.", 14);
    pause_message();
    clear_from(36, 16);
}

// Enter: a stock card, or with the stock empty the hand's front card.
void draw_card() {
    CardRow& hand = active_hand(game_state);
    if (game_state.stock_count >= 1)
        draw_from_stock(game_state, hand);
    else
        draw_from_front(game_state, hand);
}

// The hands in play are back at their first state.
void reset_hand_flags() {
    for (bool& given : game_state.bonus_given) given = false;
    game_state.split_active = false;
    game_state.main_hand_done = false;
    game_state.front_notice_shown = false;
    game_state.split_hand = CardRow{};
}

// The end of every game that was recorded.
[[noreturn]] void write_bulletins_and_leave() {
    write_bulletins();
    return_to_bbs();
    end_program(0);
}

}  // namespace

void watch_idle_and_clock(IdleWatch& idle) {
    if (idle.idle_minutes == kIdleWarningMinutes && !idle.idle_warned) {
        idle.idle_warned = true;
        print_row24_centred("Inactivity TimeOut In 1 Minute!!");
    }
    if (idle.idle_minutes == kIdleTimeoutMinutes) idle_time_out();
    if (door_session.chat_happened) {
        redraw_board();
        door_session.chat_happened = false;
    }
    if (door_minutes_left() != game.last_minutes_left) {
        ++idle.idle_minutes;
        door_update_status();
        game.last_minutes_left = door_minutes_left();
        show_time_fields();
    }
}

void act_on_key(unsigned char key) {
    switch (key) {
        case '4':
            play_four(game_state, active_hand(game_state));
            break;
        case '2':
            play_two(game_state, active_hand(game_state));
            break;
        case '5':
            toggle_pointer(game_state);
            break;
        case kKeyEnter:
            draw_card();
            break;
        case kKeySpace:
            split_cards(game_state);
            break;
        case 'H':
        case 'h':
            show_instructions();
            redraw_board();
            break;
        case 'R':
        case 'r':
            redraw_board();
            break;
        case 'A':
        case 'a':
            game.color_display = !game.color_display;
            redraw_board();
            break;
        case 'S':
        case 's':
            show_score_card();
            redraw_board();
            break;
        case 'Q':
        case 'q':
            end_of_hand_prompt();
            break;
        default:
            break;
    }
}

void play_loop() {
    watch_set_activity("playing hand " + std::to_string(play_day_entry().hand_number) + " of " +
                       std::to_string(day_allowance()));
    IdleWatch idle;
    for (;;) play_loop_pass(idle);
}

bool play_loop_pass(IdleWatch& idle) {
    watch_idle_and_clock(idle);
    if (!door_key_waiting()) return false;
    idle = IdleWatch{};
    const uint8_t key = door_read_key();
    if (game_state.stock_count == 0 && !game_state.front_notice_shown) show_front_notice();
    act_on_key(key);
    return true;
}

void redraw_board() {
    door_set_color(0, 0);
    door_clear_screen();
    draw_board();
    show_day_panel();
    put_at(12, 19, "Dealing......", 15);
    if (!game_state.main_hand_done) paint_window(game_state.main_hand, kMainHandTopRow);
    if (game_state.split_active) {
        draw_pointer_line();
        paint_window(game_state.split_hand, kSplitHandTopRow);
        draw_pointer(game_state);
    }
    show_counters(game_state);
    clear_prompt_area();
    draw_key_help();
}

void end_of_hand_prompt() {
    clear_prompt_area();
    door_goto(9, 17);
    const int left = day_allowance() - play_day_entry().hand_number;
    const bool another_possible = left > 0;
    if (another_possible) {
        put(std::to_string(left), shade(14, 7));
        put("  Hands Remaining", shade(12, 15));
        key_choice(8, 19, "C", "ontinue This Hand");
        key_choice(11, 20, "A", "nother Hand");
        key_choice(15, 21, "Q", "uit");
    } else {
        put("0  ", shade(14, 7));
        put("Hands Remaining", shade(12, 15));
        key_choice(8, 19, "C", "ontinue This Hand");
        key_choice(15, 20, "Q", "uit");
    }
    for (;;) {
        const uint8_t key = door_read_key();
        if (key == 'C' || key == 'c') {
            clear_prompt_area();
            draw_key_help();
            return;
        }
        if ((key == 'A' || key == 'a') && another_possible) {
            start_another_hand();
            return;
        }
        if (key == 'Q' || key == 'q') {
            quit_game();
            return;
        }
    }
}

void start_another_hand() {
    reset_hand_flags();
    for (int row = 8; row <= 14; ++row) clear_from(35, row);
    clear_from(35, 22);
    clear_prompt_area();
    ++play_day_entry().hand_number;
    show_hand_number();
    put_at(12, 19, "Dealing......", 15);
    deal_hand(game_state);
    paint_window(game_state.main_hand, kMainHandTopRow);
    show_counters(game_state);
    clear_prompt_area();
    draw_key_help();
}

void quit_game() {
    ++play_day_entry().hand_number;
    // The score texts stored with the result are those of the day played.
    format_scores(game.player, game.play_day);
    // A game of a month that another node has closed meanwhile belongs to
    // no month's files: the notice, then the game is over.
    if (check_in_month_closed()) {
        show_month_ended();
        game_over_prompt();
        return;
    }
    record_game_result();
    if (day_used_up(game.player, game.play_day) && make_up_offer_open()) {
        make_up_calendar();
        if (game.make_up_chosen) {
            start_make_up_hand();
            return;
        }
    }
    game_over_prompt();
}

void start_make_up_hand() {
    reset_hand_flags();
    show_make_up_day_panel();
    put_at(11, 19, "Dealing......", 15);
    deal_hand(game_state);
    paint_window(game_state.main_hand, kMainHandTopRow);
    game_state.split_active = false;
    show_counters(game_state);
    door_goto(11, 19);
    door_print(std::string(13, ' '));
    draw_key_help();
    game.make_up_chosen = false;
}

void game_over_prompt() {
    clear_prompt_area();
    put_at(7, 18, "  * *", 7);
    put(" GAME  OVER", shade(12, 15));
    put(" * *", 7);
    put_at(7, 20, "View Score Card  ", shade(14, 15));
    put("[", 7);
    put("Y/N", 15);
    put("]", 7);
    if (read_yes_no()) show_score_card();
    write_bulletins_and_leave();
}
