#include "platform/screen_render.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Frame {
    Cell cells[kScreenRows][kScreenColumns];
    FrameView view(int x = 1, int y = 1, bool cursor = true) const {
        return FrameView{cells, x, y, cursor};
    }
};

// Given a drawn frame and one changed cell, we expect only that cell (its
// position, colours, character) and the cursor to be sent.
TEST(ScreenRender, SendsOnlyChangedCells) {
    Frame f;
    DrawnFrame drawn;
    std::string out;
    render_frame(out, f.view(), drawn, RenderCharset::utf8);
    EXPECT_GT(out.size(), 2000u) << "the first frame draws every cell";
    f.cells[2][4] = Cell{0xB2, 0x1E};  // ▓ yellow on blue
    f.cells[2][5] = Cell{'A', 0x1E};
    f.cells[2][7] = Cell{'B', 0x8C};  // blinking light red on black
    out.clear();
    render_frame(out, f.view(10, 5, false), drawn, RenderCharset::utf8);
    EXPECT_EQ("\x1b[3;5H\x1b[0;93;44m▓A\x1b[3;8H\x1b[0;91;40;5mB\x1b[5;10H\x1b[?25l", out);
    out.clear();
    render_frame(out, f.view(10, 5, false), drawn, RenderCharset::utf8);
    EXPECT_EQ("\x1b[5;10H\x1b[?25l", out);
}

// Given a CP437 terminal, we expect the bytes themselves, with control
// bytes (which such a terminal would obey) shown as '?' and 0 as a space.
TEST(ScreenRender, Cp437TerminalGetsTheBytes) {
    Frame f;
    DrawnFrame drawn;
    std::string out;
    render_frame(out, f.view(), drawn, RenderCharset::cp437);
    f.cells[0][0] = Cell{0xB2, 0x07};
    f.cells[0][1] = Cell{3, 0x07};
    f.cells[0][2] = Cell{0, 0x07};
    f.cells[0][3] = Cell{0x1B, 0x07};
    out.clear();
    render_frame(out, f.view(), drawn, RenderCharset::cp437);
    EXPECT_EQ("\x1b[1;1H\x1b[0;37;40m\xB2? ?\x1b[1;1H\x1b[?25h", out);
}

}  // namespace
