// The --version answer every program of the package gives before anything
// else starts: "<program> (Tool-Shack Solitaire) <version>, build <build>".
#pragma once

#include <string_view>

// True when argv[1] is --version; the line is then on standard output.
bool answered_version_option(int argc, char** argv, std::string_view program,
                             std::string_view version, std::string_view build);
