// The keys of the setup screen, read from the platform keyboard.
#pragma once

#include <cstdint>

namespace toolsetup {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
// Exit code when the sysop leaves with Ctrl-C: nothing was written.
constexpr int kCancelledExitCode = 130;

// The next ordinary key: a printable character, Backspace or Enter.  Extended
// keys (0 and a scan code) and other control characters mean nothing on this
// screen and are dropped; Ctrl-C leaves the program without writing the
// file, as Ctrl-Break did on the PC.
uint8_t read_setup_key();

}  // namespace toolsetup
