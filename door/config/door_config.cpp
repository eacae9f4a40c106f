// read_door_config: defaults, the command-line switches, then the keyword
// lines of the configuration file; and the fatal report it shares with the
// drop-file readers.
#include "door/config/door_config.h"

#include <unistd.h>

#include "door/config/config_keywords.h"
#include "door/config/config_switches.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "platform/core/program_end.h"
#include "platform/core/system_log.h"
#include "platform/core/text_screen.h"
#include "platform/os/wait.h"
#include "platform/pc/files.h"

namespace {

// Read from the current folder when the named configuration file (with its
// node suffix) cannot be opened.
constexpr const char* kFallbackConfig = "wicket.ctl";

// The fields the configuration file may set start from DoorSession's own
// defaults at every read; the rest (ports, status colours, node, the wire)
// keep what start-up and the command line gave them.
void reset_config_fields() {
    const DoorSession fresh;
    DoorSession& s = door_session;
    s.max_time = fresh.max_time;
    s.local_color = fresh.local_color;
    s.sysop_first_name = fresh.sysop_first_name;
    s.sysop_last_name = fresh.sysop_last_name;
    s.bbs_name = fresh.bbs_name;
    s.bbs_type = fresh.bbs_type;
    s.status_enabled = fresh.status_enabled;
    s.use_fossil = fresh.use_fossil;
    s.lock_baud = fresh.lock_baud;
    s.quick_graphics = fresh.quick_graphics;
    s.local_screen_off = fresh.local_screen_off;
    s.network_release = fresh.network_release;
}

constexpr std::size_t kLineLimit = 255;

// "<full path>: <reason>" of one file looked at.
std::string looked_at(const std::string& path) {
    return full_path(path) + ": " + file_failure_reason();
}

// The file itself or wicket.ctl in the current folder.  Opening for reading
// never keeps another node from opening the same file.
DosFile open_config(const std::string& path) {
    DosFile file;
    const std::string named = path_ignoring_case(path);
    if (try_open_read(named, file)) return file;
    const std::string first = looked_at(named);
    if (try_open_read(kFallbackConfig, file)) return file;
    door_config_error("Configuration file, " + path + ", is missing!",
                      " (looked at " + first + "; " + looked_at(kFallbackConfig) + ")");
}

// Lines 1-4 and 7 are the game's by position (numbers, paths, the BBS
// name): a first word there that is no keyword is no mistake.
bool keyword_line_by_position(int number) {
    return number == 5 || number == 6 || number > 7;
}

bool has_control_bytes(std::string_view line) {
    for (char c : line)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return true;
    return false;
}

// The lines of one file the sysop hears of; a file that is no
// configuration at all (a binary named by mistake) does not fill the log.
struct LineWarnings {
    static constexpr int kMost = 20;
    int count = 0;
    void say(const std::string& text) {
        if (++count <= kMost) system_log_warning(text);
    }
    void say_how_many_more(const std::string& where) const {
        if (count > kMost)
            system_log_warning(std::to_string(count - kMost) + " more lines" + where +
                               " were passed over (is it the configuration file?)");
    }
};

// The sysop hears of the lines the door passes over that look meant for it.
void warn_about_unknown(LineWarnings& warnings, const ConfigLine& parts, int number,
                        std::string_view line) {
    if (!keyword_line_by_position(number)) return;
    if (has_control_bytes(line))
        warnings.say(parts.where + ": holds control bytes; the line cannot be read");
    else if (parts.keyword.front() != ';')
        warnings.say(parts.where + ": unknown keyword \"" + parts.keyword +
                     "\" is ignored (known: " + config_keyword_names() + ")");
}

void read_keyword_lines(DosFile& file, const std::string& path) {
    const std::string where = " of " + full_path(path);
    std::string whole;
    ConfigLine parts;
    LineWarnings warnings;
    for (int number = 1; file_read_line(file, whole, 4 * kLineLimit); ++number) {
        const std::string line = whole.substr(0, kLineLimit);
        if (!split_config_line(line, parts)) continue;
        parts.where = "line " + std::to_string(number) + where;
        if (whole.size() > kLineLimit && keyword_line_by_position(number))
            warnings.say(parts.where + ": longer than 255 characters; the rest is skipped");
        if (!apply_config_line(parts)) warn_about_unknown(warnings, parts, number, line);
    }
    warnings.say_how_many_more(where);
}

}  // namespace

void read_door_config(const std::string& path) {
    reset_config_fields();
    const ConfigSwitches switches = read_config_switches();
    DosFile file = open_config(path_with_node_suffix(path, switches.node_suffix));
    read_keyword_lines(file, file.name);
    file_close(file);
    if (switches.force_local) door_session.bbs_type = BbsType::local;
}

void door_config_error(const std::string& message, const std::string& log_detail) {
    screen_write("\a\a");
    screen_write_line("ERROR: " + message);
    screen_write("\a\a");
    screen_note_after_exit("ERROR: " + message);
    system_log_error("ERROR: " + message + log_detail);
    wait_delay(2000);
    end_program(0);
}
