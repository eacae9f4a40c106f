// read_drop_file: the reader chosen by bbs_type, then the common frame that
// every reader's result passes through.
#include "door/config/drop_files.h"

#include "door/config/bbs_types.h"
#include "door/config/config_text.h"
#include "door/config/door_config.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "platform/core/system_log.h"

namespace {

// A BBS type without a drop-file reader in the BBS type table reads nothing.
void run_reader() {
    if (const DropReader read = drop_reader_of(door_session.bbs_type)) read();
}

// A caller handed over on standard input/output (/S) or on a socket (/H:n)
// is remote whatever the drop file says about the port; only the local
// logon stays local.
void apply_wire_switches() {
    DoorSession& s = door_session;
    if (caller_is_remote(s.wire_choice) && s.bbs_type != BbsType::local) s.local_mode = false;
}

// A drop file without minutes turns the caller away at the first time
// check: the sysop hears which file said so.
void warn_if_no_minutes() {
    const DoorSession& s = door_session;
    if (s.bbs_type == BbsType::local || s.time_allowed > 0) return;
    const std::string& file = drop_file_opened();
    system_log_warning("the drop file " + (file.empty() ? std::string("of this BBS type") : file) +
                       " gives no minutes (" + std::to_string(s.time_allowed) +
                       "): the call will end at once");
}

}  // namespace

void read_drop_file() {
    DoorSession& s = door_session;
    s.baud_rate = 0;
    drop_file_forget_opened();
    run_reader();
    warn_if_no_minutes();
    apply_wire_switches();
    clean_caller_names();
    s.node_number = node_or_first(s.node_number);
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
