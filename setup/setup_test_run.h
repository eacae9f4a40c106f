// For tests: runs toolsetup in-process on scripted keys in a fresh current
// directory.  When the script is used up the program would wait for ever;
// the idle hook ends it with kSetupWaiting instead, leaving the screen as it
// stood at that wait.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/console.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"
#include "setup/toolsetup.h"

inline constexpr int kSetupWaiting = 254;

inline void end_setup_when_script_used_up(int) {
    if (keyboard_script_empty()) end_program(kSetupWaiting);
}

// Runs toolsetup with `keys` (PC codes: "\r" Enter, "\b" Backspace) in the
// current directory; returns its exit code, or kSetupWaiting.
inline int run_toolsetup_on_keys(std::string_view keys) {
    screen_reset();
    console_use_null();
    keyboard_use_script();
    keyboard_script_push(keys);
    clear_termination_request();
    set_idle_hook(end_setup_when_script_used_up);
    std::string name = "toolsetup";
    char* argv[] = {name.data(), nullptr};
    const int code = toolsetup_main(1, argv);
    set_idle_hook(nullptr);
    return code;
}

// A fresh directory that is the current directory while it lives.
struct SetupTempDir {
    std::filesystem::path path;
    std::filesystem::path old_cwd;

    SetupTempDir() {
        char templ[] = "/tmp/toolsetup-test-XXXXXX";
        if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
        path = templ;
        old_cwd = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~SetupTempDir() {
        std::error_code ec;
        std::filesystem::current_path(old_cwd, ec);
        std::filesystem::remove_all(path, ec);
    }
    SetupTempDir(const SetupTempDir&) = delete;
    SetupTempDir& operator=(const SetupTempDir&) = delete;

    bool has(const std::string& name) const { return std::filesystem::exists(path / name); }
    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary);
        out << bytes;
    }
    int file_count() const {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path)) ++n;
        return n;
    }
};

// What the sysop types in each field, in the order the fields are taken
// (without the Enter that ends each field).  The status colours may hold
// several tries joined by "\r".
struct SetupTyping {
    std::string first = "Mary", last = "Ann", ansi = "bul/T.ANS", ascii = "bul/T.ASC",
                bbs = "Cold Harbour", hands = "3", make_up = "2", mono = "N", type = "LOCAL",
                port = "0", fossil = "N", rate = "", port_irq = "", minutes = "", status = "Y",
                fore = "7", back = "1";
};

// The keys for one pass over the fields, without the confirmation.
inline std::string setup_keys_for(const SetupTyping& t) {
    std::string keys;
    for (const std::string* s :
         {&t.first, &t.last, &t.ansi, &t.ascii, &t.bbs, &t.hands, &t.make_up, &t.mono, &t.type,
          &t.port, &t.fossil, &t.rate, &t.port_irq, &t.minutes, &t.status})
        keys += *s + "\r";
    if (t.status == "Y" || t.status == "y") keys += t.fore + "\r" + t.back + "\r";
    return keys;
}
