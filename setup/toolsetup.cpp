// The setup program's main flow: draw the screen, take every field in
// order, ask for confirmation (N starts over from empty fields), write the
// file and leave a clear screen.
#include "setup/toolsetup.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/program_run.h"
#include "platform/pc/files.h"
#include "setup/config_reader.h"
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

// What goes to standard output and standard error once the terminal is
// back on its main screen.
std::string output_after_exit;
std::string errors_after_exit;

// Help, cursor on the first input cell, typed keys in light grey on black.
void prepare_field(FieldId field) {
    show_field_help(field);
    const FieldLayout& f = field_layout(field);
    screen_goto(f.input_x, f.input_y);
    set_colour(kLightGrey, kBlack);
}

std::string take_field(FieldId field, const std::string& initial) {
    prepare_field(field);
    const FieldLayout& f = field_layout(field);
    return is_one_key_field(field) ? read_one_key_field(f, initial) : read_text_field(f, initial);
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
// The first try starts from `initial`; later ones from empty.
std::string take_status_colour(FieldId field, int highest, std::string initial) {
    std::string answer = initial;
    do {
        prepare_field(field);
        blank_field(field_layout(field), std::max<int>(2, static_cast<int>(answer.size())));
        answer = read_text_field(field_layout(field), initial);
        initial.clear();
    } while (!is_whole_number_up_to(answer, highest));
    return answer;
}

// Every field, each starting from its `initial` answer (all empty when
// there was no file).
SetupAnswers take_all_fields(const SetupAnswers& initial) {
    SetupAnswers answers;
    for (std::size_t i = 0; i <= static_cast<std::size_t>(FieldId::status_line); ++i) {
        const auto field = static_cast<FieldId>(i);
        answers[field] = take_field(field, initial[field]);
    }
    const std::string& status = answers[FieldId::status_line];
    if (status == "Y" || status == "y") {
        answers[FieldId::status_fore] =
            take_status_colour(FieldId::status_fore, 15, initial[FieldId::status_fore]);
        answers[FieldId::status_back] =
            take_status_colour(FieldId::status_back, 7, initial[FieldId::status_back]);
    }
    return answers;
}

// The old file's answers in their cells, as typed answers look (light grey
// on black), so the sysop sees the whole file before the first field.
void show_all_answers(const SetupAnswers& answers) {
    set_colour(kLightGrey, kBlack);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<FieldId>(i);
        if (!answers[field].empty()) show_answer(field_layout(field), answers[field]);
    }
}

// The door stops at a BBS type it does not know ("Invalid parameter"): the
// sysop hears of it now.
void warn_about_bbs_type(const std::string& typed) {
    const std::string value = config_upper(typed.substr(0, typed.find(' ')));
    const std::string known = std::string(" ") + kKnownBbsTypes + " ";
    if (!value.empty() && known.find(" " + value + " ") != std::string::npos) return;
    errors_after_exit += "toolsetup: warning: the door does not know the BBS type \"" + typed +
                         "\" and will stop with \"Invalid parameter\"; known: " + kKnownBbsTypes +
                         "\n";
}

// Nothing typed is lost: the lines go to standard output, to be saved by
// hand.
int report_failed_write(const std::string& path, int error, const std::string& reason,
                        const std::string& text) {
    (void)take_notes_after_exit();  // the run-time error's line: said better below
    errors_after_exit += "toolsetup: cannot write " + full_path(path) + ": " +
                         (reason.empty() ? runtime_error_meaning(error) : reason) +
                         "; the lines it would have held follow on standard output\n";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        output_after_exit += text.substr(at, end - at) + "\n";
        at = end + 2;
    }
    return error != 0 ? error : kAccessDenied;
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
    output_after_exit.clear();
    errors_after_exit.clear();
    const ExistingConfig old = read_existing_config();
    SetupAnswers answers;
    do {
        draw_setup_screen();
        if (old.found) show_all_answers(old.answers);
        answers = take_all_fields(old.answers);
    } while (!confirmed());
    const std::string path = old.found ? old.path : kConfigFileName;
    const std::string text = config_text(answers, old.kept);
    int error = 0;
    std::string reason;
    const bool written = write_config_file(path, text, error, reason);
    set_colour(kLightGrey, kBlack);
    screen_clear();
    if (!written) return report_failed_write(path, error, reason, text);
    output_after_exit += "toolsetup: wrote " + full_path(path) + "\n";
    warn_about_bbs_type(answers[FieldId::bbs_type]);
    return 0;
}

constexpr const char kUsage[] =
    "toolsetup: the setup program of Tool-Shack Solitaire 1.2.\n"
    "\n"
    "Usage: toolsetup\n"
    "       toolsetup --help | -h | --version\n"
    "\n"
    "Shows one screen of fields on the terminal and, once the answers are\n"
    "confirmed with Y, writes TOOLSHAC.CFG in the current directory.  Over an\n"
    "existing TOOLSHAC.CFG (any case of the name) every field starts with\n"
    "the file's value: Enter keeps it, Backspace edits it; the file's lines\n"
    "that no field writes (COMDEVICE, BBSNAME, comments) are kept at its\n"
    "end.  N starts again.  Text fields end with Enter; the one-key fields\n"
    "(hands, make-up days and the Y/N answers) take one key of their set and\n"
    "also wait for Enter.  Ctrl-C leaves without writing anything.\n"
    "Needs a terminal; prints the file's full path once written.\n"
    "\n"
    "More: man toolsetup, man Toolshac, and the sysop's guide,\n"
    "/usr/share/doc/toolshac/sysop-guide.md.\n";

// A question a sysop types at the shell prompt, answered on standard output
// without opening the setup screen.  True when argument 1 was one.
bool answered_shell_option(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr) return false;
    const std::string_view arg = argv[1];
    if (arg == "--help" || arg == "-h") {
        std::fputs(kUsage, stdout);
        std::fflush(stdout);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace toolsetup

std::string toolsetup_take_output() {
    std::string out;
    out.swap(toolsetup::output_after_exit);
    return out;
}

std::string toolsetup_take_errors() {
    std::string out;
    out.swap(toolsetup::errors_after_exit);
    return out;
}

int toolsetup_main(int argc, char** argv) {
    if (toolsetup::answered_shell_option(argc, argv)) return 0;
    return run_program(toolsetup::run_setup, argc, argv);
}
