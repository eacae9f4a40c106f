// read_drop_file: the reader chosen by bbs_type, then the common frame that
// every reader's result passes through.
#include "door/config/drop_files.h"

#include "door/config/config_text.h"
#include "door/config/door_config.h"
#include "door/config/drop_readers.h"
#include "door/door_session.h"

namespace {

struct DropReader {
    uint8_t bbs_type;
    void (*read)();
};

// Type 2, and any code no BBSTYPE value gives, reads nothing.
constexpr DropReader kReaders[] = {
    {1, local_logon},         {3, read_dorinfo},     {4, read_pcboard_12},   {5, read_chain_txt},
    {6, read_pcboard_14_15},  {7, read_dorinfo},     {8, read_info_bbs},     {9, read_callinfo_bbs},
    {10, read_pcboard_14_15}, {11, read_door_sys},   {12, read_sfdoors_dat}, {13, read_jumper_dat},
    {14, read_tribbs_sys},    {15, read_door32_sys},
};

void run_reader() {
    for (const DropReader& r : kReaders)
        if (r.bbs_type == door_session.bbs_type) {
            r.read();
            return;
        }
}

// A caller handed over on standard input/output (/S) or on a socket (/H:n)
// is remote whatever the drop file says about the port; only the local
// logon stays local.
void apply_wire_switches() {
    DoorSession& s = door_session;
    const bool handed_over =
        s.wire_choice == WireChoice::stdio || s.wire_choice == WireChoice::socket;
    if (handed_over && s.bbs_type != 1) s.local_mode = false;
}

}  // namespace

void read_drop_file() {
    DoorSession& s = door_session;
    s.baud_rate = 0;
    run_reader();
    apply_wire_switches();
    clean_caller_names();
    if (s.node_number == 0) s.node_number = 1;
    if (static_cast<int>(s.time_allowed) > static_cast<int>(s.max_time))
        s.time_allowed = static_cast<int16_t>(s.max_time);
}

void clean_caller_names() {
    DoorSession& s = door_session;
    s.user_first_name = ascii_upper(cut_text(without_control_bytes(s.user_first_name), 30));
    s.user_last_name = ascii_upper(cut_text(without_control_bytes(s.user_last_name), 30));
}

void drop_file_error(const std::string& message, const std::string& log_detail) {
    door_config_error(message, log_detail);
}
