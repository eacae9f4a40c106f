// The play loop and the prompts that end a hand.  Results reach the files
// only through quit_game: a call that ends otherwise (idle time-out, time
// used up, carrier lost) records nothing.
#include "game/flow/play_loop.h"

#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/keys.h"
#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/flow/calendar.h"
#include "game/flow/check_in.h"
#include "game/flow/day_panel.h"
#include "game/flow/day_rules.h"
#include "game/flow/move_screen.h"
#include "game/flow/screens.h"
#include "game/game_session.h"
#include "game/screen/screen.h"
#include "game/standings/bulletins.h"
#include "game/standings/instructions.h"
#include "game/standings/record_game.h"
#include "game/standings/score_card.h"
#include "platform/core/program_end.h"
#include "platform/os/wait.h"
#include "platform/watch_socket/watch_server.h"

namespace {

using namespace colour;

// Both limits count changes of the minutes left in the call, not full minutes since the last key.
// A key pressed ten seconds before a change has its first idle minute counted after those ten
// seconds.
constexpr int kIdleWarningMinutes = 3;
constexpr int kIdleTimeoutMinutes = 4;
constexpr uint8_t kKeySpace = ' ';

// A line of row 24 centred on column 40.
void print_row24_centred(std::string_view text) {
    // The 26 characters of the time-out text give 40 - 13, so it starts at column 27.
    put_at(40 - static_cast<int>(text.size() / 2), 24, text, yellow);
}

// Returns a reference into the player's record, so raising the hand number through it changes the
// record that is later saved.
DayEntry& play_day_entry() {
    return day_entry(game_run.player, game_run.play_day);
}

// What the sysop's watcher reads: the hand in play and the day's allowance.
void report_hand_in_play() {
    watch_set_activity("playing hand " + std::to_string(play_day_entry().hand_number) + " of " +
                       std::to_string(allowance(game_run.player, game_run.play_day)));
}

// The hand number after "Playing Hand".
void show_hand_number() {
    report_hand_in_play();
    show_hand_in_play(play_day_entry().hand_number);
}

[[noreturn]] void idle_time_out() {
    watch_set_end_cause(WatchEnd::idle_timeout);
    // The warning on this row is longer than the time-out text and would show on both sides of it.
    clear_from(1, 24);
    print_row24_centred("Timeout, Returning To BBS.");
    wait_delay(1000);
    return_to_bbs();
    end_program(0);
}

// Shown on the first key after the stock ran out, once per hand.
void show_front_notice(GameState& state) {
    state.front_notice_shown = true;
    put_at(37, 16, "Cards may now be drawn from ", yellow);
    put("FRONT", light_red);
    put(" of hand.", yellow);
    pause_message();
    clear_from(36, 16);
}

// The hands in play are back at their first state.
void reset_hand_flags(GameState& state) {
    for (bool& given : state.bonus_given) given = false;
    state.split_active = false;
    state.main_hand_done = false;
    state.front_notice_shown = false;
    state.split_hand = CardRow{};
}

// "Dealing......" at (x, 19), the deal, the main hand and the counters.
void deal_and_show(GameState& state, int x) {
    // The text is 13 characters long; callers that blank it by hand print exactly that many spaces
    // at the same column.
    put_at(x, 19, "Dealing......", white);
    deal_hand(state);
    paint_window(state.main_hand, kMainHandTopRow);
}

// The end of every game that was recorded.
[[noreturn]] void write_bulletins_and_leave() {
    write_bulletins();
    return_to_bbs();
    end_program(0);
}

}  // namespace

ScoreSheet score_sheet() {
    return {game_run.player, game_run.play_day};
}

void play_solitaire() {
    // Check-in must come first: it settles the play day and whether a make-up day was picked,
    // which decides how much of the screen is drawn below.
    check_in_player();
    if (game_run.make_up_chosen) {
        // The board with the calendar is on the screen: refresh it for the
        // picked day.
        show_make_up_day_panel();
        // The choice is used up here, because quit_game tests the same flag after showing its own
        // calendar.
        game_run.make_up_chosen = false;
    } else {
        draw_board();
        show_day_panel();
    }
    GameState& state = game_state;
    deal_and_show(state, 11);
    show_counters(state);
    print_at(11, 19, std::string(13, ' '));
    draw_key_help();
    play_loop(state);
}

