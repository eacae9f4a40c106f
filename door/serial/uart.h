// The door's own interrupt-driven driver for 8250/16450/16550-type UARTs:
// per port an input and an output ring (2048 bytes each) with status flags,
// one interrupt handler shared by all open ports, the IRQ hooked through
// the 8259 pair.  It talks to the hardware only through port I/O and the
// interrupt vectors (platform/pc/pc_serial.h, platform/pc/pc_pic.h).
#pragma once

#include <array>
#include <cstdint>

// Status flag bits of a port.
enum UartStatus : uint8_t {
    kInputEmpty = 0x01,
    kInputFull = 0x02,
    kOutputEmpty = 0x04,
    kOutputFull = 0x08,
    kInputOverrun = 0x10,
    kOutputOverrun = 0x20,
};

inline constexpr uint16_t kUartRingSize = 2048;
// How long a send or a flush waits for the hardware without progress
// before it gives up (the carrier is tested on every pass as well).
inline constexpr int kUartWaitLimitMs = 10000;

// Program start: every port closed, rings released, port 1 current.
void uart_reset();
void uart_set_port_table(const std::array<uint16_t, 4>& bases, const std::array<uint8_t, 4>& irqs);

// Opens a port (after closing every open one); true when it is open.
bool uart_open(uint8_t port);
bool uart_port_open(uint8_t port);
// The operations below work on the port opened last.
void uart_set_speed(uint32_t bps);
void uart_send(uint8_t byte);
// True when a block may bypass the ring: the port is open with nothing
// queued, so the bytes leave in the order they would have.
bool uart_block_path_ready();
bool uart_byte_waiting();
uint8_t uart_receive();
bool uart_carrier();
void uart_flush();
void uart_close(uint8_t port);

uint8_t uart_status(uint8_t port);
// 115200 / bps to the nearest whole number, bps limited to 300..115200.
uint16_t uart_divisor(uint32_t bps);
