// Command-line switches of the door.
#include "door/config/config_switches.h"

#include "door/config/config_text.h"
#include "door/door_session.h"
#include "platform/core/program_args.h"
#include "platform/core/system_log.h"
#include "platform/pc/files.h"

namespace {

constexpr std::size_t kTextLimit = 255;

// The text after the first colon, "" without one.
std::string switch_value(const std::string& arg) {
    const std::size_t colon = arg.find(':');
    return colon == std::string::npos ? std::string() : arg.substr(colon + 1);
}

bool ends_in_separator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// A folder, or (as several Linux hosts pass it) the drop file itself: a
// value naming an existing regular file makes that file the drop file of
// the configured BBS type, whatever its name.
void set_drop_path(const std::string& value) {
    DoorSession& s = door_session;
    s.drop_file.clear();
    // A path too long to keep whole is no file: a cut one could name another.
    if (!value.empty() && value.size() <= kTextLimit && !ends_in_separator(value) &&
        file_exists(value)) {
        s.drop_file = value;
        const std::size_t slash = value.find_last_of('/');
        s.drop_path = slash == std::string::npos ? "" : value.substr(0, slash + 1);
        return;
    }
    s.drop_path = ends_in_separator(value) ? value : value + "/";
    s.drop_path = cut_text(s.drop_path, kTextLimit);
}

void apply_switch(char letter, const std::string& value, ConfigSwitches& out) {
    DoorSession& s = door_session;
    switch (letter) {
        case 'B':
            s.lock_baud = speed_number(value);
            break;
        case 'C':
            s.com_port = low_8(text_number(value));
            break;
        case 'H':
            s.wire_choice = WireChoice::socket;
            s.socket_handle = text_number(value);
            break;
        case 'L':
            out.force_local = true;
            break;
        case 'M':
            out.node_suffix = cut_text(value, 2);
            break;
        case 'N':
            s.node_number = low_8(text_number(value));
            break;
        case 'P':
            set_drop_path(value);
            break;
        case 'R':
            s.local_rip = true;
            break;
        case 'S':
            s.wire_choice = WireChoice::stdio;
            break;
        case 'T':
            s.telnet_stdio = true;
            break;
        case 'U':
            s.utf8_caller = true;
            break;
        case 'V':
            s.local_screen_off = true;
            break;
        case 'W':
            s.network_release = true;
            break;
        default:
            break;  // not a switch of this door
    }
}

// The switches of this door: their letter, and whether a value follows the
// colon (and must be a number).
struct SwitchShape {
    char letter;
    bool takes_value;
    bool numeric;
};
constexpr SwitchShape kSwitchShapes[] = {
    {'B', true, true},   {'C', true, true},   {'H', true, true},   {'L', false, false},
    {'M', true, false},  {'N', true, true},   {'P', true, false},  {'R', false, false},
    {'S', false, false}, {'T', false, false}, {'U', false, false}, {'V', false, false},
    {'W', false, false},
};

// "/B: /C: ... /W": every switch of the table, a colon after those that
// take a value.
std::string known_switches() {
    std::string out;
    for (const SwitchShape& shape : kSwitchShapes) {
        if (!out.empty()) out += ' ';
        out += '/';
        out += shape.letter;
        if (shape.takes_value) out += ':';
    }
    return out;
}

const SwitchShape* switch_shape(char letter) {
    for (const SwitchShape& shape : kSwitchShapes)
        if (shape.letter == letter) return &shape;
    return nullptr;
}

bool is_decimal(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A word for the sysop about an argument the door takes differently from
// what was meant; the call goes on with it as it is read.
void warn_about_argument(const std::string& arg) {
    if (arg.size() >= 2 && arg[0] == '-') {
        system_log_warning("argument " + arg + " is ignored: switches start with /, as /" +
                           arg.substr(1));
        return;
    }
    if (arg.size() < 2 || arg[0] != '/') return;
    const char letter = ascii_upper(arg.substr(1, 1))[0];
    const SwitchShape* shape = switch_shape(letter);
    if (!shape) {
        system_log_warning("switch " + arg + " is unknown and ignored (known: " + known_switches() +
                           ")");
        return;
    }
    if (!shape->takes_value) return;
    const std::size_t colon = arg.find(':');
    if (colon == std::string::npos) {
        system_log_warning("switch " + arg + " has no colon: its value is empty (write /" +
                           std::string(1, letter) + ":" + arg.substr(2) + ")");
        return;
    }
    if (shape->numeric && !is_decimal(arg.substr(colon + 1)))
        system_log_warning("switch " + arg + ": \"" + arg.substr(colon + 1) +
                           "\" is no number; it reads as 0");
}

}  // namespace

CallerSwitches scan_caller_switches() {
    CallerSwitches out;
    for (int i = 2; i <= program_arg_count(); ++i) {
        const std::string arg = program_arg(i);
        if (arg.size() < 2 || arg[0] != '/') continue;
        const char letter = ascii_upper(arg.substr(1, 1))[0];
        if (letter == 'S' || letter == 'H') out.caller_on_stdio = true;
        if (letter == 'H') out.socket_handle = text_number(switch_value(arg));
        if (letter == 'N') out.node = low_8(text_number(switch_value(arg)));
    }
    return out;
}

ConfigSwitches read_config_switches() {
    ConfigSwitches out;
    door_session.drop_path.clear();
    door_session.drop_file.clear();
    // Argument 1 is the configuration path: an absolute Linux path starts
    // with "/" too and must not be taken for a switch.
    for (int i = 2; i <= program_arg_count(); ++i) {
        const std::string arg = program_arg(i);
        warn_about_argument(arg);
        if (arg.size() < 2 || arg[0] != '/') continue;
        const char letter = ascii_upper(arg.substr(1, 1))[0];
        apply_switch(letter, switch_value(arg), out);
    }
    return out;
}

std::string path_with_node_suffix(const std::string& path, const std::string& suffix) {
    if (suffix.empty()) return path;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < name_start) dot = path.size();
    return path.substr(0, dot) + suffix + path.substr(dot);
}
