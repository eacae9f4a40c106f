/*
 * Copies the command line without the program name, so index 1 is element 0 and a null argument
 * keeps its place as an empty string.
 */
#include "platform/core/program_args.h"

namespace {
std::vector<std::string> args;
}

void set_program_args(int argc, char** argv) {
    args.clear();
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] ? argv[i] : "");
}

int program_arg_count() {
    return static_cast<int>(args.size());
}

std::string program_arg(int index) {
    if (index < 1 || index > program_arg_count()) return "";
    return args[static_cast<std::size_t>(index - 1)];
}
