// SFDOORS.DAT (BBSTYPE SPITFIRE).
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

// Fills door_session from fixed lines of SFDOORS.DAT, upper-casing the name before it is split.
void read_sfdoors_dat() {
    DoorSession& s = door_session;
    local_write_line("Opening \"SFDOORS.DAT\".");
    const DropLines f = read_drop_lines("SFDOORS.DAT", 10, "Cannot load SFDOORS.DAT");
    split_caller_name(ascii_upper(drop_line(f, 2)));
    s.baud_rate = speed_number(drop_line(f, 5));
    s.com_port = low_8(text_number(drop_line(f, 6)));
    // The port alone decides this; a speed of 0 does not make the call local.
    s.local_mode = s.com_port == 0;
    s.time_allowed = low_16_signed(text_number(drop_line(f, 7)));
    // Upper-cased before the comparison, so "true" selects colour too.
    s.graphics_mode =
        ascii_upper(drop_line(f, 10)) == "TRUE" ? GraphicsMode::ansi_colour : GraphicsMode::plain;
}
