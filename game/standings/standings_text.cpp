// Shared pieces of the standings screens.
#include "game/standings/standings_text.h"

#include "door/terminal/keys.h"
#include "door/terminal/terminal.h"

// Draws the row 23 prompts of a paged listing, reads the answer and works out where right-aligned
// scores start. more_wanted runs the exchange in order: prompt, blocking key loop, then clearing.
void print_more_prompt(int more_fore) {
    door_goto(35, 23);
    put("More ", more_fore);
    put("[", colour::light_grey);
    put("Y/N", colour::white);
    put("]", colour::light_grey);
    put(" ?", colour::white);
}

bool read_more_answer() {
    for (;;) {
        const uint8_t k = door_read_key();
        if (k == 'Y' || k == 'y' || k == key::kEnter) return true;
        if (k == 'N' || k == 'n') return false;
    }
}

bool more_wanted(int more_fore, const ListedRows& listed) {
    print_more_prompt(more_fore);
    // A no returns before any clearing, so the last page and the prompt stay on the screen.
    if (!read_more_answer()) return false;
    if (listed.prompt_row) clear_from(35, 23);
    for (int row = listed.first_row; row < listed.first_row + listed.rows; ++row)
        clear_from(listed.column, row);
    return true;
}

void print_press_any_key_stars() {
    door_goto(32, 23);
    put("*", colour::light_red);
    put(" Press Any Key ", colour::white);
    put("*", colour::light_red);
}

int right_aligned_column(std::string_view score_text, int end_column) {
    // The + 1 counts the end column itself: "1234" ending in column 65 starts at 65 - 4 + 1 = 62.
    return end_column - static_cast<int>(score_text.size()) + 1;
}
