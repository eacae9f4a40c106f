// Fuzz target: the door's command-line switches.  The input's lines are the
// arguments after the configuration path (at most 32 of them); the node
// suffix and the drop path they give must stay within their limits.
#include <cstdlib>
#include <vector>

#include "door/config/door_config.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/program_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fresh_run();
    fuzz::write_file("Toolshac.cfg", "3\r\n2\r\n\r\n\r\nSYSOPFIRST A\r\nSYSOPLAST B\r\nBBS\r\n");
    std::vector<std::string> args = {"Toolshac", "Toolshac.cfg"};
    std::string current;
    for (size_t i = 0; i < size && args.size() < 34; ++i) {
        if (data[i] == '\n') {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (args.size() < 34) args.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    set_program_args(static_cast<int>(args.size()), argv.data());
    fuzz::run_to_end([] { read_door_config("Toolshac.cfg"); });
    if (door_session.drop_path.size() > 255) std::abort();
    return 0;
}
