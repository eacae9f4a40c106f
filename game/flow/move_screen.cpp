// The events of a move on the board, painted in the order they happened.
// A bonus message stays up for its pause in the middle of the move.
#include "game/flow/move_screen.h"

#include <string>
#include <string_view>

#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/flow/day_panel.h"
#include "game/flow/day_rules.h"
#include "game/game_session.h"
#include "game/screen/amount_text.h"
#include "game/screen/screen.h"
#include "platform/core/cp437.h"

namespace {

using namespace colour;

constexpr int kBonusRow = 16;
constexpr int kBonusColumn = 42;
// The free-hand ending adds 12 characters. A message such as "12 Cards Played,  $1,000 Bonus! &
// Free Hand" is 43 long: from column 36 it ends at 78, while from 42 it would run to 84, past an
// 80-column screen.
constexpr int kFreeHandBonusColumn = 36;

// "12 Cards Played,  $1,000 Bonus!" in its colours, or in white with one
// space after the comma.
void print_bonus_message(const Bonus& bonus) {
    const std::string count = std::to_string(bonus.threshold);
    const std::string amount = " " + dollars(bonus.points) + " Bonus!";
    if (game_run.color_display) {
        put(count + " ", light_red);
        put("Cards Played, ", yellow);
        put(amount, white);
        if (bonus.free_hand) put(" & Free Hand", yellow);
    } else {
        std::string text = count + " Cards Played," + amount;
        if (bonus.free_hand) text += " & Free Hand";
        put(text, white);
    }
}

void show_bonus(const Bonus& bonus) {
    // The same column serves for printing and for clearing, so the longer message is wiped from
    // its own start too.
    const int column = bonus.free_hand ? kFreeHandBonusColumn : kBonusColumn;
    door_goto(column, kBonusRow);
    print_bonus_message(bonus);
    pause_message();
    clear_from(column, kBonusRow);
}

void show_free_hand(const MoveEvent& e) {
    show_free_hands(e.free_hands_won);
    show_score_fields(e.day_score, e.month_score);
    show_allowance();
    door_set_color(black, black);
}

void print_win_banner() {
    constexpr std::string_view kBanner[4] = {
        "╓─          ╥  ╥   ╥     ╓╖"_cp,
        "║ ╓╖╖╖╓╖╖╖╓╖╟╓╓║ ╓╖╟╓╓╖╖╖╙╖"_cp,
        "╙─╙╜╜╜╙║╜ ╙╙╙╙╜╨╜╙╙╙╙╙╜╜╜╙╜"_cp,
        "      ╙╜"_cp,
    };
    door_set_color(light_grey, black);
    // The banner takes rows 8 to 11 and the win line row 13. start_another_hand clears rows 8 to
    // 14 from column 35, so a banner moved outside that area would stay on the board of the next
    // hand.
    for (int i = 0; i < 4; ++i) print_at(44, 8 + i, kBanner[i]);
}

void print_win_line() {
    const std::string bonus = dollars(kWinPoints) + " Bonus";
    door_goto(37, 13);
    if (game_run.color_display) {
        put("Y O U  W O N !  ", light_red);
        put(bonus, yellow);
        put(" & ", light_grey);
        put("Free Hand!", yellow);
    } else {
        put("Y O U  W O N !  " + bonus + " & Free Hand!", light_grey);
    }
}

void show_won_hand(const MoveEvent& e) {
    print_win_banner();
    print_win_line();
    show_hands_won(e.hands_won);
    show_free_hands(e.free_hands_won);
    show_score_fields(e.day_score, e.month_score);
    show_allowance();
}

// Paints one event; true for a won hand.
bool show_event(const MoveEvent& e) {
    // The rules have already run the whole move when painting starts, so scores, counters and
    // pointer rows come from the event. Read from the game state instead, they would show the end
    // of the move at an earlier step.
    switch (e.kind) {
        case MoveEventKind::hand_cleared:
            clear_hand_area(hand_top_row(e.hand));
            break;
        case MoveEventKind::hand_shown:
            paint_window(e.window, hand_top_row(e.hand));
            break;
        case MoveEventKind::points:
            show_score_fields(e.day_score, e.month_score);
            break;
        case MoveEventKind::counters:
            show_counters(e.stock, e.played, e.in_hand);
            break;
        case MoveEventKind::pointer_shown:
            draw_pointer(e.row);
            break;
        case MoveEventKind::pointer_erased:
            erase_pointer(e.row);
            break;
        case MoveEventKind::pointer_line:
            draw_pointer_line();
            break;
        case MoveEventKind::free_hand:
            show_free_hand(e);
            break;
        case MoveEventKind::bonus:
            // The event carries an index into kBonuses, not an amount.
            show_bonus(kBonuses[e.bonus]);
            break;
        case MoveEventKind::hand_won:
            show_won_hand(e);
            return true;
    }
    return false;
}

}  // namespace

bool show_move(const MoveEvents& events) {
    bool won = false;
    // Each event overwrites the result, so only the last one decides: a won hand followed by
    // another event would give false, as does an empty list.
    for (const MoveEvent& e : events) won = show_event(e);
    return won;
}

// Only paints the choices; win_prompt in the play loop draws this and then reads the keys.
void show_win_prompt() {
    clear_prompt_area();
    door_goto(9, 17);
    put(std::to_string(hands_remaining(game_run.player, game_run.play_day)),
        shade(yellow, light_grey));
    put("  Hands Remaining", shade(light_red, white));
    key_choice(11, 19, "A", "nother Hand");
    key_choice(15, 20, "Q", "uit");
}
