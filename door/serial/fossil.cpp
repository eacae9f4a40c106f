// The FOSSIL back-end, through the stand-in driver on interrupt 14h.
#include "door/serial/fossil.h"

#include "door/door_session.h"
#include "platform/pc/pc_fossil.h"

namespace {

constexpr uint16_t kSignature = 0x1954;
constexpr uint8_t k8N1 = 0x03;

uint16_t fossil_port = 0;

CpuRegs call(uint8_t function, uint8_t al = 0, uint16_t bx = 0) {
    CpuRegs r;
    r.set_ah(function);
    r.set_al(al);
    r.bx = bx;
    r.dx = fossil_port;
    int14(r);
    return r;
}

}  // namespace

// Speed codes of function 00h (bits 7-5 of AL).
struct SpeedCode {
    uint32_t bps;
    uint8_t code;
};
constexpr SpeedCode kSpeedCodes[] = {
    {300, 0x40},   {600, 0x60},   {1200, 0x80},  {2400, 0xA0},  {4800, 0xC0},   {9600, 0xE0},
    {19200, 0x00}, {38400, 0x20}, {57600, 0x40}, {76800, 0x60}, {115200, 0x80},
};

uint8_t fossil_speed_code(uint32_t bps) {
    for (const SpeedCode& s : kSpeedCodes)
        if (s.bps == bps) return s.code;
    return 0x00;
}

bool fossil_open(uint8_t port) {
    fossil_port = static_cast<uint16_t>(port - 1);
    if (door_session.fossil_external) {
        call(0x09);
        call(0x0A);
        return true;
    }
    call(0x05);
    return call(0x04, 0, 0).ax == kSignature;
}

void fossil_set_speed(uint32_t bps) {
    if (door_session.fossil_external) return;
    // Function 00h knows no speed above 38400: the codes for 57600, 76800
    // and 115200 are those of 300, 600 and 1200, so such a line keeps the
    // rate it was given rather than drop to a crawl.
    if (bps > kFossilTopSpeed) return;
    call(0x00, static_cast<uint8_t>(fossil_speed_code(bps) | k8N1));
}

void fossil_send(uint8_t byte) {
    call(0x01, byte);
}

void fossil_send_block(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t taken = pc_fossil_write_block(fossil_port, bytes);
        if (taken == 0) {
            // Full: one byte with wait, as function 01h does.
            fossil_send(static_cast<uint8_t>(bytes.front()));
            bytes.remove_prefix(1);
            continue;
        }
        bytes.remove_prefix(taken);
    }
}

bool fossil_byte_waiting() {
    return (call(0x03).ah() & 0x01) != 0;
}

uint8_t fossil_receive() {
    if (!fossil_byte_waiting()) return 0;
    return call(0x02).al();
}

bool fossil_carrier() {
    return (call(0x03).al() & 0x80) != 0;
}

void fossil_flush() {
    call(0x08);
}

void fossil_close() {
    call(0x05);
}
