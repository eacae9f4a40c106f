// Test fixture for the standings screens: a remote call on the memory wire
// with scripted local keys, a fresh door directory as the current directory,
// and helpers that write roster and champion files and read the local cells.
// The keys of each step are given when the screen next waits with nothing to
// read; when the steps are used up the run ends with kWaitingForInput.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "game/game_session.h"
#include "game/records/records.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/files.h"
#include "platform/pc/keyboard.h"
#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

class StandingsScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char templ[] = "/tmp/toolshac-standings-XXXXXX";
        const char* made = mkdtemp(templ);
        ASSERT_NE(nullptr, made);
        dir_ = made;
        old_cwd_ = std::filesystem::current_path().string();
        std::filesystem::current_path(dir_);
        screen_reset();
        console_use_null();
        keyboard_use_script();
        wire_open_memory();
        clock_use_fake(2026, 12, 15, 10, 0, 0);
        door_session = DoorSession{};
        door_hooks = DoorHooks{};
        door_hooks.carrier_lost = [] { end_program(77); };
        door_hooks.give_slice = [] { idle_wait(20); };
        terminal_reset();
        local_window_game();
        game_run = GameSession{};
        set_month("December", 12, 31);
        game_run.today = 15;
        game_run.play_day = 15;
        current() = this;
        set_idle_hook([](int) { current()->on_idle(); });
    }
    void TearDown() override {
        set_idle_hook(nullptr);
        current() = nullptr;
        std::error_code ec;
        std::filesystem::current_path(old_cwd_, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    void set_month(const std::string& name, int number, int days) {
        game_run.month_name = name;
        game_run.month_number = static_cast<int16_t>(number);
        game_run.days_in_month = static_cast<int16_t>(days);
    }

    // Keys to give, one step per wait.
    void keys(const std::vector<std::string>& steps) {
        steps_.clear();
        for (const std::string& k : steps) steps_.push_back({k, {}});
    }
    // A change made at the next wait, before the next keys are given.
    void then_do(std::function<void()> action) { steps_.push_back({{}, std::move(action)}); }
    void then_keys(const std::string& k) { steps_.push_back({k, {}}); }

    // Runs a screen; the exit code, 0 when it returned by itself.
    int run(const std::function<void()>& screen) {
        next_ = 0;
        try {
            screen();
        } catch (const ProgramEnd& end) {
            sent_ += wire_memory_take_sent();
            return end.code;
        }
        sent_ += wire_memory_take_sent();
        return 0;
    }

    // True when every step's keys were given and read.
    bool keys_used_up() const { return next_ == steps_.size() && keyboard_script_empty(); }

    void write_roster(const std::vector<PlayerRecord>& players) {
        std::string bytes;
        for (const PlayerRecord& p : players) bytes += encode_player_record(p);
        replace_file(kRosterFileName, bytes);
    }
    void write_champions(const ChampionRecord& record) {
        replace_file(kChampionFileName, encode_champion_record(record));
    }

    // Checks that `utf8` stands at (x, y) in the colours (-1: any).
    void expect_text(int x, int y, const std::string& utf8, int fore = -1, int back = 0) const {
        const std::string want = cp437::from_utf8(utf8);
        for (std::size_t i = 0; i < want.size(); ++i) {
            const int cx = x + static_cast<int>(i);
            const Cell& c = screen_cell(cx, y);
            const std::string where = "at (" + std::to_string(cx) + ", " + std::to_string(y) +
                                      ") of \"" + utf8 + "\"\nrow: " + row(y);
            ASSERT_EQ(static_cast<uint8_t>(want[i]), c.ch) << where;
            if (fore >= 0) {
                ASSERT_EQ(fore, c.attr & 0x0F) << "foreground " << where;
            }
            if (back >= 0) {
                ASSERT_EQ(back, (c.attr >> 4) & 0x07) << "background " << where;
            }
        }
    }
    // The row as UTF-8, trailing blanks cut.
    std::string row(int y) const {
        std::string s = cp437::to_utf8(screen_text(1, y, kScreenColumns), false);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    bool row_blank_from(int x, int y) const {
        for (int cx = x; cx <= kScreenColumns; ++cx)
            if (screen_cell(cx, y).ch != ' ') return false;
        return true;
    }

    // The caller's screen, rebuilt by libvterm from every byte sent, shows
    // the same characters and colours as the local rows 1 to 24.
    void expect_caller_sees_local() const {
        ::expect_caller_sees_local(
            [](int x, int y) {
                const Cell& c = screen_cell(x, y);
                return CellView{c.ch, c.attr & 0x0F, (c.attr >> 4) & 0x07, (c.attr & 0x80) != 0};
            },
            sent_);
    }

    const std::string& sent() const { return sent_; }
    const std::string& dir() const { return dir_; }

  private:
    static StandingsScreenTest*& current() {
        static StandingsScreenTest* fixture = nullptr;
        return fixture;
    }
    void on_idle() {
        sent_ += wire_memory_take_sent();
        clock_advance_ms(20);
        if (!keyboard_script_empty()) return;
        while (next_ < steps_.size()) {
            const Step& step = steps_[next_++];
            if (step.action) {
                step.action();
                continue;
            }
            keyboard_script_push(step.keys);
            return;
        }
        end_program(kWaitingForInput);
    }

    std::string dir_;
    std::string old_cwd_;
    struct Step {
        std::string keys;
        std::function<void()> action;
    };
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::string sent_;
};

// `count` copies of a UTF-8 piece.
inline std::string times(const std::string& piece, int count) {
    std::string s;
    for (int i = 0; i < count; ++i) s += piece;
    return s;
}

// A player with a name, a month total and today's score (day 15).
inline PlayerRecord player_with(const std::string& name, int32_t month_score,
                                int32_t today_score = 0, int day = 15) {
    PlayerRecord p = new_player_record(name);
    p.month_score = month_score;
    p.days[day - 1].score = today_score;
    p.days[day - 1].started = true;
    p.last_day = static_cast<int16_t>(day);
    p.days_played = 1;
    return p;
}
