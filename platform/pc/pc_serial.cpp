// The stand-in UART and the port I/O dispatch.
#include "platform/pc/pc_serial.h"

#include "platform/os/channels.h"
#include "platform/pc/pc_pic.h"

namespace {

// Register offsets from the base.
enum : uint16_t {
    kData = 0,
    kIer = 1,
    kIir = 2,
    kLcr = 3,
    kMcr = 4,
    kLsr = 5,
    kMsr = 6,
    kScratch = 7
};

// IER bits.
constexpr uint8_t kIerReceive = 0x01, kIerTransmit = 0x02, kIerLine = 0x04, kIerModem = 0x08;
// LCR, MCR, LSR bits.
constexpr uint8_t kLcrDlab = 0x80;
constexpr uint8_t kMcrDtr = 0x01, kMcrOut2 = 0x08;
constexpr uint8_t kLsrDataReady = 0x01, kLsrErrors = 0x1E, kLsrThre = 0x20, kLsrTemt = 0x40;
constexpr uint32_t kUartClock = 115200;  // 1.8432 MHz / 16

// The state of the single UART. Port reads and writes change it through uart_in and uart_out,
// pc_serial_run brings in news from the wire, and each then calls update_irq_line so that the
// interrupt line matches the new state.
struct Uart {
    bool fitted = false;
    uint16_t base = 0;
    uint8_t irq = 0;
    uint8_t rbr = 0;
    bool rbr_full = false;
    uint8_t ier = 0, lcr = 0, mcr = 0, scratch = 0;
    uint8_t lsr_errors = 0;
    uint16_t divisor = 0;
    // Set by a write to either divisor half, cleared once the speed has gone to the wire.
    bool divisor_changed = false;
    bool thre_pending = false;  // the "transmit holding register empty" interrupt
    uint8_t lines = 0;          // MSR bits 4-7 as last seen
    uint8_t deltas = 0;         // MSR bits 0-3
};

Uart uart;

bool is_uart_port(uint16_t port) {
    return uart.fitted && port >= uart.base && port < uart.base + 8;
}

// Reads the wire's modem lines into MSR bits 4-7 and notes the changes.
void sample_modem_lines() {
    const WireModemLines w = wire_modem_lines();
    const uint8_t now = static_cast<uint8_t>((w.cts ? 0x10 : 0) | (w.dsr ? 0x20 : 0) |
                                             (w.ri ? 0x40 : 0) | (w.dcd ? 0x80 : 0));
    // Changes are measured against the last sample and pile up in deltas until the modem status
    // register is read.
    const uint8_t changed = static_cast<uint8_t>(now ^ uart.lines);
    if (changed & 0x10) uart.deltas |= 0x01;                     // DCTS
    if (changed & 0x20) uart.deltas |= 0x02;                     // DDSR
    if ((changed & 0x40) && !(now & 0x40)) uart.deltas |= 0x04;  // TERI: ring ended
    if (changed & 0x80) uart.deltas |= 0x08;                     // DDCD
    uart.lines = now;
}

// A byte from the wire enters the free receive register.
void receive_from_wire() {
    // There is room for one byte. While it is unread, later bytes stay on the wire instead of
    // overwriting it.
    if (uart.rbr_full || !wire_byte_waiting()) return;
    uart.rbr = wire_receive();
    uart.rbr_full = true;
}

// The identification value of the highest-priority pending interrupt, or 1.
uint8_t pending_identification() {
    // The order of the tests is the priority: with a received byte and an empty transmitter both
    // pending and enabled, the answer is 04h.
    if ((uart.ier & kIerLine) && uart.lsr_errors) return 0x06;
    if ((uart.ier & kIerReceive) && uart.rbr_full) return 0x04;
    if ((uart.ier & kIerTransmit) && uart.thre_pending) return 0x02;
    if ((uart.ier & kIerModem) && uart.deltas) return 0x00;
    return 0x01;
}

// The IRQ line follows the pending interrupt; OUT2 gates it to the PIC.
void update_irq_line() {
    if (!uart.fitted) return;
    // Bit 0 clear means an interrupt is pending, so 00h, the modem status cause, counts as one.
    const bool asserted = (uart.mcr & kMcrOut2) && (pending_identification() & 0x01) == 0;
    // May run the interrupt handler before returning, and that handler can come back in through
    // port_in and port_out. The UART's state must be complete by now.
    pic_set_line(uart.irq, asserted);
}

void apply_divisor() {
    // A zero divisor would divide by zero below; it stays marked as changed until a usable value
    // is written.
    if (!uart.divisor_changed || uart.divisor == 0) return;
    uart.divisor_changed = false;
    // A divisor of 12 gives 115200 / 12 = 9600.
    wire_set_speed(kUartClock / uart.divisor);
}

uint8_t uart_in(uint16_t offset) {
    // While DLAB is set, offsets 0 and 1 reach the divisor halves instead of the data and
    // interrupt enable registers.
    const bool dlab = uart.lcr & kLcrDlab;
    switch (offset) {
        case kData: {
            if (dlab) return static_cast<uint8_t>(uart.divisor & 0xFF);
            const uint8_t b = uart.rbr;
            uart.rbr_full = false;
            // The next waiting byte moves in at once, which can keep the IRQ line high with no new
            // edge. A handler therefore has to read until no data is left.
            receive_from_wire();
            return b;
        }
        case kIer:
            return dlab ? static_cast<uint8_t>(uart.divisor >> 8) : uart.ier;
        case kIir: {
            const uint8_t id = pending_identification();
            // Only the transmit cause is cleared here; a received byte or a modem change stays
            // pending until its own register is read.
            if (id == 0x02) uart.thre_pending = false;  // reading the cause clears it
            return id;
        }
        case kLcr:
            return uart.lcr;
        case kMcr:
            return uart.mcr;
        case kLsr: {
            // Fetching here lets a program that only polls this register see new bytes without
            // pc_serial_run.
            receive_from_wire();
            // Both transmitter bits are always set, because a sent byte goes to the wire
            // immediately.
            const uint8_t v = static_cast<uint8_t>((uart.rbr_full ? kLsrDataReady : 0) |
                                                   uart.lsr_errors | kLsrThre | kLsrTemt);
            uart.lsr_errors = 0;
            return v;
        }
        case kMsr: {
            sample_modem_lines();
            const uint8_t v = static_cast<uint8_t>(uart.lines | uart.deltas);
            uart.deltas = 0;
            return v;
        }
        default:
            return uart.scratch;
    }
}

void uart_out(uint16_t offset, uint8_t value) {
    const bool dlab = uart.lcr & kLcrDlab;
    switch (offset) {
        case kData:
            if (dlab) {
                uart.divisor = static_cast<uint16_t>((uart.divisor & 0xFF00) | value);
                uart.divisor_changed = true;
            } else {
                wire_send(value);
                uart.thre_pending = true;  // sent at once: the register is empty again
            }
            break;
        case kIer:
            if (dlab) {
                uart.divisor = static_cast<uint16_t>((uart.divisor & 0x00FF) | (value << 8));
                uart.divisor_changed = true;
            } else {
                // Enabling the transmit interrupt while the register is empty raises it.
                if ((value & kIerTransmit) && !(uart.ier & kIerTransmit)) uart.thre_pending = true;
                uart.ier = value & 0x0F;
            }
            break;
        case kIir:
            break;  // FIFO control: this UART has none
        case kLcr:
            uart.lcr = value;
            // The divisor arrives in two writes, so the speed is passed on only when DLAB is
            // cleared, never from a half-written value.
            if (!(value & kLcrDlab)) apply_divisor();
            break;
        case kMcr:
            // The wire hears about DTR only when the bit changes, not at each write to the
            // register.
            if ((value ^ uart.mcr) & kMcrDtr) wire_set_dtr(value & kMcrDtr);
            uart.mcr = value & 0x1F;
            break;
        case kLsr:
        case kMsr:
            break;
        default:
            uart.scratch = value;
    }
}

}  // namespace

