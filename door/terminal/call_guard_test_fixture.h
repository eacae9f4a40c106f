// Test fixture for the call guard: a remote call (JOHN SMITH, node 1, 30
// minutes, started 10:00:00 on a fake clock) on the memory wire, the call
// guard's hooks in the key wait, a scripted local keyboard and a fresh
// current directory for the lock file.  Input is given in steps, each taken
// when the door next waits idle with nothing to read (so local keys and the
// caller's bytes never meet in one poll); once the steps are used up, the
// wait ends the run with code 254 after `idle_budget_ms` of idle time.
// Checks can be run between steps, while the door is still waiting.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/caller_keys.h"
#include "door/terminal/environment.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"

constexpr int kStillWaiting = 254;

class CallGuardTest : public ::testing::Test {
  protected:
    struct Step {
        enum Kind { local, caller, action } kind;
        std::string bytes;  // local PC key codes or the caller's bytes
        std::function<void()> check;
    };

    void SetUp() override {
        char templ[] = "/tmp/toolshac-guard-XXXXXX";
        dir_ = mkdtemp(templ);
        old_cwd_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);

        screen_reset();
        console_use_null();
        keyboard_use_script();
        wire_open_memory();
        clear_termination_request();
        clock_use_fake(2026, 12, 1, 10, 0, 0);
        door_session = DoorSession{};
        door_session.user_first_name = "JOHN";
        door_session.user_last_name = "SMITH";
        door_session.time_allowed = 30;
        door_session.time_limit_on = true;
        door_start_clock();
        terminal_reset();
        door_terminal.stacking_on = true;
        // A subset of call_guard_hooks() on purpose (no check_time, no
        // next_deadline): the full table would change what these tests
        // exercise.
        door_hooks = DoorHooks{};
        door_hooks.carrier_lost = [] { door_carrier_lost(); };
        door_hooks.update_status = door_update_status;
        door_hooks.sysop_key = door_sysop_key;
        door_hooks.give_slice = door_give_slice;
        local_window_game();
        current() = this;
        set_idle_hook([](int ms) { current()->on_idle(ms); });
    }

    void TearDown() override {
        set_idle_hook(nullptr);
        current() = nullptr;
        clock_use_real();
        std::filesystem::current_path(old_cwd_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    static CallGuardTest*& current() {
        static CallGuardTest* c = nullptr;
        return c;
    }

    void on_idle(int ms) {
        clock_advance_ms(ms);
        // A lone Escape from the caller becomes the key once its wait is over.
        if (!keyboard_script_empty() || !caller_line.in.empty() || caller_escape_deadline() >= 0)
            return;
        while (!steps_.empty()) {
            const Step s = steps_.front();
            steps_.pop_front();
            switch (s.kind) {
                case Step::local:
                    keyboard_script_push(s.bytes);
                    return;
                case Step::caller:
                    wire_memory_feed(s.bytes);
                    return;
                case Step::action:
                    s.check();
                    continue;
            }
        }
        idle_budget_ms -= ms;
        if (idle_budget_ms < 0) end_program(kStillWaiting);
    }

    // Input now, or as a later step.
    void push_local(const std::string& codes) { keyboard_script_push(codes); }
    void then_local(const std::string& codes) { steps_.push_back({Step::local, codes, {}}); }
    void then_caller(const std::string& bytes) { steps_.push_back({Step::caller, bytes, {}}); }
    // A check (or change) run while the door waits, before the next step.
    void then_check(std::function<void()> check) {
        steps_.push_back({Step::action, {}, std::move(check)});
    }

    static std::string f_key(int n) { return std::string(1, '\0') + static_cast<char>(58 + n); }
    static std::string sent() { return wire_memory_take_sent(); }

    // The exit code when `body` ends the program, -1 when it returns.
    static int ends_with(const std::function<void()>& body) {
        try {
            body();
        } catch (const ProgramEnd& end) {
            return end.code;
        }
        return -1;
    }

    static void write_lock_file() { std::ofstream(kLockFileName) << ""; }
    static bool lock_file_exists() { return std::filesystem::exists(kLockFileName); }

    // Checks the local cells from (x, y); a colour of -1 is not checked.
    static void expect_local(int x, int y, const std::string& utf8, int fore, int back) {
        const std::string want = cp437::from_utf8(utf8);
        for (std::size_t i = 0; i < want.size(); ++i) {
            const int cx = x + static_cast<int>(i);
            const Cell& c = screen_cell(cx, y);
            const std::string where = "at (" + std::to_string(cx) + ", " + std::to_string(y) +
                                      ") of \"" + utf8 +
                                      "\"\nrow: " + cp437::to_utf8(screen_text(1, y, 80), false);
            ASSERT_EQ(static_cast<uint8_t>(want[i]), c.ch) << where;
            const int cell_fore = (c.attr & 0x0F) + ((c.attr & 0x80) ? 16 : 0);
            if (fore >= 0) {
                ASSERT_EQ(fore, cell_fore) << "foreground " << where;
            }
            if (back >= 0) {
                ASSERT_EQ(back, (c.attr >> 4) & 7) << "background " << where;
            }
        }
    }

    int64_t idle_budget_ms = 0;

  private:
    std::string dir_;
    std::filesystem::path old_cwd_;
    std::deque<Step> steps_;
};
