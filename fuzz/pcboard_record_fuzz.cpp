// Fuzz target: the PCBOARD.SYS record readers (PCBoard 12 with its
// Microsoft Binary Format reals, PCBoard 14 and 15).  The input is the
// file; a file shorter than a record ends with the run-time error report,
// anything else must give names within 30 characters and 0 to 255 minutes
// for PCBoard 12.
#include <cstdlib>

#include "door/config/drop_files.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (uint8_t type : {4, 6, 10}) {
        fuzz::fresh_run();
        fuzz::write_file("PCBOARD.SYS", bytes);
        door_session.bbs_type = static_cast<BbsType>(type);
        const bool returned = fuzz::run_to_end(read_drop_file);
        if (returned != (size >= 128)) std::abort();  // short: run-time error 100
        if (!returned) continue;
        const DoorSession& s = door_session;
        if (s.user_first_name.size() > 30 || s.user_last_name.size() > 30) std::abort();
        if (type == 4 && (s.time_allowed < 0 || s.time_allowed > 255)) std::abort();
    }
    return 0;
}
