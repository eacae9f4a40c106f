// Dispatch layer of the remote link.  For now both back-ends go straight to
// the wire.
#include "door/serial/link.h"

#include "platform/channels.h"

namespace {
enum class Backend { fossil, uart };
struct LinkState {
    Backend backend = Backend::uart;
    uint8_t port = 1;
    bool ready = false;
    uint16_t bases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    uint8_t irqs[4] = {4, 3, 4, 3};
};
LinkState link;
}  // namespace

void link_select_fossil() { link.backend = Backend::fossil; }
void link_select_uart() { link.backend = Backend::uart; }

void link_set_port_table(const uint16_t bases[4], const uint8_t irqs[4]) {
    for (int i = 0; i < 4; ++i) {
        link.bases[i] = bases[i];
        link.irqs[i] = irqs[i];
    }
}

void link_default_port_table(uint16_t bases[4], uint8_t irqs[4]) {
    static constexpr uint16_t kBases[4] = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
    static constexpr uint8_t kIrqs[4] = {4, 3, 4, 3};
    for (int i = 0; i < 4; ++i) {
        bases[i] = kBases[i];
        irqs[i] = kIrqs[i];
    }
}

void link_open(uint8_t port) {
    link.port = port;
    link.ready = wire.kind != WireKind::none;
}
void link_set_speed(uint32_t) {}
void link_send(uint8_t byte) { wire_send(byte); }
bool link_byte_waiting() { return wire_byte_waiting(); }
uint8_t link_receive() { return wire_receive(); }
bool link_carrier() { return wire_carrier(); }
void link_flush() { wire_flush_output(); }
void link_close(uint8_t) { wire_close(); link.ready = false; }
bool link_ready() { return link.ready; }
