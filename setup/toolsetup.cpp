// The setup program's main flow: draw the screen, take every field in
// order, ask for confirmation (N starts over from empty fields), write the
// file and leave a clear screen.
#include "setup/toolsetup.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/program_end.h"
#include "platform/text_screen.h"
#include "setup/config_writer.h"
#include "setup/field_input.h"
#include "setup/field_table.h"
#include "setup/help_box.h"
#include "setup/screen_paint.h"
#include "setup/setup_keys.h"
#include "setup/setup_screen.h"

namespace toolsetup {
namespace {

constexpr int kBlack = 0, kLightGrey = 7;

// Help, cursor on the first input cell, typed keys in light grey on black.
void prepare_field(FieldId field) {
    show_field_help(field);
    const FieldLayout& f = field_layout(field);
    screen_goto(f.input_x, f.input_y);
    set_colour(kLightGrey, kBlack);
}

std::string take_field(FieldId field) {
    prepare_field(field);
    const FieldLayout& f = field_layout(field);
    return is_one_key_field(field) ? read_one_key_field(f) : read_text_field(f);
}

bool is_whole_number_up_to(const std::string& text, int highest) {
    if (text.empty()) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= highest;
}

// Asked again until the answer is a colour in range.  Each try blanks the
// cells the last answer used (a three-character answer runs one cell past
// the two input cells).
std::string take_status_colour(FieldId field, int highest) {
    std::string answer;
    do {
        prepare_field(field);
        blank_field(field_layout(field), std::max<int>(2, static_cast<int>(answer.size())));
        answer = read_text_field(field_layout(field));
    } while (!is_whole_number_up_to(answer, highest));
    return answer;
}

SetupAnswers take_all_fields() {
    SetupAnswers answers;
    for (std::size_t i = 0; i <= static_cast<std::size_t>(FieldId::status_line); ++i) {
        const auto field = static_cast<FieldId>(i);
        answers[field] = take_field(field);
    }
    const std::string& status = answers[FieldId::status_line];
    if (status == "Y" || status == "y") {
        answers[FieldId::status_fore] = take_status_colour(FieldId::status_fore, 15);
        answers[FieldId::status_back] = take_status_colour(FieldId::status_back, 7);
    }
    return answers;
}

// Keys are not shown; only Y, y, N and n answer.
bool confirmed() {
    show_confirmation_help();
    for (;;) {
        const uint8_t key = read_setup_key();
        if (key == 'Y' || key == 'y') return true;
        if (key == 'N' || key == 'n') return false;
    }
}

int run_setup(int, char**) {
    SetupAnswers answers;
    do {
        draw_setup_screen();
        answers = take_all_fields();
    } while (!confirmed());
    write_config_file(answers);
    set_colour(kLightGrey, kBlack);
    screen_clear();
    return 0;
}

constexpr const char kUsage[] =
    "toolsetup: the setup program of Tool-Shack Solitaire 1.2.\n"
    "\n"
    "Usage: toolsetup\n"
    "       toolsetup --help\n"
    "\n"
    "Shows one screen of fields on the terminal and, once the answers are\n"
    "confirmed with Y, writes TOOLSHAC.CFG in the current directory (an\n"
    "existing file is replaced; N starts again from empty fields).  Text\n"
    "fields end with Enter; the one-key fields (hands, make-up days and the\n"
    "Y/N answers) take one key of their set and also wait for Enter.\n"
    "Ctrl-C leaves without writing anything.\n"
    "\n"
    "More: man toolsetup, man Toolshac, and the sysop's guide,\n"
    "/usr/share/doc/toolshac/sysop-guide.md.\n";

// A question a sysop types at the shell prompt, answered on standard output
// without opening the setup screen.  True when argument 1 was one.
bool answered_shell_option(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr) return false;
    const std::string_view arg = argv[1];
    if (arg == "--help") {
        std::fputs(kUsage, stdout);
        std::fflush(stdout);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace toolsetup

int toolsetup_main(int argc, char** argv) {
    if (toolsetup::answered_shell_option(argc, argv)) return 0;
    return run_program(toolsetup::run_setup, argc, argv);
}
