// The UART back-end.  The main program disables interrupts around every
// change to a ring, its indices or the flags, and around the register
// sequences of open, speed setting and close; the handler runs with
// interrupts disabled and loops until no open port has one pending.
#include "door/serial/uart.h"

#include <vector>

#include "door/door_session.h"
#include "platform/core/clock.h"
#include "platform/core/program_end.h"
#include "platform/os/wait.h"
#include "platform/pc/pc_pic.h"
#include "platform/pc/pc_serial.h"

namespace {

// Register offsets.
enum : uint16_t { kData = 0, kIer = 1, kIir = 2, kLcr = 3, kMcr = 4, kLsr = 5, kMsr = 6 };
constexpr uint8_t kIerTransmit = 0x02;
constexpr uint8_t kIerOpen = 0x0D;  // received data, line status, modem status
constexpr uint8_t kMcrOpen = 0x0B;  // DTR, RTS, OUT2
constexpr uint8_t kLcr8N1 = 0x03;
constexpr uint8_t kLcrDlab = 0x80;
constexpr uint8_t kMsrCts = 0x10, kMsrDcd = 0x80;
constexpr uint8_t kLsrThre = 0x20;
constexpr uint8_t kEoi = 0x20;

struct Ring {
    std::vector<uint8_t> data;
    uint16_t head = 0;
    uint16_t tail = 0;
};

struct UartPort {
    bool open = false;
    Ring in, out;
    uint8_t status = kInputEmpty | kOutputEmpty;
    uint8_t saved_ier = 0;
};

struct UartDriver {
    UartPort ports[4];
    std::array<uint16_t, 4> bases = kStandardPortBase;
    std::array<uint8_t, 4> irqs = kStandardPortIrq;
    uint8_t current = 1;
    uint16_t in_size = kUartRingSize;
    uint16_t out_size = kUartRingSize;
    InterruptHandler saved_vectors[16] = {};
};

UartDriver drv;

UartPort& port_state(uint8_t port) {
    return drv.ports[port - 1];
}
uint16_t base_of(uint8_t port) {
    return drv.bases[port - 1];
}
uint8_t irq_of(uint8_t port) {
    return drv.irqs[port - 1];
}
uint16_t reg(uint8_t port, uint16_t offset) {
    return static_cast<uint16_t>(base_of(port) + offset);
}
uint16_t next(uint16_t i, const Ring& r) {
    return static_cast<uint16_t>((i + 1) % r.data.size());
}

void interrupt_handler();

// ---- rings (callers hold interrupts off or run in the handler) ----------

void ring_put(Ring& r, uint8_t& status, uint8_t b, uint8_t full_flag) {
    r.head = next(r.head, r);
    r.data[r.head] = b;
    if (r.head == r.tail) status |= full_flag;
}

uint8_t ring_take(Ring& r, uint8_t& status, uint8_t empty_flag) {
    r.tail = next(r.tail, r);
    const uint8_t b = r.data[r.tail];
    if (r.tail == r.head) status |= empty_flag;
    return b;
}

void rings_empty(UartPort& p) {
    p.in.head = p.in.tail = 0;
    p.out.head = p.out.tail = 0;
    p.status = kInputEmpty | kOutputEmpty;
}

// ---- interrupt handler ------------------------------------------------------

// Transmit interrupt on while there is something to send, off when not.
void follow_output_ring(uint8_t port) {
    UartPort& p = port_state(port);
    const uint8_t ier = port_in(reg(port, kIer));
    const bool pending = !(p.status & kOutputEmpty);
    port_out(reg(port, kIer), pending ? ier | kIerTransmit : ier & ~kIerTransmit);
}

// Writing IER without and then with the transmit bit re-arms the
// transmitter's interrupt on chips that would otherwise miss it.
void kick_transmitter(uint8_t port) {
    const uint8_t ier = port_in(reg(port, kIer));
    port_out(reg(port, kIer), ier & ~kIerTransmit);
    port_out(reg(port, kIer), ier);
}

void on_modem_status(uint8_t port) {
    port_in(reg(port, kMsr));
    follow_output_ring(port);
}

void on_transmitter_empty(uint8_t port) {
    UartPort& p = port_state(port);
    if (!(p.status & kOutputEmpty))
        port_out(reg(port, kData), ring_take(p.out, p.status, kOutputEmpty));
    p.status &= static_cast<uint8_t>(~(kOutputFull | kOutputOverrun));
    on_modem_status(port);
}

void on_received_data(uint8_t port) {
    UartPort& p = port_state(port);
    const uint8_t b = port_in(reg(port, kData));
    p.status &= static_cast<uint8_t>(~kInputEmpty);
    if (p.status & kInputFull)
        p.status |= kInputOverrun;  // no room: the byte is lost
    else
        ring_put(p.in, p.status, b, kInputFull);
    kick_transmitter(port);
}

void on_line_status(uint8_t port) {
    port_in(reg(port, kLsr));
    kick_transmitter(port);
}

// Handles one pending interrupt of an open port; false when none has one.
bool handle_one() {
    for (uint8_t port = 1; port <= 4; ++port) {
        if (!port_state(port).open) continue;
        const uint8_t id = port_in(reg(port, kIir));
        if (id & 0x01) continue;
        switch (id & 0x06) {
            case 0x00:
                on_modem_status(port);
                break;
            case 0x02:
                on_transmitter_empty(port);
                break;
            case 0x04:
                on_received_data(port);
                break;
            case 0x06:
                on_line_status(port);
                break;
        }
        return true;
    }
    return false;
}

bool slave_irq_open() {
    for (uint8_t port = 1; port <= 4; ++port)
        if (port_state(port).open && irq_of(port) >= 8) return true;
    return false;
}

void interrupt_handler() {
    while (handle_one()) {
    }
    port_out(0x20, kEoi);
    if (slave_irq_open()) port_out(0xA0, kEoi);
}

// ---- IRQ hooking --------------------------------------------------------------

void unmask_irq(uint8_t irq) {
    if (irq < 8) {
        port_out(0x21, port_in(0x21) & ~(1u << irq));
    } else {
        port_out(0x21, port_in(0x21) & ~0x04u);  // the cascade
        port_out(0xA1, port_in(0xA1) & ~(1u << (irq - 8)));
    }
}

void mask_irq(uint8_t irq) {
    if (irq < 8)
        port_out(0x21, port_in(0x21) | (1u << irq));
    else
        port_out(0xA1, port_in(0xA1) | (1u << (irq - 8)));
}

void hook_irq(uint8_t irq) {
    const uint8_t vector = irq_vector(irq);
    if (get_interrupt_vector(vector) != &interrupt_handler) {
        drv.saved_vectors[irq] = get_interrupt_vector(vector);
        set_interrupt_vector(vector, &interrupt_handler);
    }
    unmask_irq(irq);
}

bool irq_shared_by_open_port(uint8_t irq) {
    for (uint8_t port = 1; port <= 4; ++port)
        if (port_state(port).open && irq_of(port) == irq) return true;
    return false;
}

void clear_pending(uint8_t port) {
    port_in(reg(port, kMsr));
    port_in(reg(port, kLsr));
    port_in(reg(port, kData));
    port_in(reg(port, kIir));
}

// ---- bounded waits ----------------------------------------------------------

// One pass of a wait: the hardware catches up, the processor is given away
// for a moment.  False once the wait has gone on too long.
bool wait_pass(int64_t started) {
    if (clock_monotonic_ms() - started >= kUartWaitLimitMs) return false;
    idle_wait(1);
    pc_serial_run();
    return true;
}

// Carrier gone while sending: the call is over, at once and silently.
void end_if_no_carrier(uint8_t msr) {
    if (msr & kMsrDcd) return;
    door_delete_lock_if_held();
    end_program(0);
}

void wait_until_clear_to_send(uint8_t port) {
    const int64_t started = clock_monotonic_ms();
    for (;;) {
        const uint8_t msr = port_in(reg(port, kMsr));
        end_if_no_carrier(msr);
        const uint8_t lsr = port_in(reg(port, kLsr));
        if ((msr & kMsrCts) && (lsr & kLsrThre)) return;
        // After the limit the byte goes anyway: the device's own flow
        // control still holds it back while CTS is down.
        if (!wait_pass(started)) return;
    }
}

// False when the ring stayed full past the limit (the handler is not
// running: a wrong IRQ in the port table).
bool wait_for_room(uint8_t port) {
    UartPort& p = port_state(port);
    if (!(p.status & kOutputFull)) return true;
    if (p.status & kOutputOverrun) return false;  // already gave up once: no new wait
    const int64_t started = clock_monotonic_ms();
    while (p.status & kOutputFull) {
        end_if_no_carrier(port_in(reg(port, kMsr)));
        if (!wait_pass(started)) return false;
    }
    return true;
}

}  // namespace

