// libFuzzer target for the moves: a deck (laid out from the input, or dealt
// from a clock time it gives) and then any sequence of play keys on it.
// After every key the hand must keep its rules: each row's counts and window
// agree, no card is lost or doubled, the stock counts agree, the points match
// the cards played and the bonuses paid, and a won hand is followed by a
// fresh one ("A" at the win prompt).  The keys go through the play loop's
// own key dispatch, which shows each move on the local screen, in memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "door/door_session.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/cards/cards.h"
#include "game/cards/moves.h"
#include "game/flow/play_loop.h"
#include "game/game_session.h"
#include "game/records/records.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

constexpr int32_t kBonusPoints[4] = {1000, 3000, 5000, 7000};

// The door with no caller, a null console and a keyboard that answers "a"
// whenever the game waits for a key (the win prompt; a pause swallows one).
void set_up_door() {
    door_session = DoorSession{};
    door_session.local_mode = true;
    door_session.status_enabled = false;
    door_hooks = DoorHooks{};
    door_hooks.give_slice = [] { idle_wait(20); };
    console_use_null();
    keyboard_use_script();
    keyboard_script_clear();
    screen_reset();
    terminal_reset();
    local_window_game();
    clock_use_fake(2026, 12, 15, 10, 0, 0);
    set_idle_hook([](int ms) {
        clock_advance_ms(ms);
        if (keyboard_script_empty()) keyboard_script_push("a");
    });
}

void set_up_player(bool colour) {
    game_run = GameSession{};
    game_run.color_display = colour;
    game_run.settings.hands_per_day = 5;
    game_run.play_day = 15;
    game_run.player = new_player_record("FUZZ");
}

// Lays the 52 cards out from the input (a shuffle driven by its bytes) as a
// deal leaves them.
void deal_from_bytes(GameState& s, const uint8_t* data, std::size_t size) {
    CardSlots order;
    for (int i = 0; i < kDeckSize; ++i) order[i] = static_cast<CardCode>(i);
    for (int i = kDeckSize - 1; i > 0; --i) {
        const int j = static_cast<std::size_t>(kDeckSize - 1 - i) < size
                          ? data[kDeckSize - 1 - i] % (i + 1)
                          : 0;
        std::swap(order[i], order[j]);
    }
    deal_hand(s);  // the flags and counts of a fresh hand
    for (int i = 0; i < kDealtCards; ++i) s.main_hand.cards[i] = order[i];
    for (int i = 0; i < kStockAfterDeal; ++i) s.deck[i] = order[kDealtCards + i];
}

void check_row(const CardRow& r) {
    check(r.held >= 0 && r.held <= kDeckSize);
    check(r.top_index == r.held - 1);
    check(r.first_shown == (r.held >= 4 ? r.top_index - 3 : 0));
    for (int i = 0; i < kDeckSize; ++i)
        check(i < r.held ? is_card(r.cards[i]) : r.cards[i] == kNoCard);
}

// The rules every completed move keeps.
void check_state(const GameState& s, int32_t score_at_deal) {
    check_row(s.main_hand);
    check_row(s.split_hand);
    check(s.stock_count >= 0 && s.stock_count <= kStockAfterDeal);
    check(s.stock_top == s.stock_count - 1);
    check(s.pointer_row == kPointerMainRow || s.pointer_row == kPointerSplitRow);
    if (!s.split_active) check(s.split_hand.held == 0);
    if (s.main_hand_done) check(s.main_hand.held == 0);

    bool seen[kDeckSize] = {};
    int live = 0;
    auto mark = [&](CardCode c) {
        check(is_card(c) && !seen[c]);
        seen[c] = true;
        ++live;
    };
    for (int i = 0; i < s.stock_count; ++i) mark(s.deck[i]);
    for (int i = 0; i < s.main_hand.held; ++i) mark(s.main_hand.cards[i]);
    for (int i = 0; i < s.split_hand.held; ++i) mark(s.split_hand.cards[i]);
    check(live + s.cards_played == kDeckSize);

    // 100 points a card played, plus the bonuses paid this hand.
    int32_t expected = 100 * s.cards_played;
    for (int i = 0; i < 4; ++i) {
        check(s.bonus_given[i] == (s.cards_played >= 12 * (i + 1)));
        if (s.bonus_given[i]) expected += kBonusPoints[i];
    }
    check(day_entry(game_run.player, game_run.play_day).score - score_at_deal == expected);
}

// One of the five move keys, by the byte.
void press(GameState& s, uint8_t byte) {
    constexpr unsigned char kMoveKeys[5] = {'2', '4', '5', ' ', '\r'};
    act_on_key(s, kMoveKeys[byte % 5]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    set_up_door();
    set_up_player(data[0] & 2);
    GameState& s = game_state;
    s = GameState{};

    std::size_t at = 1;
    if (data[0] & 1) {
        deal_from_bytes(s, data + at, size - at);
        at += std::min<std::size_t>(size - at, kDeckSize - 1);
    } else {
        const int minute = at < size ? data[at] % 60 : 0;
        const int second = at + 1 < size ? data[at + 1] % 60 : 0;
        clock_use_fake(2026, 12, 15, 10, minute, second);
        clock_advance_ms(at + 2 < size ? (data[at + 2] % 100) * 10 : 0);
        deal_hand(s);
        at = std::min(size, at + 3);
    }

    try {
        int32_t score_at_deal = 0;
        int16_t hand = day_entry(game_run.player, game_run.play_day).hand_number;
        int32_t wins = 0;
        check_state(s, score_at_deal);
        for (; at < size; ++at) {
            const int16_t played_before = s.cards_played;
            press(s, data[at]);
            const DayEntry& day = day_entry(game_run.player, game_run.play_day);
            if (day.hand_number != hand) {
                // The hand was won and "A" dealt a fresh one.
                check(played_before >= 48 && day.hand_number == hand + 1);
                ++wins;
                check(game_run.player.hands_won == wins);
                hand = day.hand_number;
                score_at_deal = day.score;
                check(s.cards_played == 0 && s.stock_count == kStockAfterDeal);
            } else {
                check(s.cards_played >= played_before);
            }
            check_state(s, score_at_deal);
            check(game_run.player.month_score == day.score);
        }
    } catch (const ProgramEnd&) {
        std::abort();  // no key of the fuzzer ends the program
    }
    set_idle_hook(nullptr);
    return 0;
}
