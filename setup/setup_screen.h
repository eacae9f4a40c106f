// The setup screen drawn at the start of every pass: title, the red frame
// with its shadow, the labels and the empty input cells.
#pragma once

namespace toolsetup {

void draw_setup_screen();

}  // namespace toolsetup
