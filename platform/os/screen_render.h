// The cell renderer: turns the PC text screen's 80 x 25 cells into the bytes
// that draw them on an ANSI terminal (cursor positioning, SGR colours with
// bright foregrounds and blink, the characters in UTF-8 or as CP437 bytes),
// sending only the cells that differ from the frame last drawn.  Shared by
// the sysop's console and toolwatch, so both draw a node's screen alike.
// It only builds bytes; writing them is the caller's business.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/text_screen.h"

// How the sysop's terminal takes characters.
enum class RenderCharset : uint8_t { utf8, cp437 };

// What the terminal shows now, as far as the renderer knows.
struct DrawnFrame {
    Cell cells[kScreenRows][kScreenColumns];
    bool valid = false;  // false: the next render draws every cell
    int x = 0, y = 0;    // cursor, absolute 1-based
    bool cursor = true;  // cursor shown
};

// A screen to draw: the cells and the cursor.
struct FrameView {
    const Cell (*cells)[kScreenColumns];
    int x, y;
    bool cursor;
};

// Appends to `out` what turns `drawn` into `now` (the changed cells, then the
// cursor position and visibility) and records `now` in `drawn`.
void render_frame(std::string& out, const FrameView& now, DrawnFrame& drawn, RenderCharset charset);

// SGR sequence for a PC attribute byte.
void render_append_sgr(std::string& out, uint8_t attr);
