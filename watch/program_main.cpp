// toolwatch: watch and steer a running Toolshac node.  Asked about itself
// with --version, it answers before anything else.
#include "build_info.h"
#include "platform/core/version_option.h"
#include "watch/toolwatch.h"

int main(int argc, char** argv) {
    if (answered_version_option(argc, argv, "toolwatch", TOOLSHAC_VERSION, TOOLSHAC_BUILD))
        return 0;
    return toolwatch_main(argc, argv);
}
