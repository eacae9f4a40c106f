// The cell renderer shared by the console and toolwatch.
#include "platform/os/screen_render.h"

#include "platform/core/cp437.h"

namespace {

// One character as the terminal takes it.  A CP437 terminal gets the byte
// itself; the control bytes, which it would obey instead of showing, become
// '?' (and 0 a space).  So do 0x80-0x9F (Ç to ƒ): a terminal that takes
// 8-bit controls would read them as C1 codes (0x9B starts a sequence).
void append_char(std::string& out, uint8_t ch, RenderCharset charset) {
    if (charset == RenderCharset::utf8) {
        cp437::append_utf8(out, ch);
        return;
    }
    if (ch == 0)
        out += ' ';
    else if (ch < 32 || ch == 127 || (ch >= 0x80 && ch <= 0x9F))
        out += '?';
    else
        out += static_cast<char>(ch);
}

}  // namespace

// SGR for a PC attribute: foreground 0-15 (bright as 90-97), background,
// blink.  PC colour order differs from ANSI order.
void render_append_sgr(std::string& out, uint8_t attr) {
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    out += "\x1b[0;";
    out += std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]);
    out += ';';
    out += std::to_string(40 + kAnsi[bg]);
    if (attr & 0x80) out += ";5";
    out += 'm';
}

void render_frame(std::string& out, const FrameView& now, DrawnFrame& drawn,
                  RenderCharset charset) {
    int last_attr = -1;
    for (int row = 0; row < kScreenRows; ++row) {
        int next_col = -1;  // where the terminal's cursor is after the last cell sent
        for (int col = 0; col < kScreenColumns; ++col) {
            const Cell& c = now.cells[row][col];
            Cell& d = drawn.cells[row][col];
            if (drawn.valid && c.ch == d.ch && c.attr == d.attr) continue;
            if (next_col != col) {
                out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
            }
            if (c.attr != last_attr) {
                render_append_sgr(out, c.attr);
                last_attr = c.attr;
            }
            append_char(out, c.ch, charset);
            d = c;
            next_col = col + 1;
        }
    }
    out += "\x1b[" + std::to_string(now.y) + ";" + std::to_string(now.x) + "H";
    out += now.cursor ? "\x1b[?25h" : "\x1b[?25l";
    drawn.valid = true;
    drawn.x = now.x;
    drawn.y = now.y;
    drawn.cursor = now.cursor;
}
