// Fuzz target: the local logon's line input.  The input is the keys typed
// at the console (extended keys as 0 and a scan code); the logon must end
// with names within 30 characters, or wait for more keys.
#include <cstdlib>

#include "door/config/drop_files.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/program_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::fresh_run();
    char program[] = "Toolshac";
    char path[] = "Toolshac.cfg";
    char* argv[] = {program, path, nullptr};
    set_program_args(2, argv);
    keyboard_script_push(std::string_view(reinterpret_cast<const char*>(data), size));
    door_session.bbs_type = BbsType::local;
    door_session.sysop_first_name = "Tavo";
    door_session.sysop_last_name = "Ren";
    if (!fuzz::run_to_end(read_drop_file)) return 0;  // waits for more keys
    const DoorSession& s = door_session;
    if (s.user_first_name.size() > 30 || s.user_last_name.size() > 30) std::abort();
    return 0;
}
