// The moves on the held cards and the steps they share: drawing, refilling
// the window, the emptied-hand rule, points, bonuses and the won hand.
#include "game/cards/moves.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/cards/play_loop.h"
#include "game/flow/dates.h"
#include "game/game_session.h"
#include "platform/clock.h"
#include "platform/cp437.h"

namespace {

bool is_split_hand(const GameState& state, const CardRow& hand) {
    return &hand == &state.split_hand;
}

DayEntry& play_day_entry() {
    return day_entry(game.player, game.play_day);
}

void put(std::string_view text, int fore, int back = 0) {
    door_set_color(fore, back);
    door_print(text);
}

void print_at(int x, int y, std::string_view text) {
    door_goto(x, y);
    door_print(text);
}

// Removes `count` cards from the top of a hand; their slots hold no card.
void drop_top(CardRow& hand, int count) {
    for (int i = 0; i < count; ++i) hand.cards[hand.top_index - i] = kNoCard;
    hand.top_index = static_cast<int16_t>(hand.top_index - count);
    hand.held = static_cast<int16_t>(hand.held - count);
    fit_window(hand);
}

// The pointer follows every move while split.
void pointer_if_split(const GameState& state) {
    if (state.split_active) draw_pointer(state);
}

// A free hand: one more hand on the day's allowance, counted in "Free".
void give_free_hand() {
    ++play_day_entry().free_hands;
    ++game.player.free_hands_won;
}

void show_free_hands() {
    door_set_color(15, 0);
    print_at(25, 6, std::to_string(game.player.free_hands_won));
}

void show_allowance() {
    if (game.color_display)
        door_set_color(14, 4);
    else
        door_set_color(7, 0);
    print_at(66, 23, std::to_string(day_allowance()));
}

// One bonus of the table below.
struct Bonus {
    int16_t threshold;
    int32_t points;
    std::string_view amount;  // " $1,000 Bonus!"
};

constexpr Bonus kBonuses[4] = {
    {12, 1000, " $1,000 Bonus!"},
    {24, 3000, " $3,000 Bonus!"},
    {36, 5000, " $5,000 Bonus!"},
    {48, 7000, " $7,000 Bonus!"},
};
constexpr int kFreeHandBonus = 3;

// "12 Cards Played,  $1,000 Bonus!" in its colours, or in white with one
// space after the comma.
void print_bonus_message(const Bonus& bonus, bool free_hand) {
    const std::string count = std::to_string(bonus.threshold);
    if (game.color_display) {
        put(count + " ", 12);
        put("Cards Played, ", 14);
        put(bonus.amount, 15);
        if (free_hand) put(" & Free Hand", 14);
    } else {
        std::string text = count + " Cards Played," + std::string(bonus.amount);
        if (free_hand) text += " & Free Hand";
        put(text, 15);
    }
}

void show_bonus(const Bonus& bonus, int column, bool free_hand) {
    door_goto(column, 16);
    print_bonus_message(bonus, free_hand);
    pause_message();
    door_goto(column, 16);
    door_clear_eol();
}

// The emptied-hand rule: play_four left the active hand without cards.
void hand_emptied(GameState& state, const CardRow& hand) {
    if (!state.split_active) {
        win_hand(state);
    } else if (!is_split_hand(state, hand)) {
        state.main_hand_done = true;
    } else if (state.main_hand_done) {
        win_hand(state);
    } else {
        state.split_active = false;
        print_at(kPointerColumn, kPointerSplitRow, " ");
    }
}

void print_win_banner() {
    constexpr std::string_view kBanner[4] = {
        "╓─          ╥  ╥   ╥     ╓╖"_cp,
        "║ ╓╖╖╖╓╖╖╖╓╖╟╓╓║ ╓╖╟╓╓╖╖╖╙╖"_cp,
        "╙─╙╜╜╜╙║╜ ╙╙╙╙╜╨╜╙╙╙╙╙╜╜╜╙╜"_cp,
        "      ╙╜"_cp,
    };
    door_set_color(7, 0);
    for (int i = 0; i < 4; ++i) print_at(44, 8 + i, kBanner[i]);
}

void print_win_line() {
    door_goto(37, 13);
    if (game.color_display) {
        put("Y O U  W O N !  ", 12);
        put("$10,000 Bonus", 14);
        put(" & ", 7);
        put("Free Hand!", 14);
    } else {
        put("Y O U  W O N !  $10,000 Bonus & Free Hand!", 7);
    }
}

void print_win_prompt() {
    const bool colour = game.color_display;
    clear_prompt_area();
    door_goto(9, 17);
    put(std::to_string(day_allowance() - play_day_entry().hand_number), colour ? 14 : 7);
    put("  Hands Remaining", colour ? 12 : 15);
    const int words = colour ? 14 : 15;
    door_goto(11, 19);
    put("[", 7);
    put("A", 15);
    put("]", 7);
    put("nother Hand", words);
    door_goto(15, 20);
    put("[", 7);
    put("Q", 15);
    put("]", 7);
    put("uit", words);
}

}  // namespace

CardRow& active_hand(GameState& state) {
    if (state.split_active && state.pointer_row == kPointerSplitRow) return state.split_hand;
    return state.main_hand;
}

int hand_top_row(const GameState& state, const CardRow& hand) {
    return is_split_hand(state, hand) ? kSplitHandTopRow : kMainHandTopRow;
}

int day_allowance() {
    return game.settings.hands_per_day + play_day_entry().free_hands;
}

void draw_card_onto(GameState& state, CardRow& hand) {
    if (state.stock_top < 0 || hand.top_index + 1 >= kDeckSize) return;
    ++hand.top_index;
    ++hand.held;
    hand.cards[hand.top_index] = state.deck[state.stock_top];
    state.deck[state.stock_top] = kNoCard;
    --state.stock_count;
    --state.stock_top;
    fit_window(hand);
}

