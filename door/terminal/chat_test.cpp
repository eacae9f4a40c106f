// The sysop's chat: colours by side, word wrap, the two-half turn-over of
// rows 19-24, on the local screen and on the caller's screen as libvterm
// rebuilds it from the bytes sent.
#include <gtest/gtest.h>

#include <string>

#include "door/door_session.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/call_guard_test_fixture.h"
#include "door/terminal/terminal.h"
#include "platform/core/text_screen.h"
#include "tests/support/caller_screen.h"

namespace {

class ChatTest : public CallGuardTest {
  protected:
    void SetUp() override {
        CallGuardTest::SetUp();
        // Something of the game above the chat rows, which must not move.
        door_goto(1, 1);
        door_print("top of the game");
        door_goto(1, 18);
        door_print("row 18 of the game");
    }

    // Presses F2 while the game waits for a key; the chat then runs on the
    // steps given.  Returns the key the game got, or kStillWaiting when the
    // chat still waits at the end of the steps.
    int chat() {
        push_local(f_key(2));
        int key = -1;
        const int code = ends_with([&key] { key = door_read_key(); });
        caller_.feed(sent());
        return code == -1 ? key : code;
    }

    // Rows first..last look the same on both screens, cell by cell.
    void expect_screens_match(int first, int last) {
        for (int y = first; y <= last; ++y) {
            for (int x = 1; x <= 80; ++x) {
                const Cell& l = screen_cell(x, y);
                const CellView r = caller_.cell(x, y);
                const std::string rows =
                    "\nlocal:  " + cp437::to_utf8(screen_text(1, y, 80), false) +
                    "\ncaller: " + caller_.row_utf8(y);
                ASSERT_EQ(l.ch, r.ch) << "character at (" << x << ", " << y << ")" << rows;
                ASSERT_EQ((l.attr >> 4) & 7, r.back)
                    << "background at (" << x << ", " << y << ")" << rows;
                if (l.ch != ' ') {
                    ASSERT_EQ(l.attr & 0x0F, r.fore)
                        << "foreground at (" << x << ", " << y << ")" << rows;
                }
            }
        }
    }

    // The row's text on both screens.
    void expect_row(int y, const std::string& utf8) {
        const std::string local = cp437::to_utf8(screen_text(1, y, 80), false);
        EXPECT_EQ(utf8 + std::string(80 - cp437::from_utf8(utf8).size(), ' '), local)
            << "row " << y;
        EXPECT_EQ(local, caller_.row_utf8(y)) << "caller's row " << y;
    }

    void expect_game_untouched() {
        expect_local(1, 1, "top of the game", 7, 0);
        expect_local(1, 18, "row 18 of the game", 7, 0);
    }

