// Toolshac: the solitaire door.  Started by the BBS as
//   Toolshac <configuration file> [switches]
// or asked about itself with --version before anything of the door starts.

#include "build_info.h"
#include "game/flow/toolshac_main.h"
#include "platform/core/log_file.h"
#include "platform/core/system_log.h"
#include "platform/core/text_screen.h"
#include "platform/core/version_option.h"
#include "platform/os/console.h"

int main(int argc, char** argv) {
    if (answered_version_option(argc, argv, "Toolshac", TOOLSHAC_VERSION, TOOLSHAC_BUILD)) return 0;
    console_install_signal_handlers();
    system_log_use_real();
    system_log_use_file(kDoorLogName);
    const int code = toolshac_main(argc, argv);
    console_close();
    // The error lines were in the system log already; standard error gets
    // them after the terminal is back on its main screen.
    take_notes_after_exit();
    system_log_finish();
    return code;
}
