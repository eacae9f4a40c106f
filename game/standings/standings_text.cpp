// Shared pieces of the standings screens.
#include "game/standings/standings_text.h"

#include "door/terminal/keys.h"
#include "door/terminal/terminal.h"

std::string repeat_char(char byte, int count) {
    return std::string(static_cast<std::size_t>(count > 0 ? count : 0), byte);
}

void print_in(int fore, std::string_view text) {
    door_set_color(fore, 0);
    door_print(text);
}

void print_more_prompt(int more_fore) {
    door_goto(35, 23);
    print_in(more_fore, "More ");
    print_in(7, "[");
    print_in(15, "Y/N");
    print_in(7, "]");
    print_in(15, " ?");
}

bool read_more_answer() {
    for (;;) {
        const uint8_t k = door_read_key();
        if (k == 'Y' || k == 'y' || k == key::kEnter) return true;
        if (k == 'N' || k == 'n') return false;
    }
}

void print_press_any_key_stars() {
    door_goto(32, 23);
    print_in(12, "*");
    print_in(15, " Press Any Key ");
    print_in(12, "*");
}

int right_aligned_column(std::string_view score_text, int end_column) {
    return end_column - static_cast<int>(score_text.size()) + 1;
}
