// The test machine: runs the door's main in-process on a settable clock,
// scripted local keys, an in-memory caller and a fresh door directory, then
// lets a test read the local cells and every byte sent to the caller.
//
//   TestMachine m;
//   m.use_sample_setup();
//   m.type("x");            // when the door next waits for a key, press x
//   int code = m.run();     // runs until the script is used up and the door waits
//   m.expect_text(11, 19, "Dealing......", 15, 0);
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/system_log.h"
#include "platform/core/text_screen.h"

// The code a run ends with when the script is used up and the door waits.
constexpr int kWaitingForInput = 254;

struct CellView {
    uint8_t ch;  // CP437
    int fore;    // 0-15
    int back;    // 0-7
    bool blink;
};

class TestMachine {
  public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // The door directory (the current directory while the machine lives).
    const std::string& dir() const { return dir_; }
    void write_file(const std::string& name, const std::string& bytes) const;
    std::string read_file(const std::string& name) const;
    bool has_file(const std::string& name) const;
    // Copies sample/ of the source tree into the door directory.
    void use_sample_setup() const;
    // The sample setup reading a caller from DOOR.SYS (BBSTYPE DOORSYS), and
    // that DOOR.SYS: `caller` on COM1 at 38400 bps, `minutes` left, colour.
    void use_sample_door_sys_caller(const std::string& caller = "Mary Smith",
                                    int minutes = 45) const;
    // Sets lines 1 and 2 of TOOLSHAC.CFG: hands per day and make-up days.
    void set_day_allowance(int hands_per_day, int make_up_days) const;
    // Writes TOOLSHAC.CFG from lines (joined with CR LF).
    void write_config(const std::vector<std::string>& lines) const;

    // The clock at the start of the run (local time).
    void set_clock(int year, int month, int day, int hour, int minute, int second);

    // Script steps, each taken when the door next waits with nothing to read.
    TestMachine& type(const std::string& local_keys);  // PC codes: "\0\x3b" is F1
    TestMachine& caller_types(const std::string& bytes);
    TestMachine& wait_ms(int64_t ms);  // let time pass while the door waits
    TestMachine& hang_up();
    TestMachine& at_step(std::function<void()> action);  // runs a check or change
    // Holds the script until the local screen shows `utf8` somewhere (the
    // run stops with kWaitingForInput if it never does).
    TestMachine& wait_for_text(const std::string& utf8);
    // Drops the script steps, for a second run with a script of its own.
    void clear_script() { steps_.clear(); }
    // Later runs also write the log file Toolshac.err in the door directory,
    // as the program does (by default its lines are only kept in memory,
    // see file_log_lines).
    void use_log_file() { log_file_ = true; }
    // How long the door may wait idle at the end of the script before the run
    // stops with kWaitingForInput (simulated time).
    void set_final_wait_ms(int64_t ms) { final_wait_ms_ = ms; }
    // The keys the machine types, once per run, when the door waits at the
    // local logon's name prompt (BBSTYPE LOCAL, as in sample/): Enter, the
    // sysop's own name, unless a test sets others; "" leaves the prompt to
    // the script.
    void answer_local_logon(const std::string& keys) { logon_answer_ = keys; }

    // Runs Toolshac with these arguments (default: TOOLSHAC.CFG) on the
    // memory wire; the door directory's configuration (BBSTYPE) and drop
    // file decide whether the caller is remote or local.
    int run(const std::vector<std::string>& args = {"TOOLSHAC.CFG"});

    // Local screen (absolute 1-based columns and rows).
    CellView cell(int x, int y) const;
    std::string text(int x, int y, int count) const;  // CP437 bytes
    std::string row_utf8(int y) const;
    std::string screen_utf8() const;
    // Checks that `utf8` stands at (x, y) in the given colours; reports the
    // first cell that differs.
    void expect_text(int x, int y, const std::string& utf8, int fore, int back) const;
    void expect_text(int x, int y, const std::string& utf8) const;

    // Everything the door sent to the caller.
    const std::string& sent() const { return sent_; }
    // The lines the run sent to the system log, and what it wrote to
    // standard error at its end (the log seam in memory).
    const std::vector<LogLine>& log_lines() const { return log_; }
    const std::string& stderr_text() const { return stderr_; }
    // The lines the run meant for the log file Toolshac.err (errors and
    // warnings, each with its date, node and pid).
    const std::vector<std::string>& file_log_lines() const { return file_log_; }
    int64_t elapsed_ms() const;

    // Internal: the idle hook's work.
    void on_idle(int ms);

  private:
    struct Step {
        enum Kind { keys, caller, wait, hangup, action, until_text } kind;
        std::string bytes;
        int64_t ms = 0;
        std::function<void()> fn;
    };
    std::string dir_;
    std::string old_cwd_;
    std::vector<Step> steps_;
    std::size_t next_step_ = 0;
    int64_t wait_until_ = -1;
    int64_t idle_since_ = -1;
    int64_t final_wait_ms_ = 5000;
    std::string logon_answer_ = "\r";
    bool logon_answered_ = false;
    bool log_file_ = false;
    int64_t start_ms_ = 0;
    int clock_[6] = {2026, 12, 15, 10, 0, 0};
    std::string sent_;
    std::vector<LogLine> log_;
    std::string stderr_;
    std::vector<std::string> file_log_;
};

// The source tree (for sample/ and fixtures).
std::string source_dir();
