// Choosing and opening the wire behind the port.
#include "door/serial/caller_wire.h"

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/local_screen.h"
#include "platform/os/channels.h"
#include "platform/os/console.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/pc_fossil.h"
#include "platform/pc/pc_serial.h"

namespace {

// The BBS's terminal is the caller's: nothing of the sysop's screen or
// keyboard may be drawn on it or read from it.
void use_standard_streams() {
    console_use_null();
    keyboard_use_none();
    if (!wire_open_stdio()) {
        wire_close();
        return;
    }
    if (door_session.telnet_stdio) wire_announce_telnet();
}

void open_serial_device() {
    const std::string path = serial_device_for_port(door_session.com_port);
    if (wire_open_serial_device(path)) return;
    wire_close();
    local_write_line("Cannot open serial device " + path);
}

void open_chosen_wire() {
    if (caller_line.kind == WireKind::memory) return;  // a test's caller is already on the line
    switch (door_session.wire_choice) {
        case WireChoice::stdio:
            use_standard_streams();
            break;
        case WireChoice::socket:
            // A handle that is not an open socket: the BBS gave us the call
            // on standard input/output instead.
            if (!wire_open_socket(door_session.socket_handle)) use_standard_streams();
            break;
        case WireChoice::serial_port:
            open_serial_device();
            break;
        case WireChoice::memory:
            wire_open_memory();
            break;
    }
}

}  // namespace

std::string serial_device_for_port(int com_port) {
    if (com_port >= 1 && com_port <= 4 && !door_session.com_device[com_port - 1].empty())
        return door_session.com_device[com_port - 1];
    return wire_default_serial_device(com_port);
}

void open_caller_wire() {
    open_chosen_wire();
    wire_set_utf8(door_session.utf8_caller);
    // A caller on standard input/output or a socket has no port of the
    // BBS's; the line then stands behind COM1.
    if (door_session.com_port == 0 && door_session.wire_choice != WireChoice::serial_port)
        door_session.com_port = 1;
    pc_serial_reset();
    if (door_session.com_port >= 1 && door_session.com_port <= 4)
        pc_serial_install_uart(door_session.port_base[door_session.com_port - 1],
                               door_session.port_irq[door_session.com_port - 1]);
    pc_fossil_reset();
    link_reset();
}
