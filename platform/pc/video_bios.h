// Video BIOS stand-in (interrupt 10h and the equipment word of interrupt
// 11h), just the calls the door uses: it answers as a colour VGA with
// 16-line characters.
#pragma once

#include <cstdint>

struct VideoRegs {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

// Interrupt 10h: AH 00h set mode, 01h set cursor type (CX), 03h read cursor,
// 0Fh get mode, 12h/BL 10h EGA information, 11h/AL 30h font information.
void int10(VideoRegs& regs);
// Interrupt 11h: the equipment word.
uint16_t int11();