void watch_idle_and_clock(const GameState& state, IdleWatch& idle) {
    // Passes go round many times while the count stands at 3; the flag keeps the warning to one
    // printing.
    if (idle.idle_minutes == kIdleWarningMinutes && !idle.idle_warned) {
        idle.idle_warned = true;
        print_row24_centred("Inactivity TimeOut In 1 Minute!!");
    }
    // Tested before the count is raised below, so the fourth change of minute ends the call on the
    // next pass.
    if (idle.idle_minutes == kIdleTimeoutMinutes) idle_time_out();
    if (door_session.chat_happened) {
        redraw_board(state);
        door_session.chat_happened = false;
    }
    // Acts once per change of minute: the stored value is brought up to date inside, so further
    // passes in the same minute do nothing here.
    if (door_minutes_left() != game_run.last_minutes_left) {
        ++idle.idle_minutes;
        door_update_status();
        game_run.last_minutes_left = door_minutes_left();
        show_time_fields();
    }
}

void act_on_key(GameState& state, unsigned char key) {
    switch (key) {
        case '4':
            play_move(state, play_four(state, score_sheet()));
            break;
        case '2':
            play_move(state, play_two(state, score_sheet()));
            break;
        case '5':
            play_move(state, toggle_pointer(state));
            break;
        case key::kEnter:
            play_move(state, draw_card(state, score_sheet()));
            break;
        case kKeySpace:
            play_move(state, split_cards(state));
            break;
        case 'H':
        case 'h':
            show_instructions();
            redraw_board(state);
            break;
        case 'R':
        case 'r':
            redraw_board(state);
            break;
        case 'A':
        case 'a':
            // The flag only takes effect on what is painted afterwards, so the whole board is
            // drawn again.
            game_run.color_display = !game_run.color_display;
            redraw_board(state);
            break;
        case 'S':
        case 's':
            show_score_card();
            redraw_board(state);
            break;
        case 'Q':
        case 'q':
            end_of_hand_prompt(state);
            break;
        // A key without a meaning changes nothing on the board, but it has already restarted the
        // idle count.
        default:
            break;
    }
}

void play_move(GameState& state, const MoveEvents& events) {
    if (!show_move(events)) return;
    // Comes back only once a new hand has been dealt, another of the same day or the first of a
    // make-up day; otherwise the program ends inside it. The rest of the move below therefore runs
    // on the new hand.
    win_prompt(state);
    show_move(finish_move(state, score_sheet()));
}

void play_loop(GameState& state) {
    report_hand_in_play();
    IdleWatch idle;
    for (;;) play_loop_pass(state, idle);
}

bool play_loop_pass(GameState& state, IdleWatch& idle) {
    // Runs on every pass, with or without a key, so the clock and the idle limit go on while the
    // caller thinks.
    watch_idle_and_clock(state, idle);
    if (!door_key_waiting()) return false;
    // Clears the count and the warning flag together, so a later idle spell gets a warning of its
    // own.
    idle = IdleWatch{};
    const uint8_t key = door_read_key();
    // The notice does not swallow the key: after the pause it is still acted on, against the same
    // state.
    if (state.stock_count == 0 && !state.front_notice_shown) show_front_notice(state);
    act_on_key(state, key);
    return true;
}

void redraw_board(const GameState& state) {
    door_set_color(black, black);
    door_clear_screen();
    draw_board();
    show_day_panel();
    put_at(12, 19, "Dealing......", white);
    // A finished main hand is left out, and the split hand and its pointer are painted only while
    // a split is active, so the screen follows the state alone.
    if (!state.main_hand_done) paint_window(state.main_hand, kMainHandTopRow);
    if (state.split_active) {
        draw_pointer_line();
        paint_window(state.split_hand, kSplitHandTopRow);
        draw_pointer(state.pointer_row);
    }
    show_counters(state);
    clear_prompt_area();
    draw_key_help();
}

