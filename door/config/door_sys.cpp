// DOOR.SYS (BBSTYPE WC30 or DOORSYS): port, speed, name, time and graphics
// from fixed lines.
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

namespace {

// "COM2:" -> "2": the first three characters go, then the second of the
// rest (the colon).
uint8_t port_of(std::string line) {
    line.erase(0, 3);
    if (line.size() >= 2) line.erase(1, 1);
    return low_8(text_number(line));
}

GraphicsMode graphics_of(const std::string& line) {
    if (line == "GR") return GraphicsMode::ansi_colour;
    if (line == "RIP") return GraphicsMode::rip;
    return GraphicsMode::plain;
}

}  // namespace

void read_door_sys() {
    DoorSession& s = door_session;
    local_write_line("Opening \"DOOR.SYS\".");
    const DropLines f = read_drop_lines("DOOR.SYS", 20, "Cannot load DOOR.SYS");
    s.com_port = port_of(drop_line(f, 1));
    s.local_mode = s.com_port == 0;
    s.baud_rate = speed_number(drop_line(f, 5));
    split_caller_name(ascii_upper(drop_line(f, 10)));
    s.time_allowed = low_16_signed(text_number(drop_line(f, 19)));
    s.graphics_mode = graphics_of(drop_line(f, 20));
}
