// toolsetup: the sysop's setup program; writes TOOLSHAC.CFG in the current
// directory.  Runs on the sysop's terminal and gives it back as it was found.
#include <unistd.h>

#include <string>

#include "platform/console.h"
#include "platform/text_screen.h"
#include "setup/toolsetup.h"

int main(int argc, char** argv) {
    console_install_signal_handlers();
    const int code = toolsetup_main(argc, argv);
    console_close();
    // A console that never opened printed no last screen: the error line
    // goes to standard error instead.
    const std::string notes = take_notes_after_exit();
    if (!notes.empty() && ::write(STDERR_FILENO, notes.data(), notes.size()) < 0) return code;
    return code;
}
