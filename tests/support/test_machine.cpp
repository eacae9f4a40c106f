/*
 * Runs the whole program inside the test process, in a temporary directory, with a null console, a
 * scripted keyboard, an in-memory serial line and a fake clock. A test prepares files and queues
 * steps, then calls run(), which blocks until the program ends. Whenever the program waits, the
 * idle hook calls on_idle(), which collects sent bytes, moves the clock and plays the next step,
 * so time passes without real waiting. The working directory, clock and hook belong to the whole
 * process, so machines cannot run side by side.
 */
#include "tests/support/test_machine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "door/serial/link.h"
#include "game/flow/toolshac_main.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/log_file.h"
#include "platform/core/program_end.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"

namespace fs = std::filesystem;

namespace {
// The machine inside run(), or null. The hook receives just the milliseconds, so it finds its
// machine here.
TestMachine* current = nullptr;

void idle_hook(int ms) {
    if (current) current->on_idle(ms);
}
}  // namespace

std::string source_dir() {
#ifdef TOOLSHAC_SOURCE_DIR
    return TOOLSHAC_SOURCE_DIR;
#else
    // Three steps up: from the file to support, to tests, to the source root.
    return fs::path(__FILE__).parent_path().parent_path().parent_path().string();
#endif
}

TestMachine::TestMachine() {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char templ[] = "/tmp/toolshac-test-XXXXXX";
    const char* made = mkdtemp(templ);
    if (!made) throw std::runtime_error("mkdtemp failed");
    dir_ = made;
    old_cwd_ = fs::current_path().string();
    // The program's relative file names now resolve inside the temporary directory; the old
    // directory was saved first for the destructor.
    fs::current_path(dir_);
}

TestMachine::~TestMachine() {
    // run() clears these itself when it returns; this covers a run left by an exception, after
    // which the hook would call a dead object.
    if (current == this) current = nullptr;
    set_idle_hook(nullptr);
    std::error_code ec;
    // Leaves the directory before deleting it. The error_code forms keep a failure from throwing
    // out of the destructor.
    fs::current_path(old_cwd_, ec);
    if (!std::getenv("TOOLSHAC_KEEP_TEST_DIRS")) fs::remove_all(dir_, ec);
}

