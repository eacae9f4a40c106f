// The caller's screen, rebuilt from the bytes the door sent by libvterm, an
// independent terminal emulator, so tests see what a caller would see.
#pragma once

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

// Checks that the caller's rows 1-24 show the same characters and colours as
// the local screen of the machine.
void expect_caller_matches_local(const TestMachine& m, const CallerScreen& caller);
