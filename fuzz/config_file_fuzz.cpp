// Fuzz target: the configuration file's keyword lines.  The input is the
// whole file; the reader must end in order (returning, or the fatal report)
// and keep every text within its field.
#include <cstdlib>

#include "door/config/door_config.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/program_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fresh_run();
    fuzz::write_file("Toolshac.cfg", std::string_view(reinterpret_cast<const char*>(data), size));
    char program[] = "Toolshac";
    char path[] = "Toolshac.cfg";
    char* argv[] = {program, path, nullptr};
    set_program_args(2, argv);
    fuzz::run_to_end([] { read_door_config("Toolshac.cfg"); });
    // Returned or not, the fields already set must fit.
    const DoorSession& s = door_session;
    if (s.sysop_first_name.size() > 31 || s.sysop_last_name.size() > 31 || s.bbs_name.size() > 71)
        std::abort();
    for (const std::string& device : s.com_device)
        if (device.size() > 80) std::abort();
    return 0;
}
