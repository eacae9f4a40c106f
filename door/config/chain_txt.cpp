// chain.txt (BBSTYPE WWIV).
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

namespace {

// Seconds left as a decimal number with or without a fraction: WWIV writes
// "    2700.00", Synchronet and Mystic a plain "2700".  The leading spaces
// go and a fraction of digits after the point is dropped ("2700.5" is 2700
// seconds); the whole number is then converted as every number is.
uint16_t seconds_of(std::string line) {
    const std::size_t first = line.find_first_not_of(' ');
    line.erase(0, first == std::string::npos ? line.size() : first);
    const std::size_t point = line.find('.');
    if (point != std::string::npos &&
        line.find_first_not_of("0123456789", point + 1) == std::string::npos)
        line.erase(point);
    return low_16(text_number(line));
}

}  // namespace

void read_chain_txt() {
    DoorSession& s = door_session;
    local_write_line("Opening file \"Chain.txt\"");
    const DropLines f = read_drop_lines("chain.txt", 21, "Error in opening \"Chain.txt\"");
    split_caller_name(drop_line(f, 2));
    s.graphics_mode = drop_line(f, 14) == "0" ? GraphicsMode::plain : GraphicsMode::ansi_colour;
    s.local_mode = drop_line(f, 15) == "0";
    s.time_allowed = static_cast<int16_t>(seconds_of(drop_line(f, 16)) / 60);
    s.baud_rate = speed_number(drop_line(f, 20));
    s.com_port = low_8(text_number(drop_line(f, 21)));
}
