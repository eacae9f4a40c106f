// Painting helpers of the setup screen.
#include "setup/screen_paint.h"

#include "platform/core/text_screen.h"

namespace toolsetup {

// Text is painted by moving the cursor, setting the colour and then writing, because a write uses
// the current position and colour; the colour stays set afterwards.
void set_colour(int fore, int back) {
    screen_set_foreground(fore);
    screen_set_background(back);
}

void paint(int x, int y, std::string_view text, int fore, int back) {
    screen_goto(x, y);
    set_colour(fore, back);
    screen_write(text);
}

std::string repeat_glyph(std::string_view glyph, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += glyph;
    return out;
}

}  // namespace toolsetup
