// callinfo.bbs (BBSTYPE CALLINFO).
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

// Loads the drop file as lines first, then converts fixed line numbers into session fields; the
// time keeps the low 16 bits of its number, read as signed.
void read_callinfo_bbs() {
    DoorSession& s = door_session;
    local_write_line("Opening file \"Callinfo.bbs\".");
    const DropLines f = read_drop_lines("callinfo.bbs", 31, "Error in opening \"Callinfo.bbs\"");
    split_caller_name(drop_line(f, 1));
    s.time_allowed = low_16_signed(text_number(drop_line(f, 5)));
    s.graphics_mode =
        ascii_upper(drop_line(f, 6)) == "COLOR" ? GraphicsMode::ansi_colour : GraphicsMode::plain;
    // Anything but REMOTE, in either case, makes the call local, an empty line included.
    s.local_mode = ascii_upper(drop_line(f, 28)) != "REMOTE";
    s.com_port = low_8(number_at(drop_line(f, 29), 4));
    s.baud_rate = speed_number(drop_line(f, 31));
}
