// info.bbs (BBSTYPE PHOENIX).
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

// Fills the shared door_session from info.bbs, taking each value from a fixed line; the name is
// cut to 25 characters before it is split.
void read_info_bbs() {
    DoorSession& s = door_session;
    local_write_line("Opening file \"info.bbs\"");
    const DropLines f = read_drop_lines("info.bbs", 8, "Error in opening \"info.bbs\"");
    split_caller_name(cut_text(drop_line(f, 1), 25), true);
    s.baud_rate = speed_number(drop_line(f, 2));
    s.com_port = low_8(text_number(drop_line(f, 3)));
    // Upper-cased first, so "true" also counts as local; any other text means a remote call.
    s.local_mode = ascii_upper(drop_line(f, 5)) == "TRUE";
    s.time_allowed = low_16_signed(text_number(drop_line(f, 7)));
    s.graphics_mode = drop_line(f, 8) == "TRUE" ? GraphicsMode::ansi_colour : GraphicsMode::plain;
}