void uart_reset() {
    for (uint8_t port = 1; port <= 4; ++port) uart_close(port);
    const UartDriver fresh;
    for (int i = 0; i < 4; ++i) drv.ports[i] = UartPort{};
    drv.current = fresh.current;
    drv.in_size = fresh.in_size;
    drv.out_size = fresh.out_size;
}

void uart_set_port_table(const std::array<uint16_t, 4>& bases, const std::array<uint8_t, 4>& irqs) {
    drv.bases = bases;
    drv.irqs = irqs;
}

bool uart_open(uint8_t port) {
    for (uint8_t p = 1; p <= 4; ++p) uart_close(p);
    if (port < 1 || port > 4 || port_state(port).open || irq_of(port) > 15) return false;
    drv.current = port;
    UartPort& p = port_state(port);
    cpu_disable_interrupts();
    p.saved_ier = port_in(reg(port, kIer));
    port_out(reg(port, kIer), kIerOpen);
    clear_pending(port);
    hook_irq(irq_of(port));
    port_out(reg(port, kMcr), kMcrOpen);
    p.in.data.assign(drv.in_size, 0);
    p.out.data.assign(drv.out_size, 0);
    rings_empty(p);
    p.open = true;
    cpu_enable_interrupts();
    return true;
}

bool uart_port_open(uint8_t port) {
    return port >= 1 && port <= 4 && port_state(port).open;
}

