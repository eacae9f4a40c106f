// TRIBBS.SYS (BBSTYPE TRIBBS): also gives the node number and a fixed port
// speed.
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

void read_tribbs_sys() {
    DoorSession& s = door_session;
    s.local_mode = false;
    local_write_line("Opening TRIBBS.SYS");
    const DropLines f = read_drop_lines("TRIBBS.SYS", 14, "Cannot open TRIBBS.SYS");
    split_caller_name(ascii_upper(drop_line(f, 2)));
    s.graphics_mode = drop_line(f, 6) == "Y" ? GraphicsMode::ansi_colour : GraphicsMode::plain;
    s.time_allowed = low_16_signed(text_number(drop_line(f, 7)));
    s.node_number = low_8(text_number(drop_line(f, 11)));
    s.com_port = low_8(text_number(drop_line(f, 12)));
    if (s.com_port == 0) s.local_mode = true;
    // Both speeds must be non-zero for a remote call; the second (the fixed
    // speed) is the one the port runs at.
    if (speed_number(drop_line(f, 13)) == 0) s.local_mode = true;
    s.baud_rate = speed_number(drop_line(f, 14));
    s.lock_baud = s.baud_rate;
    if (s.baud_rate == 0) s.local_mode = true;
}
