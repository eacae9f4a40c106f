// The stand-in FOSSIL driver (and the BIOS serial services beneath it).
#include "platform/pc/pc_fossil.h"

#include "platform/core/clock.h"
#include "platform/os/channels.h"
#include "platform/os/wait.h"

namespace {

constexpr uint16_t kFossilSignature = 0x1954;
constexpr uint8_t kFossilRevision = 5;
constexpr uint8_t kHighestFunction = 0x0A;
// How long "receive with wait" waits for a byte with the carrier up.
constexpr int kReceiveWaitMs = 30000;

bool loaded = true;
FossilLog fossil_calls;

// AH: line status.  Bit 0 data ready, bit 5 room in the output buffer,
// bit 6 output buffer empty (the wire takes every byte at once).
uint8_t line_status() {
    return static_cast<uint8_t>((wire_byte_waiting() ? 0x01 : 0) | 0x20 | 0x40);
}

// AL: modem status.  Bit 7 carrier detect; FOSSILs always set bit 3.
uint8_t modem_status() {
    const WireModemLines m = wire_modem_lines();
    return static_cast<uint8_t>(0x08 | (m.cts ? 0x10 : 0) | (m.dsr ? 0x20 : 0) | (m.ri ? 0x40 : 0) |
                                (m.dcd ? 0x80 : 0));
}

void put_status(CpuRegs& r) {
    r.set_ah(line_status());
    r.set_al(modem_status());
}

// Waits for a byte while the carrier holds, at most kReceiveWaitMs.
uint8_t receive_with_wait() {
    const int64_t until = clock_monotonic_ms() + kReceiveWaitMs;
    while (!wire_byte_waiting() && wire_carrier() && clock_monotonic_ms() < until) idle_wait(5);
    return wire_receive();
}

// The functions the BIOS answers as well.
bool common_function(CpuRegs& r) {
    switch (r.ah()) {
        case 0x00:
            ++fossil_calls.line_parameter_calls;
            fossil_calls.line_parameters = r.al();
            wire_set_speed(fossil_code_speed(r.al()));
            put_status(r);
            return true;
        case 0x01:
            wire_send(r.al());
            put_status(r);
            return true;
        case 0x02:
            r.set_al(receive_with_wait());
            r.set_ah(0);
            return true;
        case 0x03:
            put_status(r);
            return true;
        default:
            return false;
    }
}

void fossil_function(CpuRegs& r) {
    if (common_function(r)) return;
    switch (r.ah()) {
        case 0x04:
            ++fossil_calls.initialised;
            r.ax = kFossilSignature;
            r.set_bh(kFossilRevision);
            r.set_bl(kHighestFunction);
            break;
        case 0x05:
            ++fossil_calls.deinitialised;
            break;
        case 0x06:
            wire_set_dtr(r.al() != 0);
            break;
        case 0x07:
            r.set_al(0x1C);  // the timer tick interrupt
            r.set_ah(18);    // ticks a second
            r.dx = 55;       // milliseconds a tick
            break;
        case 0x08:
            ++fossil_calls.flushed;
            wire_flush_output();
            break;
        case 0x09:
            ++fossil_calls.purged_output;
            wire_purge_output();
            break;
        case 0x0A:
            ++fossil_calls.purged_input;
            wire_purge_input();
            break;
        default:
            break;  // not a function of this driver: registers unchanged
    }
}

}  // namespace

void int14(CpuRegs& regs) {
    fossil_calls.last_port = regs.dx;
    if (loaded)
        fossil_function(regs);
    else
        common_function(regs);
}

std::size_t pc_fossil_write_block(uint16_t port, std::string_view bytes) {
    fossil_calls.last_port = port;
    if (!loaded) return 0;  // the BIOS has no block function
    wire_send(bytes);
    return bytes.size();
}

void pc_fossil_set_loaded(bool on) {
    loaded = on;
}
bool pc_fossil_loaded() {
    return loaded;
}
const FossilLog& pc_fossil_log() {
    return fossil_calls;
}
void pc_fossil_reset() {
    fossil_calls = FossilLog{};
}

uint32_t fossil_code_speed(uint8_t code) {
    static constexpr uint32_t kSpeeds[8] = {19200, 38400, 300, 600, 1200, 2400, 4800, 9600};
    return kSpeeds[code >> 5];
}
