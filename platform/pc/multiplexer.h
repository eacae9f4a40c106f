// The DOS and multitasker calls the door uses to find its surroundings and
// to give time back, as a stand-in: int 21h (2B01h the DESQview check, 30h
// the DOS version, 3306h the true version), int 2Fh (1600h the Windows
// check, 1680h release the time slice), int 15h (101Ah/1000h/1025h the
// DESQview pause) and int 28h (DOS idle).
//
// On Linux it answers as plain DOS 4 with no multitasker.  Tests can have
// it answer as any of the environments.  Every release of the processor
// (int 28h, 2Fh/1680h, the DESQview pause) is the door's one wait: while
// the door is idle in a key wait it blocks until the door's next deadline
// or input, otherwise it is a yield (platform/os/wait.h).  On the test clock a
// release passes kReleaseWaitMs.
#pragma once

#include <cstdint>

#include "platform/pc/cpu_regs.h"

enum class Environment : uint8_t {
    plain_dos,   // DOS 4: no multitasker
    desqview,    // DESQview over DOS 6
    windows3,    // Windows 3.1 enhanced mode over DOS 6
    os2,         // OS/2 2.x DOS box (DOS version 20)
    windows_nt,  // NT's DOS box (true version 5.50)
    dos5,        // DOS 6.22
};

void multiplexer_answer_as(Environment env);
Environment multiplexer_environment();

void int21(CpuRegs& regs);
void int2f(CpuRegs& regs);
void int15(CpuRegs& regs);
void int28();

// How often each way of giving time back was used (for tests).
struct ReleaseCounts {
    int dos_idle = 0;         // int 28h
    int windows_release = 0;  // int 2Fh AX = 1680h
    int desqview_pause = 0;   // int 15h AX = 1000h inside 101Ah .. 1025h
};
const ReleaseCounts& multiplexer_releases();
void multiplexer_reset_counts();

// The milliseconds one release gives away (at most: input ends it early).
inline constexpr int kReleaseWaitMs = 20;
