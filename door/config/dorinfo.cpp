// DORINFOn.DEF (BBSTYPE QUICK and RBBS): n is the node number.
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"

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

}  // namespace

void read_dorinfo() {
    DoorSession& s = door_session;
    if (s.bbs_type == 3) s.quick_graphics = true;
    const std::string node = std::to_string(s.node_number);
    const DropLines f =
        read_drop_lines("DORINFO" + node + ".DEF", 12, "Can't open DORINFO" + node + ".DEF");
    s.local_mode = false;
    s.com_port = low_8(number_at(drop_line(f, 4), 4));
    if (s.com_port == 0) s.local_mode = true;
    read_baud_line(drop_line(f, 5));
    s.user_first_name = drop_line(f, 7);
    s.user_last_name = drop_line(f, 8);
    const int32_t g = text_number(trimmed(drop_line(f, 10)));
    s.graphics_mode = low_8(g + 1 + (s.quick_graphics ? 1 : 0));
    s.time_allowed = low_16_signed(text_number(trimmed(drop_line(f, 12))));
}
