// Painting on the setup screen: text at a place in a colour, and runs of one
// glyph.  Everything here writes to the text screen only; the console draws
// it when the program next waits for a key.
#pragma once

#include <string>
#include <string_view>

namespace toolsetup {

// Writes CP437 `text` at absolute column `x`, row `y` in `fore` on `back`.
void paint(int x, int y, std::string_view text, int fore, int back);

// `count` copies of one CP437 glyph.
std::string repeat_glyph(std::string_view glyph, int count);

// Sets the output colour to `fore` on `back` without moving the cursor.
void set_colour(int fore, int back);

}  // namespace toolsetup
