// Reading the setup screen's keys.  The keyboard's wait flushes the screen
// to the console before it blocks, so every change is on view while the
// sysop thinks.
#include "setup/setup_keys.h"

#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/pc/keyboard.h"

namespace toolsetup {

namespace {
constexpr uint8_t kCtrlC = 3;
}

uint8_t read_setup_key() {
    for (;;) {
        const uint8_t key = keyboard_read_key();
        if (key == 0) {
            keyboard_read_key();  // the scan code of an extended key
            continue;
        }
        if (key == kCtrlC) {
            screen_set_attr(0x07);
            screen_clear();
            end_program(kCancelledExitCode);
        }
        if (key == kBackspace || key == kEnter || key >= 32) return key;
    }
}

}  // namespace toolsetup