void refill_window(GameState& state, CardRow& hand) {
    fit_window(hand);  // the hidden cards are inside the window now
    while (hand.held < 4 && state.stock_count > 0) draw_card_onto(state, hand);
}

void draw_from_stock(GameState& state, CardRow& hand) {
    if (state.stock_top < 0) return;
    draw_card_onto(state, hand);
    const int row = hand_top_row(state, hand);
    clear_hand_area(row);
    paint_window(hand, row);
    finish_move(state);
}

void draw_from_front(GameState& state, CardRow& hand) {
    if (hand.held < 4) return;
    std::rotate(hand.cards.begin(), hand.cards.begin() + 1,
                hand.cards.begin() + hand.top_index + 1);
    const int row = hand_top_row(state, hand);
    clear_hand_area(row);
    paint_window(hand, row);
    pointer_if_split(state);
}

void play_two(GameState& state, CardRow& hand) {
    if (hand.held < 4) return;
    const CardCode top = hand.cards[hand.top_index];
    if (!same_suit(hand.cards[hand.first_shown], top)) {
        pointer_if_split(state);
        return;
    }
    add_points(kPlayTwoPoints);
    state.cards_played = static_cast<int16_t>(state.cards_played + 2);
    const int row = hand_top_row(state, hand);
    clear_hand_area(row);
    // W2 and W3 leave; the top card takes W2's place.
    hand.cards[hand.first_shown + 1] = top;
    drop_top(hand, 2);
    refill_window(state, hand);
    paint_window(hand, row);
    finish_move(state);
}

void play_four(GameState& state, CardRow& hand) {
    if (hand.held < 4) return;
    if (!same_rank(hand.cards[hand.first_shown], hand.cards[hand.top_index])) {
        pointer_if_split(state);
        return;
    }
    add_points(kPlayFourPoints);
    state.cards_played = static_cast<int16_t>(state.cards_played + 4);
    const int row = hand_top_row(state, hand);
    clear_hand_area(row);
    drop_top(hand, 4);
    refill_window(state, hand);
    if (hand.held == 0)
        hand_emptied(state, hand);
    else
        paint_window(hand, row);
    finish_move(state);
}

void split_cards(GameState& state) {
    CardRow& main = state.main_hand;
    CardRow& split = state.split_hand;
    if (state.split_active || main.held < 4) return;
    if (!same_rank(main.cards[main.first_shown + 1], main.cards[main.first_shown + 2])) return;

    state.split_active = true;
    split.cards = no_cards();
    split.cards[0] = main.cards[main.first_shown + 2];  // W3
    split.cards[1] = main.cards[main.top_index];        // Top
    split.first_shown = 0;
    split.top_index = 1;
    split.held = 2;
    drop_top(main, 2);
    clear_hand_area(kMainHandTopRow);

    refill_window(state, main);  // the main hand first
    while (split.held < 4 && state.stock_count > 0) draw_card_onto(state, split);
    paint_window(main, kMainHandTopRow);
    paint_window(split, kSplitHandTopRow);

    draw_pointer_line();
    show_counters(state);
    state.pointer_row = kPointerMainRow;
    draw_pointer(state);
}

void toggle_pointer(GameState& state) {
    if (!state.split_active) return;
    if (state.pointer_row == kPointerMainRow) {
        print_at(kPointerColumn, kPointerMainRow, " ");
        state.pointer_row = kPointerSplitRow;
    } else if (state.pointer_row == kPointerSplitRow && !state.main_hand_done) {
        print_at(kPointerColumn, kPointerSplitRow, " ");
        state.pointer_row = kPointerMainRow;
    }
    draw_pointer(state);
}

void finish_move(GameState& state) {
    show_counters(state);
    award_bonuses(state);
    pointer_if_split(state);
}

void add_points(int32_t n) {
    play_day_entry().score += n;
    game.player.month_score += n;
    show_scores();
}

void award_bonuses(GameState& state) {
    for (int i = 0; i < kFreeHandBonus; ++i) {
        const Bonus& bonus = kBonuses[i];
        if (state.bonus_given[i] || state.cards_played < bonus.threshold) continue;
        state.bonus_given[i] = true;
        add_points(bonus.points);
        show_bonus(bonus, 42, false);
    }
    const Bonus& last = kBonuses[kFreeHandBonus];
    if (!state.bonus_given[kFreeHandBonus] && state.cards_played >= last.threshold) {
        state.bonus_given[kFreeHandBonus] = true;
        add_points(last.points);
        give_free_hand();
        show_free_hands();
        show_scores();
        show_allowance();
        door_set_color(0, 0);
        show_bonus(last, 36, true);
    }
}

void pause_message() {
    // t is the time the message has been up: three one-second waits, cut
    // short after the first second in which a key arrives.
    int t = 0;
    do {
        t += 1000;
        clock_delay(1000);
        if (door_key_waiting()) {
            door_read_key();
            t = 3000;
        }
    } while (t != 3000);
}

void win_hand(GameState& state) {
    state.main_hand_done = true;
    print_win_banner();
    print_win_line();

    play_day_entry().score += kWinPoints;
    game.player.month_score += kWinPoints;
    give_free_hand();
    ++game.player.hands_won;

    door_set_color(15, 0);
    print_at(16, 6, std::to_string(game.player.hands_won));
    print_at(25, 6, std::to_string(game.player.free_hands_won));
    show_scores();
    show_allowance();

    print_win_prompt();
    for (;;) {
        const uint8_t key = door_read_key();
        if (key == 'Q' || key == 'q') {
            quit_game();
            return;
        }
        if (key == 'A' || key == 'a') {
            start_another_hand();
            return;
        }
    }
}