    CallerScreen caller_;
};

// Given the sysop and the caller typing in turn, we expect the header in
// black on brown, the prompt in grey, the sysop's keys in light cyan and the
// caller's in yellow, the same on both screens.
TEST_F(ChatTest, BothSidesTypeInTheirColours) {
    then_local("Hi");
    then_caller("Yo");
    then_local("\r");
    then_caller("ok");
    EXPECT_EQ(kStillWaiting, chat());
    expect_local(1, 19, " The SYSOP wants to chat with you.       [ESC] to exit.", 0, 6);
    expect_local(56, 19, std::string(25, ' '), -1, 6);
    expect_local(1, 20, "»", 7, 0);
    expect_local(2, 20, "Hi", 11, 0);
    expect_local(4, 20, "Yo", 14, 0);
    expect_local(1, 21, "»", 11, 0);
    expect_local(2, 21, "ok", 14, 0);
    expect_screens_match(19, 24);
    expect_game_untouched();
    EXPECT_TRUE(door_session.chat_happened);
}

struct EscapeCase {
    bool caller;  // who presses Escape
};

// Given Escape from either side, we expect rows 19-24 cleared in grey on
// black on both screens, key 3 for the game, and chat_happened left set.
TEST_F(ChatTest, EscapeEndsTheChatAndWakesTheGame) {
    for (const EscapeCase c : {EscapeCase{false}, EscapeCase{true}}) {
        door_session.chat_happened = false;
        then_caller("hello there");
        then_local("\rsysop here");
        if (c.caller)
            then_caller("\x1b");
        else
            then_local("\x1b");
        EXPECT_EQ(3, chat());
        for (int y = 19; y <= 24; ++y) expect_local(1, y, std::string(80, ' '), 7, 0);
        expect_screens_match(19, 24);
        expect_game_untouched();
        EXPECT_TRUE(door_session.chat_happened);
        EXPECT_EQ(7, door_terminal.cur_fore);
        EXPECT_EQ(0, door_terminal.cur_back);
    }
}

std::string letters(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

// Given a 90-character line without spaces, we expect 74 characters after
// the prompt (up to column 75) and the rest on the next row from column 1.
TEST_F(ChatTest, LineWithoutSpacesBreaksAtColumn76) {
    const std::string text = letters(90);
    then_caller(text);
    EXPECT_EQ(kStillWaiting, chat());
    expect_row(20, "»" + text.substr(0, 74));
    expect_row(21, text.substr(74));
    expect_screens_match(19, 24);
}

// Given a 90-character line of words, we expect the partial word that
// reached column 76 moved whole to the next row.
TEST_F(ChatTest, LineWithSpacesMovesThePartialWord) {
    std::string text;
    for (int i = 0; i < 9; ++i) text += "abcdefgh ";
    text += "abcdefghi";
    then_caller(text);
    EXPECT_EQ(kStillWaiting, chat());
    expect_row(20, "»" + text.substr(0, 72));
    expect_row(21, "abcdefgh abcdefghi");
    expect_screens_match(19, 24);
}

// Given a backspace inside the word that is then moved, we expect the word
// as corrected on the new row.
TEST_F(ChatTest, BackspaceCorrectsTheWordThatMoves) {
    std::string words;
    for (int i = 0; i < 7; ++i) words += "abcdefgh ";  // columns 2-64
    then_local(words + "abcdefghq\bijk");              // k reaches column 75
    EXPECT_EQ(kStillWaiting, chat());
    expect_row(20, "»" + words);
    expect_row(21, "abcdefghijk");
    expect_screens_match(19, 24);
}

// Given one short word and then a word longer than a row, we expect every
// typed character on the screen exactly once and no row beyond the chat
// area (the moved word starts a row without a space).
TEST_F(ChatTest, WordLongerThanARowIsNotRepeated) {
    then_caller("hi " + std::string(80, 'x'));
    EXPECT_EQ(kStillWaiting, chat());
    expect_row(20, "»hi ");
    expect_row(21, std::string(75, 'x'));
    expect_row(22, std::string(5, 'x'));
    expect_screens_match(19, 24);
    expect_game_untouched();
}

// Given nine lines, we expect the rows used as two halves in turn: row 22
// empties 22-24, leaving row 24 empties 19-21 and starts again on row 19;
// the game's screen above never scrolls.
TEST_F(ChatTest, RowsTurnOverInTwoHalves) {
    then_local("1\r2\r3\r4\r5\r6");
    then_check([this] {
        caller_.feed(sent());
        expect_row(19, "»6");
        expect_row(20, "");
        expect_row(21, "");
        expect_row(22, "»3");
        expect_row(23, "»4");
        expect_row(24, "»5");
        expect_screens_match(19, 24);
    });
    then_local("\r7\r8\r9");
    EXPECT_EQ(kStillWaiting, chat());
    expect_row(19, "»6");
    expect_row(20, "»7");
    expect_row(21, "»8");
    expect_row(22, "»9");
    expect_row(23, "");
    expect_row(24, "");
    expect_screens_match(19, 24);
    expect_game_untouched();
}

// Given a line that fills row 24, we expect its rest on row 19 after a
// fresh prompt, with rows 20 and 21 emptied.
TEST_F(ChatTest, FullRow24ContinuesOnRow19) {
    const std::string text = letters(80);
    then_local("\r\r\r\r" + text);
    EXPECT_EQ(kStillWaiting, chat());
    expect_row(24, "»" + text.substr(0, 74));
    expect_row(19, "»" + text.substr(74));
    expect_row(20, "");
    expect_row(21, "");
    expect_screens_match(19, 24);
    expect_game_untouched();
}

// Given F2 again during the chat and after it, before the game has redrawn,
// we expect nothing; F7 still works inside the chat.
TEST_F(ChatTest, SecondF2IsIgnored) {
    then_local(f_key(2) + f_key(7) + "\x1b");
    EXPECT_EQ(3, chat());
    EXPECT_EQ(5, door_session.time_adjust);
    EXPECT_EQ(0, door_sysop_key(2));
    EXPECT_EQ("", sent());
    for (int y = 19; y <= 24; ++y) expect_local(1, y, std::string(80, ' '), 7, 0);
    door_session.chat_happened = false;  // the game has redrawn
    then_local("\x1b");
    EXPECT_EQ(3, door_sysop_key(2));
}

}  // namespace
