/*
 * Prints one version line when the first argument is exactly --version and returns true; with any
 * other first argument, or none, it prints nothing and returns false.
 */
#include "platform/core/version_option.h"

#include <cstdio>
#include <string>

bool answered_version_option(int argc, char** argv, std::string_view program,
                             std::string_view version, std::string_view build) {
    if (argc < 2 || std::string_view(argv[1]) != "--version") return false;
    const std::string line = std::string(program) + " (Tool-Shack Solitaire) " +
                             std::string(version) + ", build " + std::string(build) + "\n";
    std::fputs(line.c_str(), stdout);
    return true;
}
