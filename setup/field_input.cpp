// Field input.  Typed keys are shown where they go, in the colour already
// set; Backspace writes a blank over the last cell and leaves the cursor on
// it.
#include "setup/field_input.h"

#include <algorithm>

#include "platform/core/text_screen.h"
#include "setup/setup_keys.h"

namespace toolsetup {

namespace {

// Shows `key` in the field's cell number `index` (0-based).
void show_key_at(const FieldLayout& field, std::size_t index, uint8_t key) {
    screen_goto(field.input_x + static_cast<int>(index), field.input_y);
    screen_write(std::string(1, static_cast<char>(key)));
}

void blank_cell(const FieldLayout& field, std::size_t index) {
    show_key_at(field, index, ' ');
    screen_goto(field.input_x + static_cast<int>(index), field.input_y);
}

}  // namespace

void blank_field(const FieldLayout& field, int count) {
    screen_goto(field.input_x, field.input_y);
    screen_write(std::string(static_cast<std::size_t>(count), ' '));
    screen_goto(field.input_x, field.input_y);
}

// A scrolling field's cells show the last characters of the text (all of
// it while it fits) and blanks over the cells typed on before; the cursor
// stands right after the text.  `painted` counts the cells typed on so far.
void show_text_end(const FieldLayout& field, const std::string& text, std::size_t& painted) {
    const std::size_t width = static_cast<std::size_t>(field.input_width);
    const std::size_t shown = std::min(text.size(), width);
    screen_goto(field.input_x, field.input_y);
    screen_write(text.substr(text.size() - shown));
    if (painted > shown) screen_write(std::string(painted - shown, ' '));
    painted = std::max(painted, shown);
    screen_goto(field.input_x + static_cast<int>(shown), field.input_y);
}

void show_answer(const FieldLayout& field, const std::string& answer) {
    if (field.scrolls) {
        std::size_t painted = 0;
        show_text_end(field, answer, painted);
        return;
    }
    for (std::size_t i = 0; i < answer.size(); ++i)
        show_key_at(field, i, static_cast<uint8_t>(answer[i]));
    screen_goto(field.input_x + static_cast<int>(answer.size()), field.input_y);
}

std::string read_text_field(const FieldLayout& field, const std::string& initial) {
    std::string text = initial.substr(0, static_cast<std::size_t>(field.limit));
    std::size_t painted = 0;
    if (!text.empty()) {
        show_answer(field, text);
        painted = std::min(text.size(), static_cast<std::size_t>(field.input_width));
    }
    for (;;) {
        const uint8_t key = read_setup_key();
        if (key == kEnter) return text;
        if (key == kBackspace) {
            if (text.empty()) continue;
            text.pop_back();
            if (field.scrolls)
                show_text_end(field, text, painted);
            else
                blank_cell(field, text.size());
        } else if (text.size() < static_cast<std::size_t>(field.limit)) {
            text += static_cast<char>(key);
            if (field.scrolls)
                show_text_end(field, text, painted);
            else
                show_key_at(field, text.size() - 1, key);
        }
    }
}

std::string read_one_key_field(const FieldLayout& field, const std::string& initial) {
    blank_field(field, 2);
    std::string taken;
    if (initial.size() == 1 && field.keys.find(initial[0]) != std::string::npos) {
        show_key_at(field, 0, static_cast<uint8_t>(initial[0]));
        taken = initial;
    }
    for (;;) {
        const uint8_t key = read_setup_key();
        if (key == kEnter) {
            if (!taken.empty()) return taken;
        } else if (key == kBackspace) {
            taken.clear();
            blank_cell(field, 0);
        } else if (taken.empty() && field.keys.find(static_cast<char>(key)) != std::string::npos) {
            show_key_at(field, 0, key);
            taken = static_cast<char>(key);
        }
    }
}

}  // namespace toolsetup
