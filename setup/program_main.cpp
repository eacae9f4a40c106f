// toolsetup: the sysop's setup program; writes TOOLSHAC.CFG in the current
// directory.  Runs on the sysop's terminal and gives it back as it was found.
// Asked about itself with --version, it answers before the screen opens.
#include <unistd.h>

#include <string>
#include <string_view>

#include "build_info.h"
#include "platform/core/fd_write.h"
#include "platform/core/text_screen.h"
#include "platform/core/version_option.h"
#include "platform/os/console.h"
#include "setup/toolsetup.h"

namespace {

constexpr const char kNoTerminal[] =
    "toolsetup: needs a terminal to show its screen on (standard input and output are not "
    "one); run it in a terminal, or see toolsetup --help\n";

}  // namespace

int main(int argc, char** argv) {
    if (answered_version_option(argc, argv, "toolsetup", TOOLSHAC_VERSION, TOOLSHAC_BUILD))
        return 0;
    const bool asks_for_help =
        argc > 1 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h");
    if (!asks_for_help && (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO))) {
        fd_write_all(STDERR_FILENO, kNoTerminal);
        return 1;
    }
    console_install_signal_handlers();
    const int code = toolsetup_main(argc, argv);
    console_close();
    // On the main screen again: what was written, or the lines that could
    // not be, and the notes (errors, warnings) on standard error.
    fd_write_all(STDOUT_FILENO, toolsetup_take_output());
    fd_write_all(STDERR_FILENO, toolsetup_take_errors() + take_notes_after_exit());
    return code;
}
