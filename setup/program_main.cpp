// toolsetup: the sysop's setup program; writes TOOLSHAC.CFG in the current
// directory.  Runs on the sysop's terminal and gives it back as it was found.
// Asked about itself with --version, it answers before the screen opens.
#include <cstdio>
#include <string_view>

#include "build_info.h"
#include "platform/console.h"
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
    return code;
}
