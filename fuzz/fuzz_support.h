// What the fuzz targets share: a quiet machine (no console drawn, scripted
// keys, the fake clock) in a scratch folder that is the current directory,
// and a run that turns every end of the program into a return.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/console.h"
#include "platform/os/test_clock.h"
#include "platform/os/test_wait.h"
#include "platform/os/wait.h"
#include "platform/pc/keyboard.h"

namespace fuzz {

// A wait for keys nobody will type ends the run.
inline void end_when_no_keys(int ms) {
    if (keyboard_script_empty()) end_program(254);
    clock_advance_ms(ms);
}

// Once per process: the scratch folder and the quiet machine.
inline void set_up_once() {
    static bool done = false;
    if (done) return;
    done = true;
    static char templ[] = "/tmp/toolshac-fuzz-XXXXXX";
    if (!mkdtemp(templ) || chdir(templ) != 0) abort();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(templ, ec);
    });
    console_use_null();
    keyboard_use_script();
    clock_use_fake(2026, 1, 15, 10, 0, 0);
    set_idle_hook(end_when_no_keys);
}

// A fresh start for one input: the screen, the keys and the session.
inline void fresh_run() {
    set_up_once();
    screen_reset();
    keyboard_script_clear();
    door_session = DoorSession{};
}

// Writes `bytes` as the file `name` of the scratch folder, whole.
inline void write_file(const std::string& name, std::string_view bytes) {
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) abort();
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// Runs `body`; an end of the program (a fatal report, a run-time error) is
// an orderly outcome for a bad input, not a crash.  True when `body`
// returned, so that its results can be checked.
template <typename Body>
bool run_to_end(Body body) {
    try {
        body();
    } catch (const ProgramEnd&) {
        return false;
    }
    return true;
}

}  // namespace fuzz
