// A caller's key stream into the real play loop, for the key-stream test and
// fuzz target: the door in local mode with a null console, the fake clock,
// data files in a directory of their own; each visit is the real check-in,
// the board and a deal, then loop passes (play_loop_pass, the real key
// dispatch with its prompts, screens, quit and game over) while keys remain.
// After every pass the rules of the hand and of the scores are checked.
//
// The keys are typed on the local keyboard without the 0 bytes: a caller's 0
// is dropped by the key wait, and a local 0 would start a sysop's function
// key, which no caller can send.  Header only, so the fuzz build (no test
// libraries) can use it too.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "door/config/drop_files.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/cards/cards.h"
#include "game/flow/check_in.h"
#include "game/flow/dates.h"
#include "game/flow/day_panel.h"
#include "game/flow/game_settings.h"
#include "game/flow/play_loop.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"
#include "game/records/records.h"
#include "game/records/roster.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/files.h"
#include "platform/pc/keyboard.h"

namespace key_stream {

// The code a visit ends with when the keys are used up while the door waits.
constexpr int kKeysUsedUp = 253;

// A fresh directory for the data files, made the current one; in memory when
// the machine has /dev/shm, so that the fsync of every whole-file rewrite
// costs nothing.
inline std::string enter_data_dir() {
    char shm[] = "/dev/shm/toolshac-keys-XXXXXX";
    char tmp[] = "/tmp/toolshac-keys-XXXXXX";
    const char* made = ::mkdtemp(shm);
    if (!made) made = ::mkdtemp(tmp);
    if (!made) std::abort();
    std::filesystem::current_path(made);
    create_champion_file();
    create_empty_roster();
    return made;
}

// The door layer with no caller: null console, scripted keyboard, fake clock
// on 15 December 2026; a wait with no key left ends the visit.  The keys
// typed ahead stay unless `clear_keys`.
inline void set_up_door(bool clear_keys = true) {
    door_session = DoorSession{};
    door_session.local_mode = true;
    door_session.status_enabled = false;
    door_session.time_allowed = 999;
    door_hooks = DoorHooks{};
    door_hooks.give_slice = [] { idle_wait(20); };
    console_use_null();
    if (clear_keys) {
        keyboard_use_script();
        keyboard_script_clear();
    }
    screen_reset();
    terminal_reset();
    local_window_game();
    clock_use_fake(2026, 12, 15, 10, 0, 0);
    clear_termination_request();
    set_idle_hook([](int ms) {
        clock_advance_ms(ms);
        if (keyboard_script_empty()) end_program(kKeysUsedUp);
    });
}

// Types the caller's bytes (without the 0 bytes).
inline void type_keys(const uint8_t* data, std::size_t size) {
    std::string keys;
    keys.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] != 0) keys += static_cast<char>(data[i]);
    keyboard_script_push(keys);
}

// A new caller's visit up to the first deal, as menu choice 1 makes it: the
// settings, check-in (a new player of the name), the board and the deal.
inline void start_visit(const std::string& name, bool colour) {
    game_run = GameSession{};
    game_run.settings.hands_per_day = 2;
    game_run.settings.make_up_days = 1;
    game_run.settings.ansi_bulletin = "TOOLSHAC.ANS";
    game_run.settings.ascii_bulletin = "TOOLSHAC.ASC";
    game_run.settings.game_bbs_name = "Key Stream BBS";
    game_run.color_display = colour;
    game_run.player_name = name;
    read_today();
    game_run.last_minutes_left = door_minutes_left();
    check_in_player();
    draw_board();
    show_day_panel();
    deal_hand(game_state);
    paint_window(game_state.main_hand, kMainHandTopRow);
    show_counters(game_state);
    draw_key_help();
}

// The player's name a drop file's name line `raw` gives: split, cleaned and
// upper-cased as every reader's name is, then cut as start-up cuts it.
inline std::string caller_name_through_the_edge(std::string_view raw) {
    door_session.user_first_name.clear();
    door_session.user_last_name.clear();
    split_caller_name(raw);
    clean_caller_names();
    return make_player_name(door_session.user_first_name, door_session.user_last_name);
}

// Texts of the door's files that a caller or a bulletin reader gets: the
// roster's names, the champion file's texts and both bulletins hold no
// control byte (the ANSI bulletin only the door's own ESC "[" sequences, and
// both only CR LF as line ends).  Empty when all is clean.
inline std::string check_stored_texts() {
    auto bytes_of = [](const char* name) {
        std::string b;
        read_whole_file(name, b);
        return b;
    };
    auto dirty = [](std::string_view text) {
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
        return false;
    };
    const std::string roster = bytes_of(kRosterFileName);
    for (std::size_t at = 0; at + kPlayerRecordSize <= roster.size(); at += kPlayerRecordSize)
        if (dirty(
                decode_player_record(std::string_view(roster).substr(at, kPlayerRecordSize)).name))
            return "a roster name holds a control byte";
    const ChampionRecord c = decode_champion_record(bytes_of(kChampionFileName));
    for (const DayChampion& d : c.day_champions)
        if (dirty(d.name) || dirty(d.score_text)) return "a day champion holds a control byte";
    for (const std::string* t :
         {&c.last_month_name, &c.last_month_score_text, &c.record_name, &c.record_score_text})
        if (dirty(*t)) return "a champion text holds a control byte";
    const std::string plain = bytes_of("TOOLSHAC.ASC");
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const auto b = static_cast<unsigned char>(plain[i]);
        if (plain.compare(i, 2, "\r\n") == 0)
            ++i;
        else if (b < 32 || b == 127)
            return "the plain bulletin holds a control byte";
    }
    const std::string ansi = bytes_of("TOOLSHAC.ANS");
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const auto b = static_cast<unsigned char>(ansi[i]);
        if (ansi.compare(i, 2, "\r\n") == 0)
            ++i;
        else if (b == 27 && i + 1 < ansi.size() && ansi[i + 1] == '[')
            ++i;
        else if (b < 32 || b == 127)
            return "the ANSI bulletin holds a control byte of its own";
    }
    return {};
}

