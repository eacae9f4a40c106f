// Multitasker and RIP detection: plain DOS for now.
#include "door/terminal/environment.h"

#include "door/door_session.h"
#include "platform/idle_wait.h"

namespace {
constexpr const char* kNotices[7] = {
    "No Multiplexer Detected",       "DESQview Detected", "Windows 3.xx Detected",
    "OS/2 Detected",                 "Win/NT Detected",   "Dos 5.0 with Network Detected",
    "Dos 5.0+ Detected",
};
}  // namespace

void detect_multitasker() { door_session.multitasker = 0; }
bool detect_rip() { return false; }
// Plain DOS idle: wait on the keyboard and the wire for up to 20 ms; input
// ends the wait at once.
void door_give_slice() { idle_wait(20); }
const char* multitasker_notice() { return kNotices[door_session.multitasker % 7]; }