void win_prompt(GameState& state) {
    const WatchActivity activity("hand won, another hand or quit");
    show_win_prompt();
    for (;;) {
        const uint8_t key = door_read_key();
        if (key == 'Q' || key == 'q') {
            quit_game(state);
            return;
        }
        if (key == 'A' || key == 'a') {
            start_another_hand(state);
            return;
        }
    }
}

void end_of_hand_prompt(GameState& state) {
    const WatchActivity activity("end-of-hand prompt");
    clear_prompt_area();
    door_goto(9, 17);
    const int left = hands_remaining(game_run.player, game_run.play_day);
    // With no hands left the line for another hand is not drawn, "Quit" moves up to row 20, and
    // the test in the loop ignores A as well.
    const bool another_possible = left > 0;
    if (another_possible) {
        put(std::to_string(left), shade(yellow, light_grey));
        put("  Hands Remaining", shade(light_red, white));
        key_choice(8, 19, "C", "ontinue This Hand");
        key_choice(11, 20, "A", "nother Hand");
        key_choice(15, 21, "Q", "uit");
    } else {
        put("0  ", shade(yellow, light_grey));
        put("Hands Remaining", shade(light_red, white));
        key_choice(8, 19, "C", "ontinue This Hand");
        key_choice(15, 20, "Q", "uit");
    }
    for (;;) {
        const uint8_t key = door_read_key();
        if (key == 'C' || key == 'c') {
            // Continuing leaves the hand untouched; only the prompt area goes back to the key
            // help.
            clear_prompt_area();
            draw_key_help();
            return;
        }
        if ((key == 'A' || key == 'a') && another_possible) {
            start_another_hand(state);
            return;
        }
        if (key == 'Q' || key == 'q') {
            quit_game(state);
            return;
        }
    }
}

void start_another_hand(GameState& state) {
    reset_hand_flags(state);
    // Wipes the win banner and the win line, which lie within these rows and to the right of this
    // column.
    for (int row = 8; row <= 14; ++row) clear_from(35, row);
    clear_from(35, 22);
    clear_prompt_area();
    // Must be raised before the number is shown, as both the panel and the watchers read it from
    // the entry.
    ++play_day_entry().hand_number;
    show_hand_number();
    deal_and_show(state, 12);
    show_counters(state);
    clear_prompt_area();
    draw_key_help();
}

void quit_game(GameState& state) {
    // The entry now names the next hand to play: quitting during hand 3 leaves 4. It is raised
    // before recording, so the result is recorded with the new number and the test for a used-up
    // day sees it.
    ++play_day_entry().hand_number;
    // A game of a month that another node has closed meanwhile belongs to
    // no month's files: the notice, then the game is over.
    if (check_in_month_closed()) {
        show_month_ended();
        // Does not return, so a game of a closed month never reaches the recording below.
        game_over_prompt();
    }
    record_game_result();
    if (day_used_up(game_run.player, game_run.play_day) && make_up_offer_open()) {
        make_up_calendar();
        if (game_run.make_up_chosen) {
            start_make_up_hand(state);
            // The way back to the play loop: the prompt that called this returns as well, and play
            // goes on with the picked day's hand. Every other path here ends the program.
            return;
        }
    }
    game_over_prompt();
}

// Unlike start_another_hand this does not raise the hand number: the picked day's entry already
// holds the number of the hand to play.
void start_make_up_hand(GameState& state) {
    reset_hand_flags(state);
    show_make_up_day_panel();
    deal_and_show(state, 11);
    state.split_active = false;
    show_counters(state);
    print_at(11, 19, std::string(13, ' '));
    draw_key_help();
    game_run.make_up_chosen = false;
    report_hand_in_play();  // the picked day's hand, for the watchers
}

void game_over_prompt() {
    watch_set_activity("game over, score card prompt");
    clear_prompt_area();
    put_at(7, 18, "  * *", light_grey);
    put(" GAME  OVER", shade(light_red, white));
    put(" * *", light_grey);
    put_at(7, 20, "View Score Card  ", shade(yellow, white));
    put("[", light_grey);
    put("Y/N", white);
    put("]", light_grey);
    // The answer only decides whether the score card is shown first; both answers go on to the
    // bulletins and the end of the program.
    if (read_yes_no()) show_score_card();
    write_bulletins_and_leave();
}
