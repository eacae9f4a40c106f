// The game's screen pieces over the door_* terminal operations.
#include "game/screen/screen.h"

#include "door/terminal/terminal.h"
#include "game/game_session.h"
#include "platform/os/wait.h"

int shade(int in_colour, int plain) {
    return game_run.color_display ? in_colour : plain;
}

void put(std::string_view text, int fore, int back) {
    door_set_color(fore, back);
    door_print(text);
}

void put_at(int x, int y, std::string_view text, int fore, int back) {
    door_goto(x, y);
    put(text, fore, back);
}

void print_at(int x, int y, std::string_view text) {
    door_goto(x, y);
    door_print(text);
}

std::string repeat(std::string_view glyph, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += glyph;
    return out;
}

void key_choice(int x, int y, std::string_view key, std::string_view rest) {
    put_at(x, y, "[", colour::light_grey);
    put(key, colour::white);
    put("]", colour::light_grey);
    put(rest, shade(colour::yellow, colour::white));
}

void clear_from(int column, int row) {
    door_goto(column, row);
    door_clear_eol();
}

bool read_yes_no() {
    for (;;) {
        const uint8_t key = door_read_key();
        if (key == 'Y' || key == 'y') return true;
        if (key == 'N' || key == 'n') return false;
    }
}

void pause_message() {
    // t is the time the message has been up: three one-second waits, cut
    // short after the first second in which a key arrives.
    int t = 0;
    do {
        t += 1000;
        wait_delay(1000);
        if (door_key_waiting()) {
            door_read_key();
            t = 3000;
        }
    } while (t != 3000);
}
