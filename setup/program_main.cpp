// toolsetup: the sysop's setup program; writes TOOLSHAC.CFG in the current
// directory.  Runs on the sysop's terminal and gives it back as it was found.
#include "platform/console.h"
#include "setup/toolsetup.h"

int main(int argc, char** argv) {
    console_install_signal_handlers();
    const int code = toolsetup_main(argc, argv);
    console_close();
    return code;
}
