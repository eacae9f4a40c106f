// toolsetup: the sysop's setup program; writes TOOLSHAC.CFG in the current
// directory.  Runs on the sysop's terminal and gives it back as it was found.
// Asked about itself with --version, it answers before the screen opens.
#include <unistd.h>

#include <string>

#include "build_info.h"
#include "platform/console.h"
#include "platform/text_screen.h"
#include "platform/version_option.h"
#include "setup/toolsetup.h"

int main(int argc, char** argv) {
    if (answered_version_option(argc, argv, "toolsetup", TOOLSHAC_VERSION, TOOLSHAC_BUILD))
        return 0;
    console_install_signal_handlers();
    const int code = toolsetup_main(argc, argv);
    console_close();
    // A console that never opened printed no last screen: the error line
    // goes to standard error instead.
    const std::string notes = take_notes_after_exit();
    if (!notes.empty() && ::write(STDERR_FILENO, notes.data(), notes.size()) < 0) return code;
    return code;
}
