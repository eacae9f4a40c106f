// The PC's serial hardware, a stand-in: port I/O, and one 8250/16450-type
// UART at a base address with its IRQ line on the 8259 pair (pc_pic.h),
// wired to the caller's wire (channels.h).
//
// The UART behaves at register level as the chip does (divisor latch, IER,
// IIR with its priorities, LCR, MCR with DTR and OUT2, LSR, MSR with its
// delta bits) and forwards the effect to the wire: a byte written to the
// transmit register goes on the wire at once (so the transmitter is empty
// again straight away), received bytes come from the wire one at a time
// into the receive register, DCD/CTS/DSR follow the wire's modem lines, the
// divisor sets the wire's speed and DTR the wire's DTR.  It raises its IRQ
// from the main thread: when pc_serial_run() finds the wire has data, and
// whenever a register access leaves an interrupt pending.  No threads.
#pragma once

#include <cstdint>

// Port I/O, as IN and OUT: the PICs at 20h/21h/A0h/A1h, the UART's eight
// registers at its base; any other port reads FFh and ignores writes.
uint8_t port_in(uint16_t port);
void port_out(uint16_t port, uint8_t value);

// Power-on: PICs and vectors reset (pc_pic.h), no UART fitted.
void pc_serial_reset();
// Fits the UART at `base` with its interrupt on `irq` (registers cleared).
void pc_serial_install_uart(uint16_t base, uint8_t irq);
bool pc_serial_has_uart();

// Lets the hardware catch up with the wire: a byte waiting on the wire
// enters the receive register when it is free, the modem lines are read,
// and any interrupt raised is delivered.  Drivers call it where they would
// otherwise wait for the hardware.
void pc_serial_run();

// For tests: the divisor latch and the modem control register as set.
uint16_t pc_serial_divisor();
uint8_t pc_serial_modem_control();
