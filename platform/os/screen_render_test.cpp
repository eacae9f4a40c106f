#include "platform/os/screen_render.h"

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

// Given each byte at the edges of 0x80-0x9F on a CP437 terminal, we expect
// the ones inside as '?' (an 8-bit terminal would take them for C1 codes,
// 0x9B for the start of a sequence) and their neighbours as the bytes.
TEST(ScreenRender, Cp437TerminalNeverGetsC1Bytes) {
    const struct {
        uint8_t ch;
        char sent;
    } cases[] = {{0x7E, '~'}, {0x7F, '?'}, {0x80, '?'},    {0x81, '?'},
                 {0x9B, '?'}, {0x9F, '?'}, {0xA0, '\xA0'}, {0xFF, '\xFF'}};
    for (const auto& c : cases) {
        Frame f;
        DrawnFrame drawn;
        std::string out;
        render_frame(out, f.view(), drawn, RenderCharset::cp437);
        f.cells[0][0] = Cell{c.ch, 0x07};
        out.clear();
        render_frame(out, f.view(), drawn, RenderCharset::cp437);
        EXPECT_EQ(std::string("\x1b[1;1H\x1b[0;37;40m") + c.sent + "\x1b[1;1H\x1b[?25h", out)
            << "byte " << static_cast<int>(c.ch);
    }
}

}  // namespace
