// Toolshac: the solitaire door.  Started by the BBS as
//   Toolshac <configuration file> [switches]
#include "game/flow/toolshac_main.h"
#include "platform/console.h"
#include "platform/system_log.h"
#include "platform/text_screen.h"

int main(int argc, char** argv) {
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
