// read_door_config: defaults, the command-line switches, then the keyword
// lines of the configuration file; and the fatal report it shares with the
// drop-file readers.
#include "door/config/door_config.h"

#include <unistd.h>

#include "door/config/config_keywords.h"
#include "door/config/config_switches.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/system_log.h"
#include "platform/text_screen.h"

namespace {

constexpr const char* kFallbackConfig = "wicket.ctl";

void set_defaults() {
    DoorSession& s = door_session;
    s.max_time = 999;
    s.local_color = true;
    s.sysop_first_name = "TAVO";
    s.sysop_last_name = "REN";
    s.bbs_name = "Kestrel Ware BBS";
    s.bbs_type = BbsType::local;
    s.status_enabled = true;
    s.use_fossil = false;
    s.lock_baud = 0;
    s.quick_graphics = false;
    s.local_screen_off = false;
    s.network_release = false;
}

// The file itself or wicket.ctl in the current folder.  Opening for reading
// never keeps another node from opening the same file.
DosFile open_config(const std::string& path) {
    DosFile file;
    if (try_open_read(path_ignoring_case(path), file) || try_open_read(kFallbackConfig, file))
        return file;
    door_config_error("Configuration file, " + path + ", is missing!");
}

void read_keyword_lines(DosFile& file) {
    std::string line;
    ConfigLine parts;
    while (file_read_line(file, line, 255))
        if (split_config_line(line, parts)) apply_config_line(parts);
}

}  // namespace

void read_door_config(const std::string& path) {
    set_defaults();
    const ConfigSwitches switches = read_config_switches();
    DosFile file = open_config(path_with_node_suffix(path, switches.node_suffix));
    try {
        read_keyword_lines(file);
    } catch (const ProgramEnd&) {
        ::close(file.fd);  // an invalid value ends the run: leave no file open
        throw;
    }
    file_close(file);
    if (switches.force_local) door_session.bbs_type = BbsType::local;
}

void door_config_error(const std::string& message, const std::string& log_detail) {
    screen_write("\a\a");
    screen_write_line("ERROR: " + message);
    screen_write("\a\a");
    screen_note_after_exit("ERROR: " + message);
    system_log_error("ERROR: " + message + log_detail);
    clock_delay(2000);
    end_program(0);
}