void TestMachine::write_file(const std::string& name, const std::string& bytes) const {
    const fs::path p = fs::path(dir_) / name;
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// A missing file gives an empty string, just like an empty one; has_file() tells them apart.
std::string TestMachine::read_file(const std::string& name) const {
    std::ifstream in(fs::path(dir_) / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TestMachine::has_file(const std::string& name) const {
    return fs::exists(fs::path(dir_) / name);
}

// Copies over files of the same name, so a test's own changes must come after this call.
void TestMachine::use_sample_setup() const {
    for (const auto& entry : fs::directory_iterator(fs::path(source_dir()) / "sample"))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), fs::path(dir_) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

void TestMachine::use_sample_door_sys_caller(const std::string& caller, int minutes) const {
    use_sample_setup();
    std::string cfg = read_file("TOOLSHAC.CFG");
    const std::size_t at = cfg.find("BBSTYPE LOCAL");
    if (at == std::string::npos)
        throw std::runtime_error("sample TOOLSHAC.CFG without BBSTYPE LOCAL");
    // 13 is the length of "BBSTYPE LOCAL"; the rest of the line and file stays as it was.
    cfg.replace(at, 13, "BBSTYPE DOORSYS");
    write_file("TOOLSHAC.CFG", cfg);
    const std::string lines[] = {"COM1:",
                                 "38400",
                                 "8",
                                 "1",
                                 "38400",
                                 "Y",
                                 "Y",
                                 "Y",
                                 "Y",
                                 caller,
                                 "Springfield",
                                 "555",
                                 "555",
                                 "PW",
                                 "30",
                                 "12",
                                 "01/15/26",
                                 "2700",
                                 std::to_string(minutes),
                                 "GR"};
    std::string door_sys;
    for (const std::string& l : lines) door_sys += l + "\r\n";
    write_file("DOOR.SYS", door_sys);
}

// Rewrites the first two lines of an existing TOOLSHAC.CFG and keeps the rest. With "5\r\n1\r\n"
// at the start, the second line feed is at index 5, so 6 bytes are replaced. A missing file reads
// as empty and throws.
void TestMachine::set_day_allowance(int hands_per_day, int make_up_days) const {
    std::string cfg = read_file("TOOLSHAC.CFG");
    const std::size_t first = cfg.find('\n');
    const std::size_t second = first == std::string::npos ? first : cfg.find('\n', first + 1);
    if (second == std::string::npos) throw std::runtime_error("TOOLSHAC.CFG shorter than 2 lines");
    cfg.replace(0, second + 1,
                std::to_string(hands_per_day) + "\r\n" + std::to_string(make_up_days) + "\r\n");
    write_file("TOOLSHAC.CFG", cfg);
}

void TestMachine::write_config(const std::vector<std::string>& lines) const {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    write_file("TOOLSHAC.CFG", text);
}

// Takes effect at the next run(); a clock already running does not move.
void TestMachine::set_clock(int year, int month, int day, int hour, int minute, int second) {
    const int v[6] = {year, month, day, hour, minute, second};
    for (int i = 0; i < 6; ++i) clock_[i] = v[i];
}

// Steps play in the order they are queued, and each call returns the machine for chaining. They
// are kept after a run, so a second run() plays them again from the first.
TestMachine& TestMachine::type(const std::string& keys) {
    steps_.push_back({Step::keys, keys, 0, {}});
    return *this;
}
TestMachine& TestMachine::caller_types(const std::string& bytes) {
    steps_.push_back({Step::caller, bytes, 0, {}});
    return *this;
}
TestMachine& TestMachine::wait_ms(int64_t ms) {
    steps_.push_back({Step::wait, {}, ms, {}});
    return *this;
}
TestMachine& TestMachine::hang_up() {
    steps_.push_back({Step::hangup, {}, 0, {}});
    return *this;
}
TestMachine& TestMachine::wait_for_text(const std::string& utf8) {
    steps_.push_back({Step::until_text, utf8, 0, {}});
    return *this;
}

// The function runs inside the program's idle wait, at that point of the script, and the next step
// follows without time passing.
TestMachine& TestMachine::at_step(std::function<void()> fn) {
    steps_.push_back({Step::action, {}, 0, std::move(fn)});
    return *this;
}

// The local logon waits for a name: ">" alone on the cursor's row, under
// its question (one or two rows long).
static bool at_local_logon_prompt() {
    const int y = text_screen.y;
    if (text_screen.x != 2 || screen_text(1, y, 2) != "> ") return false;
    for (int above = y - 1; above >= 1 && above >= y - 2; --above)
        if (screen_text(1, above, 28) == "Please enter your name below") return true;
    return false;
}

void TestMachine::on_idle(int ms) {
    sent_ += wire_memory_take_sent();
    const int64_t now = clock_monotonic_ms();
    // The caller's bytes may already sit in the serial driver's ring.
    const bool input_pending =
        !keyboard_script_empty() || !caller_line.in.empty() || link_byte_waiting();
    if (input_pending) {
        clock_advance_ms(ms);
        return;
    }
    // Answers the logon once in a run, outside the queue, so the test's steps need not allow for
    // the prompt.
    if (!logon_answered_ && !logon_answer_.empty() && at_local_logon_prompt()) {
        logon_answered_ = true;
        keyboard_script_push(logon_answer_);
        return;
    }
    if (wait_until_ >= 0) {
        if (now < wait_until_) {
            // The last slice is cut to end exactly on time: a 50 ms wait with 20 ms idles advances
            // 20, 20 and 10.
            clock_advance_ms(std::min<int64_t>(ms, wait_until_ - now));
            return;
        }
        wait_until_ = -1;
    }
    while (next_step_ < steps_.size()) {
        Step& s = steps_[next_step_++];
        // An unmet text step comes back here on every idle; resetting its start time each time
        // would keep the timeout below from ever being reached.
        if (s.kind != Step::until_text) idle_since_ = -1;
        switch (s.kind) {
            case Step::keys:
                keyboard_script_push(s.bytes);
                return;
            case Step::caller:
                wire_memory_feed(s.bytes);
                return;
            case Step::wait:
                wait_until_ = now + s.ms;
                clock_advance_ms(std::min<int64_t>(ms, s.ms));
                return;
            case Step::hangup:
                wire_memory_hang_up();
                return;
            case Step::action:
                s.fn();
                continue;
            case Step::until_text:
                if (screen_utf8().find(s.bytes) != std::string::npos) {
                    idle_since_ = -1;
                    continue;
                }
                --next_step_;  // not there yet: keep waiting on this step
                if (idle_since_ < 0) idle_since_ = now;
                if (now - idle_since_ >= final_wait_ms_) end_program(kWaitingForInput);
                clock_advance_ms(ms);
                return;
        }
    }
    // With the script used up, the program has final_wait_ms_ of fake time to end by itself before
    // it is stopped with kWaitingForInput.
    if (idle_since_ < 0) idle_since_ = now;
    if (now - idle_since_ >= final_wait_ms_) end_program(kWaitingForInput);
    clock_advance_ms(ms);
}

int TestMachine::run(const std::vector<std::string>& args) {
    screen_reset();
    console_use_null();
    keyboard_use_script();
    wire_open_memory();
    clear_termination_request();
    // The fake clock must be in place before the start time is read, or elapsed_ms() would mix two
    // clocks.
    clock_use_fake(clock_[0], clock_[1], clock_[2], clock_[3], clock_[4], clock_[5]);
    start_ms_ = clock_monotonic_ms();
    current = this;
    set_idle_hook(idle_hook);
    next_step_ = 0;
    wait_until_ = -1;
    idle_since_ = -1;
    sent_.clear();
    logon_answered_ = false;

    // The argument strings must be writable and outlive the call. The pointers are taken after the
    // last insertion, since growing the vector would move the strings; the closing null is not
    // counted in argc.
    std::vector<std::string> storage = {"Toolshac"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    system_log_use_memory();
    if (log_file_) system_log_use_file(kDoorLogName);
    const int code = toolshac_main(static_cast<int>(storage.size()), argv.data());
    system_log_finish();
    log_ = system_log_take_lines();
    stderr_ = system_log_take_stderr();
    file_log_ = system_log_take_file_lines();
    take_notes_after_exit();
    // Picks up what was sent after the last idle call, such as a goodbye just before the exit.
    sent_ += wire_memory_take_sent();
    set_idle_hook(nullptr);
    current = nullptr;
    return code;
}

int64_t TestMachine::elapsed_ms() const {
    return clock_monotonic_ms() - start_ms_;
}

CellView TestMachine::cell(int x, int y) const {
    const Cell& c = screen_cell(x, y);
    // Splits the PC attribute byte: 0x9E gives foreground 14, background 1 and blink on.
    return {c.ch, c.attr & 0x0F, (c.attr >> 4) & 0x07, (c.attr & 0x80) != 0};
}

std::string TestMachine::text(int x, int y, int count) const {
    return screen_text(x, y, count);
}

std::string TestMachine::row_utf8(int y) const {
    return cp437::to_utf8(screen_text(1, y, kScreenColumns), false);
}

std::string TestMachine::screen_utf8() const {
    std::string out;
    // The line feed keeps a search from matching text that runs from the end of one row into the
    // next.
    for (int y = 1; y <= kScreenRows; ++y) out += row_utf8(y) + "\n";
    return out;
}

void TestMachine::expect_text(int x, int y, const std::string& utf8, int fore, int back) const {
    // In CP437 each character is one byte and so one cell, which lets the index serve as the
    // column offset.
    const std::string want = cp437::from_utf8(utf8);
    for (std::size_t i = 0; i < want.size(); ++i) {
        const CellView c = cell(x + static_cast<int>(i), y);
        const std::string where = "at (" + std::to_string(x + static_cast<int>(i)) + ", " +
                                  std::to_string(y) + ") of \"" + utf8 + "\"\nrow: " + row_utf8(y);
        ASSERT_EQ(static_cast<int>(static_cast<uint8_t>(want[i])), static_cast<int>(c.ch)) << where;
        if (fore >= 0) {
            // Blink counts as 16 on top of the foreground, so blinking yellow is 14 + 16 = 30. A
            // negative colour skips its check.
            ASSERT_EQ(fore, c.fore + (c.blink ? 16 : 0)) << "foreground " << where;
        }
        if (back >= 0) {
            ASSERT_EQ(back, c.back) << "background " << where;
        }
    }
}

void TestMachine::expect_text(int x, int y, const std::string& utf8) const {
    expect_text(x, y, utf8, -1, -1);
}
