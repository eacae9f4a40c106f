// JUMPER.DAT (BBSTYPE 2AM).
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

// Fills door_session from fixed lines of JUMPER.DAT. Local mode starts false, and either a zero
// port or a zero speed sets it; neither check clears what the other found.
void read_jumper_dat() {
    DoorSession& s = door_session;
    s.local_mode = false;
    local_write_line("Opening JUMPER.DAT");
    const DropLines f = read_drop_lines("JUMPER.DAT", 16, "Cannot open JUMPER.DAT");
    s.user_first_name = drop_line(f, 5);
    s.user_last_name = drop_line(f, 6);
    s.time_allowed = low_16_signed(text_number(drop_line(f, 8)));
    s.com_port = low_8(text_number(drop_line(f, 9)));
    if (s.com_port == 0) s.local_mode = true;
    s.baud_rate = speed_number(drop_line(f, 10));
    if (s.baud_rate == 0) s.local_mode = true;
    s.graphics_mode = GraphicsMode::plain;
    if (drop_line(f, 15) == "TRUE" && drop_line(f, 16) == "FALSE")
        s.graphics_mode = GraphicsMode::ansi;
    if (drop_line(f, 16) == "TRUE") s.graphics_mode = GraphicsMode::ansi_colour;
}
