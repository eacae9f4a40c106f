#include "platform/pc/video_bios.h"

#include "platform/core/text_screen.h"

void int10(VideoRegs& r) {
    const uint8_t ah = r.ax >> 8;
    switch (ah) {
        case 0x00:  // set video mode
            text_screen.video_mode = r.ax & 0xFF;
            text_screen.changed = true;
            break;
        case 0x01:  // set cursor type
            text_screen.cursor_shape = r.cx;
            text_screen.changed = true;
            break;
        case 0x03:  // read cursor position and type
            r.cx = text_screen.cursor_shape;
            r.dx = static_cast<uint16_t>(((text_screen.y - 1) << 8) | (text_screen.x - 1));
            break;
        case 0x0F:  // get video mode: AL mode, AH columns
            r.ax = static_cast<uint16_t>((80 << 8) | text_screen.video_mode);
            break;
        case 0x11:  // character generator: AL 30h font information
            if ((r.ax & 0xFF) == 0x30) {
                r.cx = 16;  // bytes per character
                r.dx = 24;  // rows minus one
            }
            break;
        case 0x12:                                     // alternate select: BL 10h EGA information
            if ((r.bx & 0xFF) == 0x10) r.bx = 0x0003;  // BH 0 colour, BL 3 = 256 KB
            break;
        default:
            break;
    }
}

uint16_t int11() {
    return 0x0020;  // initial video mode bits 4-5 = 2: 80 x 25 colour
}
