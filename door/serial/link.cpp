// Dispatch layer of the remote link: the operations go to the FOSSIL or
// the UART back-end.  Until a port has been opened (or when opening a UART
// port failed) they reach the wire directly, so the terminal operations
// work on a bare wire as well.
#include "door/serial/link.h"

#include "door/serial/fossil.h"
#include "door/serial/uart.h"
#include "platform/os/channels.h"

namespace {

enum class Backend { fossil, uart };

struct LinkState {
    Backend backend = Backend::uart;
    uint8_t port = 1;
    bool ready = false;
    bool fossil_open = false;
};

LinkState serial_link;

bool via_fossil() {
    return serial_link.backend == Backend::fossil && serial_link.fossil_open;
}
bool via_uart() {
    return serial_link.backend == Backend::uart && uart_port_open(serial_link.port);
}

}  // namespace

void link_reset() {
    uart_reset();
    serial_link = LinkState{};
}

void link_select_fossil() {
    serial_link.backend = Backend::fossil;
}
void link_select_uart() {
    serial_link.backend = Backend::uart;
}

void link_set_port_table(const std::array<uint16_t, 4>& bases, const std::array<uint8_t, 4>& irqs) {
    uart_set_port_table(bases, irqs);
}

void link_open(uint8_t port) {
    serial_link.port = port;
    if (serial_link.backend == Backend::fossil) {
        serial_link.ready = fossil_open(port);
        serial_link.fossil_open = true;
    } else {
        serial_link.ready = uart_open(port);
    }
}

void link_set_speed(uint32_t bps) {
    if (via_fossil())
        fossil_set_speed(bps);
    else if (via_uart())
        uart_set_speed(bps);
}

void link_send(uint8_t byte) {
    if (via_fossil())
        fossil_send(byte);
    else if (via_uart())
        uart_send(byte);
    else
        wire_send(byte);
}

void link_send_block(std::string_view bytes) {
    if (wire_on_descriptor()) {
        if (via_fossil()) {
            fossil_send_block(bytes);
            return;
        }
        // An idle stand-in UART (or none) leaves the bytes to the wire.
        if (serial_link.backend != Backend::uart || uart_block_path_ready() ||
            !uart_port_open(serial_link.port)) {
            wire_send(bytes);
            return;
        }
    }
    for (char c : bytes) link_send(static_cast<uint8_t>(c));
}

bool link_byte_waiting() {
    if (via_fossil()) return fossil_byte_waiting();
    if (via_uart()) return uart_byte_waiting();
    return wire_byte_waiting();
}

uint8_t link_receive() {
    if (via_fossil()) return fossil_receive();
    if (via_uart()) return uart_receive();
    return wire_receive();
}

bool link_carrier() {
    if (via_fossil()) return fossil_carrier();
    if (via_uart()) return uart_carrier();
    return wire_carrier();
}

void link_flush() {
    if (via_fossil())
        fossil_flush();
    else if (via_uart())
        uart_flush();
    wire_flush_output();
}

// Closing the port also hands the line back (the wire's settings restored).
void link_close(uint8_t port) {
    if (via_fossil()) {
        fossil_close();
        serial_link.fossil_open = false;
    } else if (serial_link.backend == Backend::uart) {
        uart_close(port);
    }
    wire_close();
    serial_link.ready = false;
}

bool link_ready() {
    return serial_link.ready;
}
