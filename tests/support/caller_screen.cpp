/*
 * Replays CP437 output through a libvterm terminal and compares the resulting cells with a local
 * screen. feed() turns the bytes into UTF-8 for the emulator, and cell() turns glyphs and ANSI
 * colours back into CP437 and PC colours, so both sides are compared in the same terms. Terminal
 * state builds up from one feed() to the next, so bytes must go in in the order they were sent.
 */
#include "tests/support/caller_screen.h"

#include <gtest/gtest.h>

#include "platform/core/cp437.h"

#ifdef TOOLSHAC_HAVE_VTERM
extern "C" {
#include <vterm.h>
}

CallerScreen::CallerScreen(int columns, int rows) : vt_(vterm_new(rows, columns)) {
    vterm_set_utf8(vt_, 1);
    VTermScreen* screen = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen, 1);
}

CallerScreen::~CallerScreen() {
    vterm_free(vt_);
}

void CallerScreen::feed(const std::string& bytes) {
    // Printable CP437 goes to the emulator as its UTF-8 glyph; control bytes
    // (ESC, CR, LF, BS) stay as they are.
    std::string utf8;
    for (char c : bytes) {
        // Where char is signed, bytes from 128 up are negative and would pass for control bytes
        // without this cast.
        const auto b = static_cast<uint8_t>(c);
        if (b < 32 || b == 127)
            utf8 += c;
        else
            cp437::append_utf8(utf8, b);
    }
    vterm_input_write(vt_, utf8.data(), utf8.size());
}

namespace {
// ANSI colour index back to the PC palette.
int pc_colour(int ansi) {
    // The two orders swap the red and blue bits: ANSI 1 (red) gives 4 and ANSI 4 (blue) gives 1.
    // The mask folds bright 8-15 onto 0-7, so cell() adds the 8 back for the foreground.
    static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kPc[ansi & 7];
}
}  // namespace

CellView CallerScreen::cell(int x, int y) const {
    VTermScreen* screen = vterm_obtain_screen(vt_);
    VTermScreenCell c{};
    vterm_screen_get_cell(screen, VTermPos{y - 1, x - 1}, &c);
    uint8_t ch = ' ';
    // A cell with nothing written in it has code point 0 and reads as a space; a glyph outside
    // CP437 reads as '?'.
    if (c.chars[0] != 0) {
        const int b = cp437::from_code_point(c.chars[0]);
        ch = b < 0 ? '?' : static_cast<uint8_t>(b);
    }
    int fore = 7, back = 0;
    if (VTERM_COLOR_IS_INDEXED(&c.fg))
        fore = pc_colour(c.fg.indexed.idx) + (c.fg.indexed.idx >= 8 ? 8 : 0);
    if (VTERM_COLOR_IS_DEFAULT_FG(&c.fg)) fore = 7;
    if (VTERM_COLOR_IS_INDEXED(&c.bg)) back = pc_colour(c.bg.indexed.idx);
    if (VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) back = 0;
    // Bold means bright on a PC screen: ANSI 1 with bold gives 4 + 8 = 12. The test keeps an
    // already bright colour from being raised twice.
    if (c.attrs.bold && fore < 8) fore += 8;
    return {ch, fore, back, c.attrs.blink != 0};
}

int CallerScreen::cursor_x() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p.col + 1;
}

int CallerScreen::cursor_y() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
    return p.row + 1;
}

#else
CallerScreen::CallerScreen(int, int) : vt_(nullptr) {}
CallerScreen::~CallerScreen() {}
void CallerScreen::feed(const std::string&) {
    // A non-fatal failure: the test runs on against the blank cells below, but cannot pass.
    ADD_FAILURE() << "built without libvterm";
}
CellView CallerScreen::cell(int, int) const {
    return {' ', 7, 0, false};
}
int CallerScreen::cursor_x() const {
    return 1;
}
int CallerScreen::cursor_y() const {
    return 1;
}
#endif

std::string CallerScreen::row_utf8(int y) const {
    std::string bytes;
    for (int x = 1; x <= 80; ++x) bytes += static_cast<char>(cell(x, y).ch);
    return cp437::to_utf8(bytes, false);
}

namespace {

// The suit glyphs' stand-ins, CP437 0xE8-0xEB.
uint8_t stand_in(uint8_t ch) {
    return ch >= 3 && ch <= 6 ? static_cast<uint8_t>(0xE8 + (ch - 3)) : ch;
}

std::string local_row_utf8(const CellAt& local, int y) {
    std::string bytes;
    for (int x = 1; x <= 80; ++x) bytes += static_cast<char>(local(x, y).ch);
    return cp437::to_utf8(bytes, false);
}

// The first mismatch returns from this function, so one wrong cell gives one report; the calling
// test itself goes on.
void expect_caller_shows(const CellAt& local, const CallerScreen& caller, bool suits_as_stand_ins) {
    for (int y = 1; y <= 24; ++y) {
        for (int x = 1; x <= 80; ++x) {
            const CellView l = local(x, y);
            const CellView r = caller.cell(x, y);
            const uint8_t want = suits_as_stand_ins ? stand_in(l.ch) : l.ch;
            ASSERT_EQ(want, r.ch) << "character at (" << x << ", " << y
                                  << ")\nlocal:  " << local_row_utf8(local, y)
                                  << "\ncaller: " << caller.row_utf8(y);
            if (l.ch == ' ') {
                ASSERT_EQ(l.back, r.back) << "background of blank at (" << x << ", " << y << ")";
                continue;
            }
            ASSERT_EQ(l.fore, r.fore)
                << "foreground at (" << x << ", " << y << ")\nlocal: " << local_row_utf8(local, y);
            ASSERT_EQ(l.back, r.back)
                << "background at (" << x << ", " << y << ")\nlocal: " << local_row_utf8(local, y);
            ASSERT_EQ(l.blink, r.blink) << "blink at (" << x << ", " << y << ")";
        }
    }
}

}  // namespace

void expect_caller_sees_local(const CellAt& local, const std::string& sent) {
    std::string shown = sent;
    // One byte replaces one byte, so columns stay aligned, and the digits and letters of escape
    // sequences are untouched.
    for (char& c : shown) c = static_cast<char>(stand_in(static_cast<uint8_t>(c)));
    CallerScreen caller;
    caller.feed(shown);
    expect_caller_shows(local, caller, true);
}

void expect_caller_sees_local(const TestMachine& m) {
    expect_caller_sees_local([&m](int x, int y) { return m.cell(x, y); }, m.sent());
}

void expect_caller_matches_local(const TestMachine& m, const CallerScreen& caller) {
    expect_caller_shows([&m](int x, int y) { return m.cell(x, y); }, caller, false);
}
