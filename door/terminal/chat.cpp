// The sysop's chat with the caller (F2), on rows 19-24 of both screens
// through the terminal operations: the sysop types in light cyan, the caller
// in yellow, lines wrap at a word before column 76, and the six rows are used
// as two halves in turn so that the game's screen above them never scrolls.
#include <array>
#include <string>
#include <string_view>

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/keys.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "platform/core/cp437.h"
#include "platform/core/text_screen.h"
#include "platform/watch_socket/watch_server.h"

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

// What the chat's rows held before it, and where the screen's writing
// stood: the chat gives them back when it ends, on whatever screen it came.
constexpr int kFirstChatRow = 19;
constexpr int kLastChatRow = 24;

struct ScreenUnderChat {
    std::array<std::array<Cell, kScreenColumns>, kLastChatRow - kFirstChatRow + 1> rows;
    int x = 1, y = 1;
    uint8_t fore = 7, back = 0;
};

ScreenUnderChat keep_screen_under_chat() {
    ScreenUnderChat kept;
    for (int y = kFirstChatRow; y <= kLastChatRow; ++y)
        for (int x = 1; x <= kScreenColumns; ++x)
            kept.rows[y - kFirstChatRow][x - 1] = screen_cell(x, y);
    kept.x = local_where_x();
    kept.y = local_where_y();
    kept.fore = door_terminal.cur_fore;
    kept.back = door_terminal.cur_back;
    return kept;
}

int fore_of(const Cell& c) {
    return (c.attr & 0x0F) + ((c.attr & 0x80) ? 16 : 0);
}
int back_of(const Cell& c) {
    return (c.attr >> 4) & 7;
}
// The bottom right cell: written in the whole screen's window, since
// writing it in the game's window would scroll that window.
void repaint_corner(const Cell& c) {
    door_set_color_pair(fore_of(c), back_of(c));
    door_goto(kScreenColumns, kLastChatRow);
    const char ch = static_cast<char>(c.ch);
    door_send_remote(std::string_view(&ch, 1));
    local_window_whole();
    local_goto(kScreenColumns, kLastChatRow);
    local_write(std::string_view(&ch, 1));
    local_window_game();
}

// Repaints a row from its cells, in runs of one colour, up to its last
// cell that the clearing left as it was.
void repaint_row(const std::array<Cell, kScreenColumns>& row, int y, uint8_t cleared) {
    const auto as_cleared = [cleared](const Cell& c) { return c.ch == ' ' && c.attr == cleared; };
    int last = kScreenColumns;
    while (last > 0 && as_cleared(row[last - 1])) --last;
    if (last == 0) return;
    const bool corner = y == kLastChatRow && last == kScreenColumns;
    if (corner) --last;
    door_goto(1, y);
    std::string run;
    for (int x = 0; x < last; ++x) {
        const Cell& c = row[x];
        if (fore_of(c) != door_terminal.cur_fore || back_of(c) != door_terminal.cur_back) {
            door_print(run);
            run.clear();
            door_set_color_pair(fore_of(c), back_of(c));
        }
        run += static_cast<char>(c.ch);
    }
    door_print(run);
    if (corner) repaint_corner(row[kScreenColumns - 1]);
}

// With the sysop's screen off the cells are the notice's, not the game's:
// nothing of the game can be given back there.
void give_back_screen(const ScreenUnderChat& kept) {
    const uint8_t cleared = screen_attr();
    if (!door_session.local_screen_off)
        for (int y = kFirstChatRow; y <= kLastChatRow; ++y)
            repaint_row(kept.rows[y - kFirstChatRow], y, cleared);
    door_set_color_pair(kept.fore, kept.back);
    door_goto(kept.x, kept.y);
}

}  // namespace

void door_chat() {
    const WatchActivity activity("chat with the sysop");
    const ScreenUnderChat kept = keep_screen_under_chat();
    open_chat_area();
    ChatState chat;
    uint8_t key;
    do {
        key = door_read_key();
        follow_source(chat);
        take_key(chat, key);
    } while (key != key::kEscape);
    door_set_color_pair(7, 0);
    clear_rows(kFirstChatRow, kLastChatRow);
    give_back_screen(kept);
}
