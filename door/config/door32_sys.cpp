// DOOR32.SYS (BBSTYPE DOOR32), the drop file of BBSes that hand a door an
// open connection: the kind of connection and its handle, speed, name,
// time, emulation and node.
#include "door/config/config_text.h"
#include "door/config/drop_readers.h"
#include "door/config/drop_text.h"
#include "door/door_session.h"
#include "door/terminal/local_screen.h"

namespace {

enum CommType { kCommLocal = 0, kCommSerial = 1, kCommTelnet = 2 };

// Emulation 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 MAX GRAPHICS: this door
// speaks ANSI to every terminal but a plain one, and knows RIP apart.
GraphicsMode graphics_of(int32_t emulation) {
    switch (emulation) {
        case 0:
            return GraphicsMode::plain;
        case 3:
            return GraphicsMode::rip;
        case 1:
        case 2:
        case 4:
            return GraphicsMode::ansi_colour;
        default:
            return GraphicsMode::plain;
    }
}

// The connection: a serial port by number, or a socket the door inherited.
// A wire chosen on the command line (/S, /H:n) stays as it was.
void read_connection(int32_t comm_type, int32_t handle) {
    DoorSession& s = door_session;
    const bool wire_from_switch = s.wire_choice != WireChoice::serial_port;
    s.local_mode = true;
    s.com_port = 0;
    if (comm_type == kCommSerial) {
        s.com_port = low_8(handle);
        s.local_mode = s.com_port == 0;
    } else if (comm_type == kCommTelnet) {
        // Any handle, -1 included: one that is no open socket means the
        // caller is on standard input/output (ENiGMA's doors on stdio).
        s.local_mode = false;
        if (!wire_from_switch) {
            s.wire_choice = WireChoice::socket;
            s.socket_handle = handle;
        }
    }
}

}  // namespace

void read_door32_sys() {
    DoorSession& s = door_session;
    local_write_line("Opening \"DOOR32.SYS\".");
    const DropLines f = read_drop_lines("DOOR32.SYS", 11, "Cannot load DOOR32.SYS");
    // Numbers with a stray space after them still count in this format.
    auto number = [&f](int line) { return text_number(trimmed(drop_line(f, line))); };
    read_connection(number(1), number(2));
    s.baud_rate = speed_number(trimmed(drop_line(f, 3)));
    split_caller_name(ascii_upper(drop_line(f, 6)));
    s.time_allowed = low_16_signed(number(9));
    s.graphics_mode = graphics_of(number(10));
    s.node_number = low_8(number(11));
}
