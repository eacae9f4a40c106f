// The remote link's dispatch operations: the rest of the program sees only
// these.  They go to the FOSSIL back-end (fossil.h) or the door's own UART
// driver (uart.h); both reach the caller through the stand-in PC hardware
// and the wire behind it (platform/os/channels.h).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/os/channels.h"

void link_select_fossil();
void link_select_uart();
// The I/O base and IRQ of COM ports 1-4 for the UART back-end.
void link_set_port_table(const std::array<uint16_t, 4>& bases, const std::array<uint8_t, 4>& irqs);
void link_open(uint8_t port);
void link_set_speed(uint32_t bps);
void link_send(uint8_t byte);
// Sends the bytes in order, as link_send would one by one.  When the port
// carries a real descriptor (a BBS's line, a socket, a serial device) and
// the back-end is idle, they go to the line as one buffer, without the
// stand-in hardware's per-byte register traffic; the caller's bytes are
// the same.
void link_send_block(std::string_view bytes);
bool link_byte_waiting();
uint8_t link_receive();
bool link_carrier();
// The carrier for the output between two looks: on a real descriptor, as
// the last flush or key wait saw it (no look at the line or the stand-in
// registers per operation: the stand-in UART reads its DCD from the wire
// as well); on the stand-in hardware alone, link_carrier().
inline bool link_carrier_seen() {
    return wire_on_descriptor() ? wire_carrier_seen() : link_carrier();
}
void link_flush();
void link_close(uint8_t port);
bool link_ready();
// Back to the start of the program: UART back-end, port 1, every port closed.
void link_reset();
