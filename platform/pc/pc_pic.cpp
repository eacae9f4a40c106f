// The stand-in interrupt controllers, vector table and CPU interrupt flag.
#include "platform/pc/pc_pic.h"

#include <array>
#include <utility>

namespace {

struct Pic {
    uint8_t imr = 0xFF;
    uint8_t irr = 0;
    uint8_t isr = 0;
    bool read_isr = false;  // OCW3: the command port reads ISR instead of IRR
};

constexpr uint8_t kPowerOnMasterMask = 0xB8;
constexpr uint8_t kPowerOnSlaveMask = 0xFF;
constexpr uint8_t kCascadeBit = 0x04;

Pic master;
Pic slave;
uint16_t line_levels = 0;
bool interrupt_flag = true;
std::array<InterruptHandler, 256> vectors{};

// Non-specific end of interrupt: the highest priority in service is done.
void end_of_interrupt(Pic& p) {
    for (int i = 0; i < 8; ++i)
        if (p.isr & (1u << i)) {
            p.isr = static_cast<uint8_t>(p.isr & ~(1u << i));
            return;
        }
}

// What the BIOS leaves on the hardware vectors: acknowledge and return.
template <int Irq>
void bios_default_handler() {
    if (Irq >= 8) end_of_interrupt(slave);
    end_of_interrupt(master);
}
void no_op_handler() {}

template <int... Irq>
void install_bios_defaults(std::integer_sequence<int, Irq...>) {
    ((vectors[irq_vector(static_cast<uint8_t>(Irq))] = &bios_default_handler<Irq>), ...);
}

// The request a controller would serve now, or -1: fully nested priorities,
// a request waits while one of equal or higher priority is in service.
int servable(const Pic& p, uint8_t extra_requests) {
    const uint8_t requests = static_cast<uint8_t>((p.irr | extra_requests) & ~p.imr);
    for (int i = 0; i < 8; ++i) {
        if (p.isr & (1u << i)) return -1;
        if (requests & (1u << i)) return i;
    }
    return -1;
}

// Runs the handlers of every interrupt that may be served now.
void deliver() {
    while (interrupt_flag) {
        const int from_slave = servable(slave, 0);
        const uint8_t cascade = from_slave >= 0 ? kCascadeBit : 0;
        const int level = servable(master, cascade);
        if (level < 0) return;
        uint8_t vector = 0;
        if (level == 2 && cascade) {
            master.isr |= kCascadeBit;
            slave.isr = static_cast<uint8_t>(slave.isr | (1u << from_slave));
            slave.irr = static_cast<uint8_t>(slave.irr & ~(1u << from_slave));
            vector = irq_vector(static_cast<uint8_t>(8 + from_slave));
        } else {
            master.isr = static_cast<uint8_t>(master.isr | (1u << level));
            master.irr = static_cast<uint8_t>(master.irr & ~(1u << level));
            vector = irq_vector(static_cast<uint8_t>(level));
        }
        interrupt_flag = false;  // the CPU enters a handler with IF clear
        vectors[vector]();
        interrupt_flag = true;  // IRET
    }
}

Pic& pic_for_port(uint16_t port) {
    return port >= 0xA0 ? slave : master;
}

}  // namespace

void pic_reset() {
    master = Pic{};
    slave = Pic{};
    master.imr = kPowerOnMasterMask;
    slave.imr = kPowerOnSlaveMask;
    line_levels = 0;
    interrupt_flag = true;
    vectors.fill(&no_op_handler);
    install_bios_defaults(std::make_integer_sequence<int, 16>{});
}

void cpu_disable_interrupts() {
    interrupt_flag = false;
}
void cpu_enable_interrupts() {
    interrupt_flag = true;
    deliver();
}
bool cpu_interrupts_enabled() {
    return interrupt_flag;
}

InterruptHandler get_interrupt_vector(uint8_t number) {
    if (!vectors[0]) pic_reset();
    return vectors[number];
}

void set_interrupt_vector(uint8_t number, InterruptHandler handler) {
    if (!vectors[0]) pic_reset();
    vectors[number] = handler ? handler : &no_op_handler;
}

uint8_t irq_vector(uint8_t irq) {
    return static_cast<uint8_t>(irq < 8 ? 0x08 + irq : 0x70 + (irq - 8));
}

void pic_set_line(uint8_t irq, bool level) {
    if (!vectors[0]) pic_reset();
    const uint16_t bit = static_cast<uint16_t>(1u << (irq & 15));
    const bool was = (line_levels & bit) != 0;
    line_levels = static_cast<uint16_t>(level ? line_levels | bit : line_levels & ~bit);
    if (!level || was) return;
    Pic& p = irq < 8 ? master : slave;
    p.irr = static_cast<uint8_t>(p.irr | (1u << (irq & 7)));
    deliver();
}

bool pic_owns_port(uint16_t port) {
    return port == 0x20 || port == 0x21 || port == 0xA0 || port == 0xA1;
}

uint8_t pic_port_in(uint16_t port) {
    const Pic& p = pic_for_port(port);
    if (port & 1) return p.imr;
    return p.read_isr ? p.isr : p.irr;
}

void pic_port_out(uint16_t port, uint8_t value) {
    if (!vectors[0]) pic_reset();
    Pic& p = pic_for_port(port);
    if (port & 1) {
        p.imr = value;  // OCW1: the mask
    } else if (value == 0x20) {
        end_of_interrupt(p);  // OCW2: non-specific EOI
    } else if ((value & 0xF8) == 0x60) {
        p.isr = static_cast<uint8_t>(p.isr & ~(1u << (value & 7)));  // specific EOI
    } else if ((value & 0x18) == 0x08 && (value & 0x02)) {
        p.read_isr = (value & 0x01) != 0;  // OCW3: which register the port reads
    }
    deliver();
}

uint8_t pic_in_service(bool on_slave) {
    return on_slave ? slave.isr : master.isr;
}
