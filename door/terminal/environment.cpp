// Multitasker detection, the time-slice release and the RIP probe.
#include "door/terminal/environment.h"

#include <string>
#include <utility>

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/caller_keys.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/clock.h"
#include "platform/os/wait.h"
#include "platform/pc/multiplexer.h"

namespace {

constexpr const char* kNotices[7] = {
    "No Multiplexer Detected", "DESQview Detected", "Windows 3.xx Detected",
    "OS/2 Detected",           "Win/NT Detected",   "Dos 5.0 with Network Detected",
    "Dos 5.0+ Detected",
};

bool desqview_api = false;  // found by the start-up step

// ---- multitasker calls --------------------------------------------------

// DOS call 2B01h with CX:DX = "DESQ": plain DOS refuses the date (AL = FFh).
bool desqview_answers() {
    CpuRegs r;
    r.ax = 0x2B01;
    r.cx = 0x4445;
    r.dx = 0x5351;
    int21(r);
    return r.al() != 0xFF;
}

bool windows_enhanced() {
    CpuRegs r;
    r.ax = 0x1600;
    int2f(r);
    const uint8_t al = r.al();
    return al != 0x00 && al != 0x01 && al != 0x80 && al != 0xFF;
}

uint8_t dos_major_version() {
    CpuRegs r;
    r.set_ah(0x30);
    int21(r);
    return r.al();
}

// DOS call 3306h: the true version in BX (BL major, BH minor); 0 when the
// call is unknown.
uint16_t true_dos_version() {
    CpuRegs r;
    r.ax = 0x3306;
    int21(r);
    return r.al() == 0xFF ? 0 : r.bx;
}

uint8_t detected_kind() {
    if (desqview_answers()) return 1;
    if (windows_enhanced()) return 2;
    const uint8_t major = dos_major_version();
    if (major == 10 || major == 20) return 3;
    if (major >= 5 && major <= 9) {
        const uint16_t v = true_dos_version();
        if (v == 0x3205) return 4;  // 5.50: Windows NT
        if ((v & 0xFF) >= 5) return 5;
    }
    return 0;
}

void desqview_pause() {
    CpuRegs r;
    r.ax = 0x101A;  // enter the interface
    int15(r);
    r.ax = 0x1000;  // pause
    int15(r);
    r.ax = 0x1025;  // leave the interface
    int15(r);
}

void windows_release() {
    CpuRegs r;
    r.ax = 0x1680;
    int2f(r);
}

// ---- RIP probe ----------------------------------------------------------

constexpr int kRipPolls = 667;
constexpr int kRipPollGapMs = 2;
constexpr int kRipQueryWaitMs = 222;
constexpr std::size_t kRipAnswerLength = 14;

// The probe's answer so far, taken by the polls.
std::string rip_answer;

// One poll of the probe: the carrier tested, then a byte taken if one is
// there; the 14th byte ends the probe at once.
int rip_poll_once() {
    door_check_carrier();
    if (!link_byte_waiting()) return kPollNothing;
    rip_answer += static_cast<char>(link_receive());
    return rip_answer.size() >= kRipAnswerLength ? kPollDone : kPollTook;
}

// The probe's polls: 667 of 2 ms after the first, with a time slice every
// 50th empty one, as the PC made them (on Linux one blocking wait with the
// probe's own deadline, platform/os/wait.h).
std::string read_rip_answer() {
    rip_answer.clear();
    wait_polled({kRipPolls, kRipPollGapMs, 50, rip_poll_once, door_give_slice});
    return std::move(rip_answer);
}

bool continues_answer(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// A RIP terminal answers "RIP" and its version letters and digits
// (RIPSCRIP015400); what the caller typed meanwhile follows it, or is all
// there was, and stays for the game to read.
void keep_typed_ahead(const std::string& answer, bool rip) {
    std::size_t used = 0;
    if (rip) {
        used = 3;
        while (used < answer.size() && continues_answer(answer[used])) ++used;
    }
    caller_keys_type_ahead(std::string_view(answer).substr(used));
    if (!rip || used < answer.size() || !link_byte_waiting()) return;
    // The byte after a full answer: its last digit or its line end, unless
    // it is a key.
    const auto next = static_cast<char>(link_receive());
    if (!continues_answer(next) && static_cast<unsigned char>(next) >= 32)
        caller_keys_type_ahead(std::string_view(&next, 1));
}

}  // namespace

void detect_multitasker() {
    desqview_api = false;  // not looked for yet
    door_session.multitasker = detected_kind();
}

void settle_multitasker() {
    if (!door_session.network_release && door_session.multitasker == 5)
        door_session.multitasker = 6;
}

bool detect_desqview_api() {
    desqview_api = desqview_answers();
    return desqview_api;
}

bool detect_rip() {
    if (door_session.local_mode) return false;
    door_send_remote("\x1b[0;30m\r\n");  // black: a terminal without RIP shows nothing
    local_write_line("");
    local_write_line("Checking for RIP");
    door_send_remote("\x1b[!");
    wait_delay(kRipQueryWaitMs);
    const std::string answer = read_rip_answer();
    const bool rip = answer.compare(0, 3, "RIP") == 0;
    if (rip) local_write_line("Rip Detected");
    keep_typed_ahead(answer, rip);
    // Back to the colours the terminal state assumes (7 on 0), so that the
    // caller's text is not left black on black.
    door_send_remote("\x1b[0m");
    door_print_line("");
    return rip;
}

void door_give_slice() {
    switch (door_session.multitasker) {
        case 1:
            if (desqview_api) desqview_pause();
            break;
        case 2:
        case 3:
        case 4:
        case 5:
            windows_release();
            break;
        default:
            int28();
            break;
    }
}

const char* multitasker_notice() {
    return kNotices[door_session.multitasker % 7];
}
