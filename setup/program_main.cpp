// toolsetup: the sysop's setup program; writes TOOLSHAC.CFG in the current
// directory.  Runs on the sysop's terminal and gives it back as it was found.
// Asked about itself with --version, it answers before the screen opens.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "build_info.h"
#include "platform/console.h"
#include "platform/text_screen.h"
#include "setup/toolsetup.h"

namespace {

// Answers an option about the program itself in argv[1]; true when one was
// answered and the program ends there.
bool answer_program_option(int argc, char** argv) {
    if (argc < 2) return false;
    const std::string_view option = argv[1];
    if (option == "--version") {
        std::printf("toolsetup (Tool-Shack Solitaire) %s, build %s\n", TOOLSHAC_VERSION,
                    TOOLSHAC_BUILD);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (answer_program_option(argc, argv)) return 0;
    console_install_signal_handlers();
    const int code = toolsetup_main(argc, argv);
    console_close();
    // A console that never opened printed no last screen: the error line
    // goes to standard error instead.
    const std::string notes = take_notes_after_exit();
    if (!notes.empty() && ::write(STDERR_FILENO, notes.data(), notes.size()) < 0) return code;
    return code;
}