uint16_t uart_divisor(uint32_t bps) {
    if (bps < 300) bps = 300;
    if (bps > 115200) bps = 115200;
    return static_cast<uint16_t>((115200 + bps / 2) / bps);
}

void uart_set_speed(uint32_t bps) {
    const uint8_t port = drv.current;
    if (!uart_port_open(port)) return;
    const uint16_t divisor = uart_divisor(bps);
    cpu_disable_interrupts();
    port_in(reg(port, kLsr));
    port_in(reg(port, kData));
    port_out(reg(port, kLcr), kLcr8N1);
    port_out(reg(port, kLcr), port_in(reg(port, kLcr)) | kLcrDlab);
    port_out(reg(port, kData), static_cast<uint8_t>(divisor & 0xFF));
    port_out(reg(port, kIer), static_cast<uint8_t>(divisor >> 8));
    port_out(reg(port, kLcr), port_in(reg(port, kLcr)) & ~kLcrDlab);
    clear_pending(port);
    port_out(reg(port, kMcr), kMcrOpen);
    rings_empty(port_state(port));
    port_out(0x20, kEoi);
    if (irq_of(port) >= 8) port_out(0xA0, kEoi);
    cpu_enable_interrupts();
}

void uart_send(uint8_t byte) {
    const uint8_t port = drv.current;
    UartPort& p = port_state(port);
    pc_serial_run();
    wait_until_clear_to_send(port);
    if (!wait_for_room(port)) {
        p.status |= kOutputOverrun;  // the byte is dropped
        return;
    }
    cpu_disable_interrupts();
    ring_put(p.out, p.status, byte, kOutputFull);
    p.status &= static_cast<uint8_t>(~kOutputEmpty);
    port_out(reg(port, kIer), port_in(reg(port, kIer)) | kIerTransmit);
    cpu_enable_interrupts();
}

bool uart_block_path_ready() {
    const uint8_t port = drv.current;
    return uart_port_open(port) && (port_state(port).status & kOutputEmpty);
}

bool uart_byte_waiting() {
    pc_serial_run();
    return !(port_state(drv.current).status & kInputEmpty);
}

uint8_t uart_receive() {
    pc_serial_run();
    UartPort& p = port_state(drv.current);
    cpu_disable_interrupts();
    if (p.status & kInputEmpty) {
        cpu_enable_interrupts();
        return 0;
    }
    const uint8_t b = ring_take(p.in, p.status, kInputEmpty);
    p.status &= static_cast<uint8_t>(~(kInputFull | kInputOverrun));
    cpu_enable_interrupts();
    return b;
}

bool uart_carrier() {
    return (port_in(reg(drv.current, kMsr)) & kMsrDcd) != 0;
}

void uart_flush() {
    const uint8_t port = drv.current;
    if (!uart_port_open(port)) return;
    const UartPort& p = port_state(port);
    const int64_t started = clock_monotonic_ms();
    pc_serial_run();
    while (!(p.status & kOutputEmpty) || (port_in(reg(port, kIer)) & kIerTransmit)) {
        if (!uart_carrier() || !wait_pass(started)) break;
    }
}

void uart_close(uint8_t port) {
    if (!uart_port_open(port)) return;
    UartPort& p = port_state(port);
    const uint8_t irq = irq_of(port);
    cpu_disable_interrupts();
    port_out(reg(port, kIer), p.saved_ier);
    p.open = false;
    if (!irq_shared_by_open_port(irq)) {
        mask_irq(irq);
        set_interrupt_vector(irq_vector(irq), drv.saved_vectors[irq]);
    }
    clear_pending(port);
    std::vector<uint8_t>().swap(p.in.data);
    std::vector<uint8_t>().swap(p.out.data);
    cpu_enable_interrupts();
}

uint8_t uart_status(uint8_t port) {
    return port >= 1 && port <= 4 ? port_state(port).status : 0;
}
