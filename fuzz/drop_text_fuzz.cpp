// Fuzz target: the text drop-file readers.  The input is the drop file; it
// is read by every text format in turn (DORINFO, chain.txt, info.bbs,
// callinfo.bbs, DOOR.SYS, SFDOORS.DAT, JUMPER.DAT, TRIBBS.SYS, DOOR32.SYS).
// Each must end in order, with the names within 30 characters, the node at
// least 1 and the minutes within MAXTIME.
#include <cstdlib>

#include "door/config/drop_files.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Format {
    uint8_t bbs_type;
    const char* file;
};

constexpr Format kFormats[] = {
    {3, "DORINFO1.DEF"}, {7, "DORINFO1.DEF"}, {5, "chain.txt"},    {8, "info.bbs"},
    {9, "callinfo.bbs"}, {11, "DOOR.SYS"},    {12, "SFDOORS.DAT"}, {13, "JUMPER.DAT"},
    {14, "TRIBBS.SYS"},  {15, "DOOR32.SYS"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const Format& f : kFormats) {
        fuzz::fresh_run();
        fuzz::write_file(f.file, bytes);
        door_session.bbs_type = static_cast<BbsType>(f.bbs_type);
        door_session.max_time = 90;
        const bool returned = fuzz::run_to_end(read_drop_file);
        const DoorSession& s = door_session;
        if (returned && (s.user_first_name.size() > 30 || s.user_last_name.size() > 30))
            std::abort();
        if (returned && (s.node_number == 0 || s.time_allowed > 90)) std::abort();
        ::unlink(f.file);
    }
    return 0;
}