// Lays the deal out from `bytes` (a shuffle driven by them) in place of the
// clock's deal.
inline void deal_from_bytes(GameState& s, const uint8_t* data, std::size_t size) {
    CardSlots order;
    for (int i = 0; i < kDeckSize; ++i) order[i] = static_cast<CardCode>(i);
    for (int i = kDeckSize - 1; i > 0; --i) {
        const std::size_t at = static_cast<std::size_t>(kDeckSize - 1 - i);
        std::swap(order[i], order[at < size ? data[at] % (i + 1) : 0]);
    }
    for (int i = 0; i < kDealtCards; ++i) s.main_hand.cards[i] = order[i];
    for (int i = 0; i < kStockAfterDeal; ++i) s.deck[i] = order[kDealtCards + i];
}

// ---- the rules checked after every pass --------------------------------

inline std::string check_row(const char* which, const CardRow& r) {
    const std::string w = which;
    if (r.held < 0 || r.held > kDeckSize) return w + ": held " + std::to_string(r.held);
    if (r.top_index != r.held - 1)
        return w + ": top_index " + std::to_string(r.top_index) + " with held " +
               std::to_string(r.held);
    if (r.first_shown != (r.held >= 4 ? r.top_index - 3 : 0))
        return w + ": first_shown " + std::to_string(r.first_shown) + " with held " +
               std::to_string(r.held);
    for (int i = 0; i < kDeckSize; ++i)
        if (i < r.held ? !is_card(r.cards[i]) : r.cards[i] != kNoCard)
            return w + ": slot " + std::to_string(i) + " holds " + std::to_string(r.cards[i]);
    return {};
}

// The hand's own rules: rows, stock, and the 52 codes split between the
// stock, the two hands and the cards played, none twice.
inline std::string check_hand(const GameState& s) {
    for (const std::string& e :
         {check_row("main hand", s.main_hand), check_row("split hand", s.split_hand)})
        if (!e.empty()) return e;
    if (s.stock_count < 0 || s.stock_count > kStockAfterDeal)
        return "stock_count " + std::to_string(s.stock_count);
    if (s.stock_top != s.stock_count - 1) return "stock_top " + std::to_string(s.stock_top);
    if (s.pointer_row != kPointerMainRow && s.pointer_row != kPointerSplitRow) return "pointer row";
    if (!s.split_active && s.split_hand.held != 0) return "split hand holds cards while not split";
    if (s.main_hand_done && s.main_hand.held != 0) return "main hand done yet holds cards";
    bool seen[kDeckSize] = {};
    int live = 0;
    auto mark = [&](CardCode c) {
        if (!is_card(c) || seen[c]) return false;
        seen[c] = true;
        ++live;
        return true;
    };
    for (int i = 0; i < s.stock_count; ++i)
        if (!mark(s.deck[i])) return "stock card " + std::to_string(s.deck[i]) + " bad or twice";
    for (int i = 0; i < s.main_hand.held; ++i)
        if (!mark(s.main_hand.cards[i])) return "main hand card bad or twice";
    for (int i = 0; i < s.split_hand.held; ++i)
        if (!mark(s.split_hand.cards[i])) return "split hand card bad or twice";
    if (live + s.cards_played != kDeckSize)
        return std::to_string(live) + " cards in play and " + std::to_string(s.cards_played) +
               " played";
    for (int i = 0; i < 4; ++i)
        if (s.bonus_given[i] != (s.cards_played >= 12 * (i + 1)))
            return "bonus flag " + std::to_string(i);
    return {};
}

// What may only grow from one pass to the next.
struct Progress {
    int16_t play_day = 0;
    int16_t hand_number = 0;
    int32_t day_score = 0;
    int32_t month_score = 0;
    int16_t cards_played = 0;
    int32_t hands_won = 0;
};

inline Progress progress_now() {
    const DayEntry& d = day_entry(game_run.player, game_run.play_day);
    return {game_run.play_day,           d.hand_number,           d.score,
            game_run.player.month_score, game_state.cards_played, game_run.player.hands_won};
}

// Scores only grow; within one hand the cards played only grow.
inline std::string check_progress(const Progress& was, const Progress& now) {
    if (now.month_score < was.month_score) return "monthly score went down";
    if (now.hands_won < was.hands_won) return "hands won went down";
    if (now.play_day != was.play_day) return {};  // a make-up day
    if (now.day_score < was.day_score) return "day score went down";
    if (now.hand_number < was.hand_number) return "hand number went down";
    if (now.hand_number == was.hand_number && now.cards_played < was.cards_played)
        return "cards played went down within a hand";
    return {};
}

// Loop passes while keys remain; `on_fault` gets the first broken rule and
// the pass number.  Returns the code the visit ended with (kKeysUsedUp when
// the keys ran out, 0 after a game over), or -1 when keys are left after
// `max_passes`.
template <typename OnFault>
int play_passes(long& passes, long max_passes, OnFault on_fault) {
    IdleWatch idle;
    Progress was = progress_now();
    try {
        while (!keyboard_script_empty()) {
            if (passes >= max_passes) return -1;
            if (play_loop_pass(game_state, idle)) ++passes;
            std::string fault = check_hand(game_state);
            const Progress now = progress_now();
            if (fault.empty()) fault = check_progress(was, now);
            if (!fault.empty()) {
                on_fault(fault, passes);
                return -2;
            }
            was = now;
        }
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return kKeysUsedUp;
}

}  // namespace key_stream
