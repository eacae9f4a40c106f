// Toolshac: the solitaire door.  Started by the BBS as
//   Toolshac <configuration file> [switches]
#include "game/flow/toolshac_main.h"
#include "platform/console.h"

int main(int argc, char** argv) {
    console_install_signal_handlers();
    const int code = toolshac_main(argc, argv);
    console_close();
    return code;
}
