// The sysop's chat with the caller (F2), on rows 19-24 of both screens
// through the terminal operations: the sysop types in light cyan, the caller
// in yellow, lines wrap at a word before column 76, and the six rows are used
// as two halves in turn so that the game's screen above them never scrolls.
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/keys.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/cp437.h"
#include "platform/watch_server.h"

namespace {

constexpr std::string_view kPrompt = "»"_cp;
constexpr int kLastColumn = 75;  // a cursor beyond this starts a new row
constexpr uint8_t kSysopColour = 11;
constexpr uint8_t kCallerColour = 14;

struct ChatState {
    bool remote = false;  // the side whose colour is set
    int wrap_column = 0;  // the column after the last space of the row, 0 none
    std::string word;     // what was typed since that space
};

void clear_rows(int first, int last) {
    for (int row = first; row <= last; ++row) {
        door_goto(1, row);
        door_clear_eol();
    }
}

// Rows 19-21 and 22-24 are the two halves: leaving row 24 empties the top
// half and starts again on row 19; reaching row 22 empties the bottom half.
void turn_over(bool with_new_line) {
    if (local_where_y() == 24) {
        clear_rows(19, 21);
        door_goto(1, 19);
        door_print(kPrompt);
    } else if (with_new_line) {
        door_print_line("");
    }
    if (local_where_y() == 22) {
        clear_rows(22, 24);
        door_goto(1, 22);
    }
}

void open_chat_area() {
    door_goto(1, 19);
    door_set_color_pair(0, 6);
    door_print(" The SYSOP wants to chat with you.       [ESC] to exit.");
    door_clear_eol();
    door_set_color_pair(7, 0);
    clear_rows(20, 24);
    door_goto(1, 20);
    door_print(kPrompt);
    door_set_foreground(kSysopColour);
}

// Each side types in its own colour.
void follow_source(ChatState& chat) {
    if (door_session.last_key_remote == chat.remote) return;
    chat.remote = door_session.last_key_remote;
    door_set_foreground(chat.remote ? kCallerColour : kSysopColour);
}

void new_row_after_enter(ChatState& chat) {
    if (local_where_y() == 24) {
        turn_over(false);
    } else {
        door_print("\n");
        if (local_where_y() == 22) turn_over(false);
        door_print(kPrompt);
    }
    chat.wrap_column = 0;
    chat.word.clear();
}

// The row is full: the word being typed moves to the next row when the row
// has a space in it, otherwise the row simply breaks.  The moved word starts
// a row without a space, so the wrap column starts again from 0 there; the
// word is kept, as typing goes on with it.
void wrap_row(ChatState& chat) {
    if (chat.wrap_column == 0) {
        turn_over(true);
        return;
    }
    for (int n = local_where_x() - chat.wrap_column; n > 0; --n) door_print("\b \b");
    turn_over(true);
    door_print(chat.word);
    chat.wrap_column = 0;
}

void take_key(ChatState& chat, uint8_t key) {
    const char c = static_cast<char>(key);
    door_print(std::string_view(&c, 1));
    if (key == key::kBackspace) {
        door_print(" \b");
        if (!chat.word.empty()) chat.word.pop_back();
    } else if (key == key::kEnter) {
        new_row_after_enter(chat);
    } else if (key == ' ') {
        chat.wrap_column = local_where_x();
        chat.word.clear();
    } else {
        chat.word += c;
    }
    if (local_where_x() > kLastColumn) wrap_row(chat);
}

}  // namespace

void door_chat() {
    const WatchActivity activity("chat with the sysop");
    open_chat_area();
    ChatState chat;
    uint8_t key;
    do {
        key = door_read_key();
        follow_source(chat);
        take_key(chat, key);
    } while (key != key::kEscape);
    door_set_color_pair(7, 0);
    clear_rows(19, 24);
}
