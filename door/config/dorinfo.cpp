// DORINFOn.DEF (BBSTYPE QUICK and RBBS): n is the node number.
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "platform/pc/files.h"

namespace {

// "2400 BAUD,N,8,1" -> 2400; "LOCAL", no "BAUD" or no number -> 0, local.
void read_baud_line(const std::string& line) {
    DoorSession& s = door_session;
    const std::string upper = ascii_upper(line);
    const std::size_t baud_at = upper.find("BAUD");
    // Up to two before the position of "BAUD" (counted from 1), none when absent.
    std::string part =
        baud_at == std::string::npos || baud_at == 0 ? "" : upper.substr(0, baud_at - 1);
    if (!part.empty() && part.front() == ' ') part.erase(0, 1);
    s.baud_rate = speed_number(part);
    if (part == "LOCA" || part == "LOCAL" || s.baud_rate == 0) s.local_mode = true;
}

std::string dorinfo_name(const std::string& node) {
    return "DORINFO" + node + ".DEF";
}

// Upper-case hexadecimal, as Synchronet numbers its nodes in this name:
// 10 is "A", 15 "F", 16 "10".
std::string hex_node(unsigned node) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kDigits[node % 16]);
        node /= 16;
    } while (node > 0);
    return out;
}

// DORINFO<n>.DEF with n in decimal; for nodes 10 and above the hexadecimal
// name when only that one is there.  A file named by /P: is the drop file
// whatever its name.
std::string dorinfo_file_name(unsigned node) {
    const std::string decimal = dorinfo_name(std::to_string(node));
    if (node < 10 || !door_session.drop_file.empty()) return decimal;
    if (file_exists(drop_file_path(decimal))) return decimal;
    const std::string hex = dorinfo_name(hex_node(node));
    return file_exists(drop_file_path(hex)) ? hex : decimal;
}

// Hosts that always write DORINFO1.DEF (WWIV, Mystic) leave a node's file
// missing: the log line says that node 1's file is there and that /P: may
// name the file itself.  It is never read in its place: in a shared folder
// it belongs to another caller.
std::string missing_file_hint(unsigned node) {
    if (!door_session.drop_file.empty()) return "";
    std::string hint;
    if (node >= 10)
        hint = " (also looked at " + full_path(drop_file_path(dorinfo_name(hex_node(node)))) + ")";
    if (node == 1 || !file_exists(drop_file_path(dorinfo_name("1")))) return hint;
    return hint + " (" + dorinfo_name("1") +
           " of node 1 is there; /P: may name the drop file itself)";
}

}  // namespace

void read_dorinfo() {
    DoorSession& s = door_session;
    if (s.bbs_type == BbsType::quick) s.quick_graphics = true;
    const std::string node = std::to_string(s.node_number);
    const std::string message = "Can't open " + dorinfo_name(node);
    const DropLines f = read_drop_lines(dorinfo_file_name(s.node_number), 12, message,
                                        missing_file_hint(s.node_number));
    s.local_mode = false;
    s.com_port = low_8(number_at(drop_line(f, 4), 4));
    if (s.com_port == 0) s.local_mode = true;
    read_baud_line(drop_line(f, 5));
    s.user_first_name = drop_line(f, 7);
    s.user_last_name = drop_line(f, 8);
    const int32_t g = text_number(trimmed(drop_line(f, 10)));
    s.graphics_mode = static_cast<GraphicsMode>(low_8(g + 1 + (s.quick_graphics ? 1 : 0)));
    s.time_allowed = low_16_signed(text_number(trimmed(drop_line(f, 12))));
}