uint8_t port_in(uint16_t port) {
    if (pic_owns_port(port)) return pic_port_in(port);
    // A port nobody answers reads as FFh, and so do the UART's ports until one is installed.
    if (!is_uart_port(port)) return 0xFF;
    const uint8_t v = uart_in(static_cast<uint16_t>(port - uart.base));
    // Reading can clear a cause or fetch a byte, so the line is worked out again. The value is
    // already held in v, out of reach of a handler that runs here.
    update_irq_line();
    return v;
}

void port_out(uint16_t port, uint8_t value) {
    if (pic_owns_port(port)) {
        pic_port_out(port, value);
        return;
    }
    if (!is_uart_port(port)) return;
    uart_out(static_cast<uint16_t>(port - uart.base), value);
    update_irq_line();
}

// Leaves no UART fitted; pc_serial_install_uart has to follow before its ports respond.
void pc_serial_reset() {
    pic_reset();
    uart = Uart{};
}

void pc_serial_install_uart(uint16_t base, uint8_t irq) {
    uart = Uart{};
    uart.fitted = true;
    uart.base = base;
    uart.irq = irq;
    uart.thre_pending = false;
    // Takes the present line levels as the starting point and drops the deltas, so a carrier
    // already up is not reported as a change.
    sample_modem_lines();
    uart.deltas = 0;
}

bool pc_serial_has_uart() {
    return uart.fitted;
}

// Needs repeated calls for incoming bytes and modem changes to raise interrupts when the program
// touches no UART port. One call takes in at most one byte, before any handler it triggers reads
// more.
void pc_serial_run() {
    if (!uart.fitted) return;
    receive_from_wire();
    sample_modem_lines();
    update_irq_line();
}

uint16_t pc_serial_divisor() {
    return uart.divisor;
}
uint8_t pc_serial_modem_control() {
    return uart.mcr;
}
