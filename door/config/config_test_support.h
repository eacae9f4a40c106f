// Test helpers for the configuration and drop-file readers: a scratch
// folder that is the current directory while it lives, and a quiet machine
// (no console drawn, scripted keys, the fake clock).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "platform/core/clock.h"
#include "platform/core/cp437.h"
#include "platform/core/program_args.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"
#include "tests/support/test_machine.h"

namespace config_test {

// The code a test run ends with when it waits for keys nobody will type.
constexpr int kNoMoreKeys = 254;

inline void end_when_no_keys(int ms) {
    if (keyboard_script_empty()) end_program(kNoMoreKeys);
    clock_advance_ms(ms);
}

struct ScratchDir {
    std::string path;
    std::string old_cwd;
    ScratchDir() {
        char templ[] = "/tmp/toolshac-config-XXXXXX";
        path = mkdtemp(templ);
        old_cwd = std::filesystem::current_path().string();
        std::filesystem::current_path(path);
        screen_reset();
        console_use_null();
        keyboard_use_script();
        clock_use_fake(2026, 1, 15, 10, 0, 0);
        set_idle_hook(end_when_no_keys);
        door_session = DoorSession{};
    }
    ~ScratchDir() {
        set_idle_hook(nullptr);
        std::error_code ec;
        std::filesystem::current_path(old_cwd, ec);
        std::filesystem::remove_all(path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    void write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = std::filesystem::path(path) / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
};

inline std::string read_fixture(const std::string& name) {
    std::ifstream in(source_dir() + "/tests/fixtures/drop_files/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Lines joined with CR LF, as DOS programs wrote them.
inline std::string crlf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
}

// The text's lines (CR LF or LF) with line `number` (from 1) replaced.
inline std::string with_line(const std::string& text, int number, const std::string& replacement) {
    std::string out;
    std::size_t start = 0;
    for (int n = 1; start < text.size(); ++n) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t body_end = end;
        if (body_end > start && text[body_end - 1] == '\r') --body_end;
        out += n == number ? replacement : text.substr(start, body_end - start);
        out += text.substr(body_end, end + 1 - body_end);
        start = end + 1;
    }
    return out;
}

// Sets the program's arguments ("Toolshac" comes first on its own).
inline void set_args(const std::vector<std::string>& args) {
    std::vector<std::string> storage = {"Toolshac"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    set_program_args(static_cast<int>(argv.size()), argv.data());
}

// Runs `body`; the exit code when it ends the program, -1 when it returns.
template <typename Body>
int exit_code_of(Body body) {
    try {
        body();
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return -1;
}

// The local screen's rows 1 to `rows`, as UTF-8 lines without trailing spaces.
inline std::vector<std::string> screen_lines(int rows = 24) {
    std::vector<std::string> out;
    for (int y = 1; y <= rows; ++y) {
        std::string row = cp437::to_utf8(screen_text(1, y, kScreenColumns), false);
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out.push_back(row);
    }
    return out;
}

}  // namespace config_test
