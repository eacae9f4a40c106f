// The DOS and multitasker call stand-in.
#include "platform/pc/multiplexer.h"

#include "platform/os/wait.h"

namespace {

Environment environment = Environment::plain_dos;
ReleaseCounts counts;
bool desqview_entered = false;

// What each environment's DOS answers: int 21h AH = 30h (major, minor) and
// AX = 3306h (BX, the true version; 0 when the call is unknown).
struct Versions {
    uint8_t major, minor;
    uint16_t true_version;
};
constexpr Versions kVersions[] = {
    {4, 0, 0},        // plain_dos
    {6, 22, 0x1606},  // desqview
    {6, 22, 0x1606},  // windows3
    {20, 30, 0},      // os2
    {5, 0, 0x3205},   // windows_nt
    {6, 22, 0x1606},  // dos5
};

Versions versions() {
    return kVersions[static_cast<int>(environment)];
}

// On the test clock a release gives away its PC milliseconds; on Linux it
// is the door's one blocking wait when the door is idle, a yield when not.
void release() {
    wait_release_slice(kReleaseWaitMs);
}

}  // namespace

void multiplexer_answer_as(Environment env) {
    environment = env;
}
Environment multiplexer_environment() {
    return environment;
}

void int21(CpuRegs& r) {
    const Versions v = versions();
    if (r.ax == 0x2B01) {
        // Set date with the letters "DESQ": DOS refuses it (AL = FFh);
        // DESQview answers with its version in BX.
        if (environment == Environment::desqview && r.cx == 0x4445 && r.dx == 0x5351) {
            r.set_al(0);
            r.bx = 0x0208;
        } else {
            r.set_al(0xFF);
        }
    } else if (r.ah() == 0x30) {
        r.set_al(v.major);
        r.set_ah(v.minor);
    } else if (r.ax == 0x3306) {
        if (v.true_version == 0) {
            r.set_al(0xFF);  // before DOS 5: no such call
        } else {
            r.set_al(0);
            r.bx = v.true_version;
        }
    }
}

void int2f(CpuRegs& r) {
    if (r.ax == 0x1600) {
        r.set_al(environment == Environment::windows3 ? 0x03 : 0x00);  // 3 = Windows 3.x enhanced
    } else if (r.ax == 0x1680) {
        ++counts.windows_release;
        release();
        r.set_al(environment == Environment::plain_dos ? 0x80 : 0x00);  // 80h: not supported
    }
}

void int15(CpuRegs& r) {
    if (environment != Environment::desqview) return;
    if (r.ax == 0x101A) {
        desqview_entered = true;
    } else if (r.ax == 0x1000 && desqview_entered) {
        ++counts.desqview_pause;
        release();
    } else if (r.ax == 0x1025) {
        desqview_entered = false;
    }
}

void int28() {
    ++counts.dos_idle;
    release();
}

const ReleaseCounts& multiplexer_releases() {
    return counts;
}
void multiplexer_reset_counts() {
    counts = ReleaseCounts{};
}
