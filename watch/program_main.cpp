// toolwatch: watch and steer a running Toolshac node.  Asked about itself
// with --version, it answers before anything else.
#include <cstdio>
#include <string_view>

#include "build_info.h"
#include "watch/toolwatch.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--version") {
        std::printf("toolwatch (Tool-Shack Solitaire) %s, build %s\n", TOOLSHAC_VERSION,
                    TOOLSHAC_BUILD);
        return 0;
    }
    return toolwatch_main(argc, argv);
}
