// The caller's screen, rebuilt from the bytes the door sent by libvterm, an
// independent terminal emulator, so tests see what a caller would see.
#pragma once

#include <functional>
#include <string>

#include "tests/support/test_machine.h"

struct VTerm;

class CallerScreen {
  public:
    CallerScreen(int columns = 80, int rows = 25);
    ~CallerScreen();
    CallerScreen(const CallerScreen&) = delete;
    CallerScreen& operator=(const CallerScreen&) = delete;

    // Feeds CP437 bytes as the caller's terminal receives them.
    void feed(const std::string& cp437_bytes);
    // The cell at (x, y), 1-based: its CP437 character and PC colours.
    CellView cell(int x, int y) const;
    std::string row_utf8(int y) const;
    int cursor_x() const;
    int cursor_y() const;

  private:
    VTerm* vt_;
};

// A local cell by 1-based column and row: TestMachine::cell, or the text
// screen's cell turned into a CellView.
using CellAt = std::function<CellView(int x, int y)>;

// Checks that the caller's rows 1-24, rebuilt from `sent`, show what the
// local screen shows: the character and the background of every cell, and
// the foreground and the blink of every cell that is not blank (a blank
// shows no foreground).  The suit glyphs, CP437 bytes 3-6, are control bytes to
// an ANSI emulator though a BBS terminal draws them: they are fed, and
// compared, as stand-in glyphs (Φ Θ Ω δ) that the door's screens never use.
void expect_caller_sees_local(const CellAt& local, const std::string& sent);
// The same for the machine's local screen and every byte it sent.
void expect_caller_sees_local(const TestMachine& m);

// Checks that a caller's screen fed by the test itself shows the machine's
// rows 1-24 in full (characters, colours and blink), with no stand-ins.
void expect_caller_matches_local(const TestMachine& m, const CallerScreen& caller);
