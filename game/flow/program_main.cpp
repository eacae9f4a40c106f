// Toolshac: the solitaire door.  Started by the BBS as
//   Toolshac <configuration file> [switches]
// or asked about itself with --version before anything of the door starts.
#include <cstdio>
#include <string_view>

#include "build_info.h"
#include "game/flow/toolshac_main.h"
#include "platform/console.h"
#include "platform/system_log.h"
#include "platform/text_screen.h"

namespace {

// Answers an option about the program itself in argv[1]; true when one was
// answered and the program ends there.
bool answer_program_option(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::printf("Toolshac (Tool-Shack Solitaire) %s, build %s\n", TOOLSHAC_VERSION,
                    TOOLSHAC_BUILD);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answer_program_option(argc, argv)) return 0;
    console_install_signal_handlers();
    system_log_use_real();
    const int code = toolshac_main(argc, argv);
    console_close();
    // The error lines were in the system log already; standard error gets
    // them after the terminal is back on its main screen.
    take_notes_after_exit();
    system_log_finish();
    return code;
}
