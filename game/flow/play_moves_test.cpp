// The moves on hand-built hands through the play loop's key dispatch: what
// each key removes, draws and rearranges, the points, the bonuses with their
// messages and pauses, the emptied hands and the won hand with its prompt,
// checked in the state and on the caller's screen.
#include <algorithm>
#include <sstream>

#include "game/cards/board.h"
#include "game/cards/hand_builder_test.h"
#include "game/cards/moves.h"
#include "game/flow/play_loop.h"
#include "game/screen/screen.h"
#include "game/standings/standings_fixture_test.h"
#include "tests/support/card_names.h"

namespace {

// The moves with a remote caller on the memory wire.  Scripted keys are
// given one step each time the door waits idle with nothing to read (also
// during the pause of a message); once the steps are used up and the door
// has waited a simulated second, the run ends with kWaitingForInput.
class MovesTest : public StandingsScreenTest {
  protected:
    // The idle hook captures nothing and reaches the fixture through me(), so me() is set before
    // the hook is installed. A key, a pause or a prompt in any later run comes back to this
    // object's on_idle.
    void SetUp() override {
        StandingsScreenTest::SetUp();
        me() = this;
        set_idle_hook([](int ms) { me()->on_idle(ms); });
        // Three hands a day is the base of the allowance the screen shows: with one free hand the
        // tests expect 4 at (66, 23), with two they expect 5.
        game_run.settings.hands_per_day = 3;
        // A new record starts both scores at 0, so a test can compare the day's and the month's
        // score directly with the points of its own moves.
        game_run.player = new_player_record("TESTER");
        day_entry(game_run.player, game_run.play_day).started = true;
        // The hand in play is a global that outlives a test. Clearing it here keeps a split, a
        // pointer row or paid bonuses of the previous test out of this one.
        game_state = GameState{};
    }
    void TearDown() override {
        // From here the hook installed in SetUp has no object to call, so a run that waits idle
        // must not be started after this line.
        me() = nullptr;
        StandingsScreenTest::TearDown();
    }

    // Sets up game_state: the rows and the stock (given in the order drawn,
    // then filled up to stock_size with cards held nowhere).
    void set_hands(const std::string& main, const std::string& split, const std::string& stock,
                   int stock_size) {
        // The tests rely on build_hands counting every card that is neither held nor in the stock
        // as played. Four cards in hand and a stock of 38 give 52 - 4 - 38 = 10 played, which is
        // how a test chooses its starting count.
        build_hands(game_state, main, split, stock, stock_size);
    }

    // Paints the hands, the pointer and the counters as the play loop keeps them.
    void paint_state() {
        // A refused key, such as "2" on 7♥ 3♣ J♠ 7♣, need not draw anything, yet the screen is
        // checked afterwards all the same. The picture before the move must therefore be there
        // already. A finished main hand and an inactive split hand are left unpainted, as the
        // later checks expect blank rows for them.
        ASSERT_EQ(0, run([] {
                      const GameState& s = game_state;
                      if (!s.main_hand_done) paint_window(s.main_hand, kMainHandTopRow);
                      if (s.split_active) {
                          paint_window(s.split_hand, kSplitHandTopRow);
                          draw_pointer(s.pointer_row);
                      }
                      show_counters(s);
                  }));
    }

    // Acts on a key as the play loop does.
    static void press(char key) { act_on_key(game_state, static_cast<unsigned char>(key)); }

    // The keys go straight to act_on_key and not through the keyboard, so the front-draw notice,
    // which belongs to the pass that reads a key, plays no part. The result tells how the run
    // ended: 0 when every key was acted on and the moves returned, kWaitingForInput when a prompt
    // was left waiting with no scripted step to answer it.
    int press_keys(const std::string& keys) {
        return run([&] {
            for (char k : keys) press(k);
        });
    }

    int32_t day_score() { return day_entry(game_run.player, game_run.play_day).score; }

    // The window of a row as it stands on the screen from (49, top_row).
    void expect_window_on_screen(const std::vector<CardCode>& row, int top_row) {
        // The window is the last four cards of the row, or the whole row when it is shorter. For
        // 2♦ 3♦ 4♦ 5♦ 9♠ it starts at 3♦ and 2♦ is hidden.
        const std::size_t n = std::min<std::size_t>(row.size(), 4);
        const std::vector<CardCode> window(row.end() - n, row.end());
        for (std::size_t i = 0; i < n; ++i) {
            // Cards stand four columns apart, at 49, 53, 57 and 61, so each one is partly covered
            // by the next.
            const int x = 49 + 4 * static_cast<int>(i);
            const FaceLines face = face_lines(window[i]);
            // A covered card shows three columns of its face; the last card lies on top and shows
            // its full five.
            const int width = i + 1 == n ? 5 : 3;
            EXPECT_EQ(face.top.substr(0, width), screen_text(x, top_row, width)) << "card " << i;
            EXPECT_EQ(face.bottom.substr(0, width), screen_text(x, top_row + 2, width))
                << "card " << i;
            // The fourth column of a covered card, 52 for the first one, holds the dividing cell.
            // The top card has no neighbour and so no divider to check.
            if (i + 1 < n) {
                EXPECT_EQ(222, screen_cell(x + 3, top_row).ch);
            }
        }
        // The top card ends at column 49 + 4n, so the row must be blank from 50 + 4n: from 66 with
        // four cards, from 62 with three. This catches the remains of a wider window when a play
        // could not be refilled from the stock.
        for (int y = top_row; y < top_row + 3; ++y)
            EXPECT_TRUE(row_blank_from(50 + 4 * static_cast<int>(n), y)) << "row " << y;
    }

    // Each number is read with one column more than its digits, and that column must be a space.
    // When a count drops from 10 to 9, this is what shows that the old second digit was erased.
    void expect_counters_on_screen() {
        const GameState& s = game_state;
        EXPECT_EQ(std::to_string(s.stock_count) + " ",
                  screen_text(64, 18, static_cast<int>(std::to_string(s.stock_count).size()) + 1));
        EXPECT_EQ(std::to_string(s.cards_played) + " ",
                  screen_text(64, 19, static_cast<int>(std::to_string(s.cards_played).size()) + 1));
        // The third counter covers both rows together: after a split that refills both windows it
        // reads 4 + 4 = 8.
        const std::string in_hand = std::to_string(s.main_hand.held + s.split_hand.held);
        EXPECT_EQ(in_hand + " ", screen_text(64, 20, static_cast<int>(in_hand.size()) + 1));
    }

    void on_idle(int ms) {
        // Simulated time passes here. The pauses are measured with clock_monotonic_ms, so without
        // this advance a timed wait would see no time go by.
        clock_advance_ms(ms);
        // A new step is held back until the keys of the last one have been read, which keeps a
        // later answer from arriving before the prompt it is meant for.
        if (!keyboard_script_empty()) return;
        if (next_step_ < steps_.size()) {
            // A step is pushed whole, so "44" puts two keys in the keyboard at once while "4"
            // followed by "4" needs two idle waits.
            keyboard_script_push(steps_[next_step_++]);
            idle_ms_ = 0;
            return;
        }
        idle_ms_ += ms;
        if (idle_ms_ >= 1000) {
            // The count is cleared before the run is ended, because a test may start another run
            // on the same fixture.
            idle_ms_ = 0;
            end_program(kWaitingForInput);
        }
    }

    // The scripted answers, in order; one entry may hold several keys. A test fills this before
    // the run that needs them.
    std::vector<std::string> steps_;
    // Index of the next step to give. It keeps its value between runs, so a test that assigns
    // steps_ again must also set this back to 0.
    std::size_t next_step_ = 0;
    int idle_ms_ = 0;

  private:
    // The function returns a reference to its static pointer, so SetUp and TearDown can assign to
    // the call itself. One pointer is enough because the tests of a program run one after another.
    static MovesTest*& me() {
        static MovesTest* fixture = nullptr;
        return fixture;
    }
};

// One move or a few keys on a hand-built state, and what must follow.
struct MoveCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // Rows are written from the bottom card to the top one. The last four form the window, and
    // cards before them are hidden but still belong to the hand.
    const char* main;
    const char* split;
    // Given apart from the split cards and written into the state after the rows are built, as are
    // the pointer row and the bonus flags.
    bool split_active;
    // 9 points at the main hand and 13 at the split hand. It is meaningful while split;
    // split_with_40_stock starts from 13 without a split to show that splitting puts it back to 9.
    int16_t pointer_row;
    const char* stock;  // the first cards drawn, in order
    // Must be at least the number of cards named in stock; the rest is filler, which a row should
    // not name in its expected hands.
    int stock_size;
    const char* keys;
    // Expected:
    const char* main_after;
    const char* split_after;
    // Stays true when the main hand empties during a split and turns false when the split hand
    // empties while the main hand still holds cards.
    bool split_active_after;
    bool main_done_after;
    // The row keeps its last value when a split ends: split_hand_emptied expects 13 here although
    // no pointer is left on the screen.
    int16_t pointer_after;
    int stock_after;
    // Also gives the expected number of cards played, at 100 points a card: 200 means two cards
    // and 400 means four.
    int32_t points;
};

// The rows fix these rules. "2" needs the window's first and last card in one suit and removes the
// two between; "4" needs them in one rank and removes all four. The stock then refills the window
// to four, so hidden cards reduce the draw: A♣ 2♥ 3♦ 9♠ 4♥ loses 3♦ 9♠, keeps three cards and
// draws one. A split needs the middle two in one rank and moves the top two to the split hand. The
// main hand is refilled first, so three stock cards go two to the main hand and one to the split
// hand.
const MoveCase kMoveCases[] = {
    // "2" on 5♦ 9♣ 2♦ K♦: 9♣ 2♦ leave, two stock cards refill the window.
    {.name = "two_on_diamonds",
     .main = "5♦ 9♣ 2♦ K♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "3♠ 8♥",
     .stock_size = 48,
     .keys = "2",
     .main_after = "5♦ K♦ 3♠ 8♥",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 46,
     .points = 200},
    {.name = "four_on_sevens",
     .main = "7♥ 3♣ J♠ 7♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "2♠ 4♠ 6♠ 8♠",
     .stock_size = 48,
     .keys = "4",
     .main_after = "2♠ 4♠ 6♠ 8♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 44,
     .points = 400},
    {.name = "two_on_sevens_of_two_suits",
     .main = "7♥ 3♣ J♠ 7♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 48,
     .keys = "2",
     .main_after = "7♥ 3♣ J♠ 7♣",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 48,
     .points = 0},
    {.name = "four_on_two_suits",
     .main = "5♦ 9♣ 2♦ K♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 48,
     .keys = "4",
     .main_after = "5♦ 9♣ 2♦ K♦",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 48,
     .points = 0},
    // H0 hidden, window H1-H4.
    {.name = "two_with_a_hidden_card",
     .main = "A♣ 2♥ 3♦ 9♠ 4♥",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "5♠",
     .stock_size = 20,
     .keys = "2",
     .main_after = "A♣ 2♥ 4♥ 5♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 19,
     .points = 200},
    {.name = "four_with_a_hidden_card",
     .main = "A♣ 2♥ 3♦ 9♠ 2♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "5♠ 6♠ 7♠",
     .stock_size = 20,
     .keys = "4",
     .main_after = "A♣ 5♠ 6♠ 7♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 17,
     .points = 400},
    {.name = "four_with_a_hidden_card_and_two_stock",
     .main = "A♣ 2♥ 3♦ 9♠ 2♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "5♠ 6♠",
     .stock_size = 2,
     .keys = "4",
     .main_after = "A♣ 5♠ 6♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 400},
    {.name = "four_with_three_stock",
     .main = "7♥ 3♣ J♠ 7♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "2♠ 4♠ 6♠",
     .stock_size = 3,
     .keys = "4",
     .main_after = "2♠ 4♠ 6♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 400},
    {.name = "four_with_two_stock",
     .main = "7♥ 3♣ J♠ 7♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "2♠ 4♠",
     .stock_size = 2,
     .keys = "4",
     .main_after = "2♠ 4♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 400},
    {.name = "four_with_one_stock",
     .main = "7♥ 3♣ J♠ 7♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "2♠",
     .stock_size = 1,
     .keys = "4",
     .main_after = "2♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 400},
    {.name = "two_with_one_stock",
     .main = "5♦ 9♣ 2♦ K♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "2♠",
     .stock_size = 1,
     .keys = "2",
     .main_after = "5♦ K♦ 2♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 200},
    {.name = "play_on_three_cards",
     .main = "7♥ 3♣ 7♣",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 0,
     .keys = "42",
     .main_after = "7♥ 3♣ 7♣",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 0},
    {.name = "draw_from_stock",
     .main = "2♦ 3♦ 4♦ 5♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "9♠",
     .stock_size = 30,
     .keys = "\r",
     .main_after = "2♦ 3♦ 4♦ 5♦ 9♠",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 29,
     .points = 0},
    {.name = "draw_from_front",
     .main = "2♦ 3♦ 4♦ 5♦ 6♦ 7♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 0,
     .keys = "\r",
     .main_after = "3♦ 4♦ 5♦ 6♦ 7♦ 2♦",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 0},
    {.name = "draw_from_front_twice_on_four",
     .main = "2♦ 3♦ 4♦ 5♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 0,
     .keys = "\r\r",
     .main_after = "4♦ 5♦ 2♦ 3♦",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 0},
    {.name = "draw_from_front_on_three",
     .main = "2♦ 3♦ 4♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 0,
     .keys = "\r",
     .main_after = "2♦ 3♦ 4♦",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 0},
    {.name = "split_with_40_stock",
     .main = "4♠ Q♥ Q♣ 9♦",
     .split = "",
     .split_active = false,
     .pointer_row = 13,
     .stock = "2♠ 3♠ 4♥ 5♥",
     .stock_size = 40,
     .keys = " ",
     .main_after = "4♠ Q♥ 2♠ 3♠",
     .split_after = "Q♣ 9♦ 4♥ 5♥",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 36,
     .points = 0},
    {.name = "split_with_3_stock",
     .main = "4♠ Q♥ Q♣ 9♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "2♠ 3♠ 4♥",
     .stock_size = 3,
     .keys = " ",
     .main_after = "4♠ Q♥ 2♠ 3♠",
     .split_after = "Q♣ 9♦ 4♥",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 0},
    {.name = "split_with_no_stock",
     .main = "K♠ A♠ 4♠ Q♥ Q♣ 9♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 0,
     .keys = " ",
     .main_after = "K♠ A♠ 4♠ Q♥",
     .split_after = "Q♣ 9♦",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 0},
    {.name = "split_without_a_pair",
     .main = "4♠ Q♥ J♣ 9♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 10,
     .keys = " ",
     .main_after = "4♠ Q♥ J♣ 9♦",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 10,
     .points = 0},
    {.name = "split_while_split",
     .main = "4♠ Q♥ Q♣ 9♦",
     .split = "2♣ 3♣",
     .split_active = true,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 10,
     .keys = " ",
     .main_after = "4♠ Q♥ Q♣ 9♦",
     .split_after = "2♣ 3♣",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 10,
     .points = 0},
    {.name = "pointer_without_split",
     .main = "2♦ 3♦ 4♦ 5♦",
     .split = "",
     .split_active = false,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 10,
     .keys = "5",
     .main_after = "2♦ 3♦ 4♦ 5♦",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 10,
     .points = 0},
    {.name = "pointer_to_split_and_back",
     .main = "2♦ 3♦ 4♦ 5♦",
     .split = "2♣ 3♣",
     .split_active = true,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 10,
     .keys = "55",
     .main_after = "2♦ 3♦ 4♦ 5♦",
     .split_after = "2♣ 3♣",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 10,
     .points = 0},
    {.name = "two_on_the_split_hand",
     .main = "2♣ 3♥ 4♥ 5♥",
     .split = "5♦ 9♣ 2♦ K♦",
     .split_active = true,
     .pointer_row = 13,
     .stock = "8♠ 9♠",
     .stock_size = 20,
     .keys = "2",
     .main_after = "2♣ 3♥ 4♥ 5♥",
     .split_after = "5♦ K♦ 8♠ 9♠",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 13,
     .stock_after = 18,
     .points = 200},
    {.name = "draw_onto_the_split_hand",
     .main = "2♣ 3♥ 4♥ 5♥",
     .split = "5♦ 9♣",
     .split_active = true,
     .pointer_row = 13,
     .stock = "8♠",
     .stock_size = 20,
     .keys = "\r",
     .main_after = "2♣ 3♥ 4♥ 5♥",
     .split_after = "5♦ 9♣ 8♠",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 13,
     .stock_after = 19,
     .points = 0},
    {.name = "no_match_while_split",
     .main = "2♣ 3♥ 4♥ 5♥",
     .split = "5♦ 9♣ 2♦ K♦",
     .split_active = true,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 20,
     .keys = "24",
     .main_after = "2♣ 3♥ 4♥ 5♥",
     .split_after = "5♦ 9♣ 2♦ K♦",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 20,
     .points = 0},
    // The main hand emptied while split: no win; the pointer moves to the
    // split hand with "5" and stays there with a second "5".
    {.name = "main_hand_emptied_while_split",
     .main = "7♥ 3♣ J♠ 7♣",
     .split = "2♣ 3♦ 4♣",
     .split_active = true,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 0,
     .keys = "4",
     .main_after = "",
     .split_after = "2♣ 3♦ 4♣",
     .split_active_after = true,
     .main_done_after = true,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 400},
    {.name = "pointer_stays_on_split_with_main_done",
     .main = "7♥ 3♣ J♠ 7♣",
     .split = "2♣ 3♦ 4♣",
     .split_active = true,
     .pointer_row = 9,
     .stock = "",
     .stock_size = 0,
     .keys = "455",
     .main_after = "",
     .split_after = "2♣ 3♦ 4♣",
     .split_active_after = true,
     .main_done_after = true,
     .pointer_after = 13,
     .stock_after = 0,
     .points = 400},
    // The split hand emptied while the main hand holds cards: back to one
    // hand, the pointer erased; a later split is allowed.
    {.name = "split_hand_emptied",
     .main = "2♣ 3♦",
     .split = "7♥ 3♣ J♠ 7♣",
     .split_active = true,
     .pointer_row = 13,
     .stock = "",
     .stock_size = 0,
     .keys = "4",
     .main_after = "2♣ 3♦",
     .split_after = "",
     .split_active_after = false,
     .main_done_after = false,
     .pointer_after = 13,
     .stock_after = 0,
     .points = 400},
    {.name = "split_again_after_split_hand_emptied",
     .main = "4♠ Q♥ Q♣ 9♦",
     .split = "7♥ 3♣ J♠ 7♣",
     .split_active = true,
     .pointer_row = 13,
     .stock = "",
     .stock_size = 0,
     .keys = "4 ",
     .main_after = "4♠ Q♥",
     .split_after = "Q♣ 9♦",
     .split_active_after = true,
     .main_done_after = false,
     .pointer_after = 9,
     .stock_after = 0,
     .points = 400},
};

// Each row of the table runs on a fresh fixture, so the rows don't depend on their order or on
// what an earlier one left behind.
class MoveTable : public MovesTest, public ::testing::WithParamInterface<MoveCase> {};

}  // namespace

// Given a hand-built state, the keys change the rows, the stock, the points
// and the screen as the rules say.
TEST_P(MoveTable, Move) {
    const MoveCase& c = GetParam();
    set_hands(c.main, c.split, c.stock, c.stock_size);
    GameState& s = game_state;
    s.split_active = c.split_active;
    s.pointer_row = c.pointer_row;
    // With every bonus marked as paid, a row's points come from its plays alone.
    // four_with_three_stock goes from 45 to 49 cards played and would otherwise pass the threshold
    // of 48, adding points and a pause.
    std::fill(std::begin(s.bonus_given), std::end(s.bonus_given), true);  // bonuses on their own
    // Read from the state because it follows from the row's sizes: five cards held and 20 in the
    // stock leave 27 played.
    const int16_t played_before = s.cards_played;
    paint_state();

    // 0 also shows that no prompt opened. The rows that empty one hand leave cards in the other,
    // so none of them is a won hand.
    ASSERT_EQ(0, press_keys(c.keys));

    // Whole rows are compared, so the hidden cards and the order count as well as the visible
    // window.
    EXPECT_EQ(cards(c.main_after), held(s.main_hand));
    EXPECT_EQ(cards(c.split_after), held(s.split_hand));
    EXPECT_EQ(c.split_active_after, s.split_active);
    EXPECT_EQ(c.main_done_after, s.main_hand_done);
    EXPECT_EQ(c.pointer_after, s.pointer_row);
    EXPECT_EQ(c.stock_after, s.stock_count);
    // The stock is drawn from its high end: stock_top is the index of the next card, one less than
    // the count, and -1 when the stock is empty.
    EXPECT_EQ(c.stock_after - 1, s.stock_top);
    EXPECT_EQ(played_before + c.points / 100, s.cards_played);
    EXPECT_EQ(c.points, day_score());
    EXPECT_EQ(c.points, game_run.player.month_score);
    // Both rows must keep their three indexes in step. Six cards give top_index 5 and first_shown
    // 2; three cards give 2 and 0, since a short row is shown from its start.
    for (const CardRow* r : {&s.main_hand, &s.split_hand}) {
        EXPECT_EQ(r->held, r->top_index + 1);
        EXPECT_EQ(r->held >= 4 ? r->top_index - 3 : 0, r->first_shown);
        // Slots past the held cards must be cleared, not just left out of the count. After a play
        // that shortens the row this finds a card left behind above the new top.
        for (int i = r->held; i < 52; ++i) EXPECT_EQ(kNoCard, r->cards[i]) << i;
    }

    // The screen: the windows, the pointer and the counters.
    if (!s.main_hand_done) {
        expect_window_on_screen(held(s.main_hand), kMainHandTopRow);
    } else {
        // The check starts at column 49 and leaves column 47 out, because the pointer may still
        // stand beside the emptied main hand, as in main_hand_emptied_while_split.
        for (int y = 8; y <= 10; ++y) EXPECT_TRUE(row_blank_from(49, y)) << y;
    }
    if (s.split_active) {
        expect_window_on_screen(held(s.split_hand), kSplitHandTopRow);
    } else {
        // Starting at column 35 takes in column 47, so this also proves that the pointer beside
        // the split hand was erased along with its cards.
        for (int y = 12; y <= 14; ++y) EXPECT_TRUE(row_blank_from(35, y)) << y;
    }
    // The pointer's visibility hangs on the split, not on pointer_row. After split_hand_emptied
    // the row is still 13, yet column 47 must be blank in both places.
    const bool pointer_on = s.split_active;
    EXPECT_EQ(pointer_on && s.pointer_row == 9 ? '>' : ' ', screen_cell(47, 9).ch);
    EXPECT_EQ(pointer_on && s.pointer_row == 13 ? '>' : ' ', screen_cell(47, 13).ch);
    expect_counters_on_screen();
    // The score is right-aligned to column 30, so three digits start at 28. The check is left out
    // at 0 points because paint_state doesn't paint the score, and a refused key has no reason to.
    if (c.points > 0) expect_text(28, 7, std::to_string(c.points), 15, 0);
    expect_caller_sees_local();
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveTable, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Given a split, the pointer line names key 5 and the pointer stands at
// (47, 9) in light grey; the counters show 36 left and 8 in hand.
TEST_F(MovesTest, SplitShowsThePointerLine) {
    // Two cards move to the split hand and each hand then takes two from the stock: 40 - 4 = 36
    // left and 4 + 4 = 8 held.
    set_hands("4♠ Q♥ Q♣ 9♦", "", "", 40);
    ASSERT_EQ(0, press_keys(" "));
    // The line is read piece by piece because each piece has its own colour; the columns follow
    // from the lengths, with "Use " filling 46 to 49 and the bracket at 50.
    expect_text(46, 22, "Use ", 14, 0);
    expect_text(50, 22, "[", 7, 0);
    expect_text(51, 22, "5", 15, 0);
    expect_text(52, 22, "]", 7, 0);
    expect_text(53, 22, " To Move Pointer", 14, 0);
    expect_text(47, 9, ">", 7, 0);
    expect_text(64, 18, "36", 15, 0);
    expect_text(64, 20, "8", 15, 0);
    expect_caller_sees_local();
}

// Given the plain version, the pointer line's words are white.
TEST_F(MovesTest, SplitPointerLinePlain) {
    // Set before the key, since the pointer line is drawn by the split itself.
    game_run.color_display = false;
    set_hands("4♠ Q♥ Q♣ 9♦", "", "", 40);
    ASSERT_EQ(0, press_keys(" "));
    expect_text(46, 22, "Use ", 15, 0);
    expect_text(53, 22, " To Move Pointer", 15, 0);
}

// ---- bonuses --------------------------------------------------------------

namespace {

struct BonusCase {
    const char* name;
    // With four cards in hand the stock is 48 less this number, so 48 is the highest value a row
    // can use.
    int played_before;
    const char* main;  // the window's first card and its top card match for the key
    char key;
    // The flags stand for the thresholds 12, 24, 36 and 48, in that order. An empty list leaves
    // all four unpaid.
    bool given_before[4];
    // The play's own 200 or 400 plus the bonus, if one is paid.
    int32_t points;  // all points of the move
    bool given_after[4];
    int free_hands;
    const char* message;  // colour message at its column, "" none
    int column;
};

// A threshold counts as reached when the play passes it, not just when it lands on it: 10 + 4 = 14
// pays the bonus of 12, and 34 + 4 = 38 that of 36. Rows that start higher mark the lower
// thresholds as paid, as they would be by then in a real hand. The two rows already paid show that
// the flag, not the count, stops a second payment.
const BonusCase kBonusCases[] = {
    {.name = "ten_to_twelve",
     .played_before = 10,
     .main = "5♦ 9♣ 2♦ K♦",
     .key = '2',
     .given_before = {},
     .points = 200 + 1000,
     .given_after = {true},
     .free_hands = 0,
     .message = "12 Cards Played, $1,000 Bonus!",
     .column = 42},
    {.name = "ten_to_fourteen",
     .played_before = 10,
     .main = "7♥ 3♣ J♠ 7♣",
     .key = '4',
     .given_before = {},
     .points = 400 + 1000,
     .given_after = {true},
     .free_hands = 0,
     .message = "12 Cards Played, $1,000 Bonus!",
     .column = 42},
    {.name = "twelve_already_paid",
     .played_before = 12,
     .main = "7♥ 3♣ J♠ 7♣",
     .key = '4',
     .given_before = {true},
     .points = 400,
     .given_after = {true},
     .free_hands = 0,
     .message = "",
     .column = 0},
    {.name = "twenty_two_to_twenty_four",
     .played_before = 22,
     .main = "5♦ 9♣ 2♦ K♦",
     .key = '2',
     .given_before = {true},
     .points = 200 + 3000,
     .given_after = {true, true},
     .free_hands = 0,
     .message = "24 Cards Played, $3,000 Bonus!",
     .column = 42},
    {.name = "thirty_four_to_thirty_eight",
     .played_before = 34,
     .main = "7♥ 3♣ J♠ 7♣",
     .key = '4',
     .given_before = {true, true},
     .points = 400 + 5000,
     .given_after = {true, true, true},
     .free_hands = 0,
     .message = "36 Cards Played, $5,000 Bonus!",
     .column = 42},
    {.name = "forty_six_to_fifty",
     .played_before = 46,
     .main = "7♥ 3♣ J♠ 7♣",
     .key = '4',
     .given_before = {true, true, true},
     .points = 400 + 7000,
     .given_after = {true, true, true, true},
     .free_hands = 1,
     .message = "48 Cards Played, $7,000 Bonus! & Free Hand",
     .column = 36},
    {.name = "forty_eight_already_paid",
     .played_before = 48,
     .main = "5♦ 9♣ 2♦ K♦",
     .key = '2',
     .given_before = {true, true, true, true},
     .points = 200,
     .given_after = {true, true, true, true},
     .free_hands = 0,
     .message = "",
     .column = 0},
};

class BonusTable : public MovesTest, public ::testing::WithParamInterface<BonusCase> {};

}  // namespace

// Given cards played before a play, the play pays the bonus of a threshold
// it reaches, once per hand; the message stays for 3 seconds and is erased.
TEST_P(BonusTable, Bonus) {
    const BonusCase& c = GetParam();
    const int in_hand = 4;
    // For ten cards played this asks for a stock of 52 - 10 - 4 = 38.
    set_hands(c.main, "", "", 52 - c.played_before - in_hand);
    GameState& s = game_state;
    std::copy(std::begin(c.given_before), std::end(c.given_before), s.bonus_given);
    // Guards the set-up: with another starting count the play would reach a different threshold
    // and the expectations below would mean nothing.
    ASSERT_EQ(c.played_before, s.cards_played);

    // Taken on the simulated clock after the hand is built, so the difference covers the one key
    // press.
    const int64_t start = clock_monotonic_ms();
    ASSERT_EQ(0, run([&] { press(c.key); }));

    EXPECT_EQ(c.points, day_score());
    EXPECT_EQ(c.points, game_run.player.month_score);
    // All four flags are compared, so a bonus paid for a neighbouring threshold shows up too.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(c.given_after[i], s.bonus_given[i]) << i;
    // A free hand is counted twice: in the day's entry, which raises that day's allowance, and in
    // the player's running total.
    EXPECT_EQ(c.free_hands, day_entry(game_run.player, game_run.play_day).free_hands);
    EXPECT_EQ(c.free_hands, game_run.player.free_hands_won);
    const int64_t paused = clock_monotonic_ms() - start;
    if (*c.message) {
        // The full three seconds are required; the upper bound leaves a little room for a wait
        // that ends in steps.
        EXPECT_GE(paused, 3000);
        EXPECT_LT(paused, 3100);
    } else {
        EXPECT_LT(paused, 100);
    }
    // Column 36 is where the longest message starts, so this covers the messages that start at 42
    // as well.
    EXPECT_TRUE(row_blank_from(36, 16));  // the message is gone again
    // The board isn't painted in this test, so these fields are on the screen because the move
    // drew them.
    if (c.free_hands) {
        expect_text(25, 6, "1", 15, 0);
        expect_text(66, 23, "4", 14, 4);  // 3 hands a day + the free hand
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, BonusTable, ::testing::ValuesIn(kBonusCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Stops a run at the first idle wait inside a message's pause, so the
// message can be read off the screen.
class BonusMessageTest : public MovesTest {
  protected:
    void show_message_of(int played_before, bool colour) {
        game_run.color_display = colour;
        set_hands("7♥ 3♣ J♠ 7♣", "", "", 52 - played_before - 4);
        // Marks the thresholds below the one to be shown: 10 / 12 is 0 and marks none, 22 / 12
        // marks one, 34 / 12 two and 46 / 12 three. The next threshold stays unpaid, and the "4"
        // then reaches it.
        std::fill(std::begin(game_state.bonus_given),
                  std::begin(game_state.bonus_given) + (played_before / 12), true);
        // A run stopped during the pause never gets to erase its message. Row 16 is cleared here
        // so that the next case doesn't find the text of the last one.
        ASSERT_EQ(0, run([] {
                      door_goto(1, 16);
                      door_clear_eol();
                  }));
        // The hook is replaced inside the run, just before the key, so the first wait of the pause
        // ends it with the message still up. The replacement stays until the next SetUp installs
        // the usual hook again.
        ASSERT_EQ(kWaitingForInput, run([] {
                      set_idle_hook([](int) { end_program(kWaitingForInput); });
                      press('4');
                  }));
    }
};

}  // namespace

TEST_F(BonusMessageTest, ColourMessages) {
    // Ten played and four more reach 12. In colour the amount begins with a space of its own, so
    // two spaces stand before the "$", against one in the plain text. That makes the message 31
    // columns wide, from 42 to 72, and the row must be blank from 73.
    show_message_of(10, true);
    expect_text(42, 16, "12 ", 12, 0);
    expect_text(45, 16, "Cards Played, ", 14, 0);
    expect_text(59, 16, " $1,000 Bonus!", 15, 0);
    EXPECT_TRUE(row_blank_from(73, 16));
    expect_caller_sees_local();
}

TEST_F(BonusMessageTest, ColourFreeHandMessage) {
    // The addition of the free hand makes this message 43 columns wide. From 36 it ends at 78;
    // from 42 it would run to 84, past the edge of an 80-column row.
    show_message_of(46, true);
    expect_text(36, 16, "48 ", 12, 0);
    expect_text(39, 16, "Cards Played, ", 14, 0);
    expect_text(53, 16, " $7,000 Bonus!", 15, 0);
    expect_text(67, 16, " & Free Hand", 14, 0);
    // The new allowance is already on the screen during the pause, so the free hand is counted
    // before the message is waited out.
    expect_text(66, 23, "4", 14, 4);
    expect_caller_sees_local();
}

TEST_F(BonusMessageTest, PlainMessages) {
    struct Case {
        int played_before;
        int column;
        const char* text;
    };
    const Case cases[] = {
        {10, 42, "12 Cards Played, $1,000 Bonus!"},
        {22, 42, "24 Cards Played, $3,000 Bonus!"},
        {34, 42, "36 Cards Played, $5,000 Bonus!"},
        {46, 36, "48 Cards Played, $7,000 Bonus! & Free Hand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new record for each case keeps free hands and scores from adding up, so the last case
        // shows 3 + 1 = 4.
        game_run.player = new_player_record("TESTER");
        show_message_of(c.played_before, false);
        expect_text(c.column, 16, c.text, 15, 0);
        // The messages are plain ASCII, so their length in bytes is also their width in columns.
        EXPECT_TRUE(row_blank_from(c.column + static_cast<int>(std::string(c.text).size()), 16));
        if (c.played_before == 46) expect_text(66, 23, "4", 7, 0);
    }
}

// ---- the pause of a message ----------------------------------------------

// Given a key during the first second, the pause ends after 1 second and the
// key is thrown away; a second key stays for the play loop.
TEST_F(MovesTest, PauseSwallowsOneKey) {
    struct Case {
        std::vector<std::string> steps;
        int64_t paused_ms;
        bool key_left;
    };
    // The key arrives at the first idle wait, yet the pause still lasts its first full second. Two
    // keys given as one step show that a single key is taken: the second is still in the keyboard
    // afterwards.
    const Case cases[] = {
        {{}, 3000, false},
        {{"4"}, 1000, false},
        {{"44"}, 1000, true},
    };
    for (const Case& c : cases) {
        // A key left over from one case would cut the next pause short, so both the keyboard and
        // the step index start afresh.
        keyboard_script_clear();
        steps_ = c.steps;
        next_step_ = 0;
        const int64_t start = clock_monotonic_ms();
        ASSERT_EQ(0, run(pause_message));
        const int64_t paused = clock_monotonic_ms() - start;
        EXPECT_GE(paused, c.paused_ms);
        EXPECT_LT(paused, c.paused_ms + 50);
        EXPECT_EQ(c.key_left, !keyboard_script_empty());
    }
}

// Given a key typed during a bonus message, the key is not played as a move.
TEST_F(MovesTest, KeyDuringBonusMessageIsNotAMove) {
    // The play reaches 14 cards and so opens the message for 12. The four stock cards named here
    // refill the window with another match for "4", so a key that slipped through would visibly
    // play them.
    set_hands("7♥ 3♣ J♠ 7♣", "", "8♦ 9♦ 10♦ 8♣", 52 - 10 - 4);
    steps_ = {"4"};  // would play 8♦ .. 8♣
    // The loop stands in for the play loop: it reads and acts on whatever key is left after the
    // move. It has no exit of its own and ends when the read waits with no step to give.
    ASSERT_EQ(kWaitingForInput, run([] {
                  press('4');
                  while (true) press(static_cast<char>(door_read_key()));
              }));
    EXPECT_EQ(cards("8♦ 9♦ 10♦ 8♣"), held(game_state.main_hand));
    // One play and one bonus; a second play would have added another 400.
    EXPECT_EQ(400 + 1000, day_score());
}

// ---- the won hand ----------------------------------------------------------

namespace {

// A hand that plays out with thirteen "4"s: each group of four is one rank in
// the order ♦ ♥ ♠ ♣, so the first and the top card of each window match.
std::string group_of(int rank) {
    const std::string r = kRankTexts[rank];
    return r + "♦ " + r + "♥ " + r + "♠ " + r + "♣ ";
}

}  // namespace

// Given a fresh hand played out to the last card, the bonuses and the win
// add 31,200 points and two free hands; the banner and the prompt show.
TEST_F(MovesTest, WonHandPaysAllBonusesAndTwoFreeHands) {
    std::string stock;
    // Rank 0 is already in the hand, so the stock takes the other twelve ranks: 12 x 4 = 48 cards,
    // exactly the stock size, with no filler. Each "4" empties the window and draws the next group
    // whole.
    for (int r = 1; r < 13; ++r) stock += group_of(r);
    set_hands(group_of(0), "", stock, 48);
    ASSERT_EQ(0, game_state.cards_played);
    // Different starting points make the two totals differ, 31,200 for the day and 31,700 for the
    // month, so a mix-up of the two can't pass.
    game_run.player.month_score = 500;  // earlier hands of the month

    // Thirteen plays of 400 make 5,200, the four bonuses 1,000 + 3,000 + 5,000 + 7,000 make
    // 16,000, and the win adds 10,000: 31,200 in all. The thresholds are met exactly, by the 3rd,
    // 6th, 9th and 12th play, and the run then stops at the win prompt.
    ASSERT_EQ(kWaitingForInput, press_keys(std::string(13, '4')));

    GameState& s = game_state;
    EXPECT_EQ(52, s.cards_played);
    EXPECT_TRUE(s.main_hand_done);
    EXPECT_EQ(0, s.main_hand.held);
    EXPECT_EQ(31200, day_score());
    EXPECT_EQ(31700, game_run.player.month_score);
    // One free hand comes with the bonus for 48 cards and one with the win.
    EXPECT_EQ(2, day_entry(game_run.player, game_run.play_day).free_hands);
    EXPECT_EQ(2, game_run.player.free_hands_won);
    EXPECT_EQ(1, game_run.player.hands_won);

    expect_text(44, 8, "╓─          ╥  ╥   ╥     ╓╖", 7, 0);
    expect_text(44, 9, "║ ╓╖╖╖╓╖╖╖╓╖╟╓╓║ ╓╖╟╓╓╖╖╖╙╖", 7, 0);
    expect_text(44, 10, "╙─╙╜╜╜╙║╜ ╙╙╙╙╜╨╜╙╙╙╙╙╜╜╜╙╜", 7, 0);
    expect_text(44, 11, "      ╙╜", 7, 0);
    // Four pieces in three colours, laid end to end: 16 columns from 37, 13 from 53, 3 from 66 and
    // the rest from 69.
    expect_text(37, 13, "Y O U  W O N !  ", 12, 0);
    expect_text(53, 13, "$10,000 Bonus", 14, 0);
    expect_text(66, 13, " & ", 7, 0);
    expect_text(69, 13, "Free Hand!", 14, 0);
    expect_text(16, 6, "1", 15, 0);
    expect_text(25, 6, "2", 15, 0);
    expect_text(66, 23, "5", 14, 4);  // 3 hands a day + 2 free hands
    expect_text(25, 7, "31,200", 15, 0);
    expect_text(25, 8, "31,700", 0, 7);
    // Hand 1 of 5: 4 remaining.
    expect_text(9, 17, "4", 14, 0);
    expect_text(10, 17, "  Hands Remaining", 12, 0);
    // Two choices follow a won hand; the prompt during play also offers "C" to continue, which has
    // no meaning once the cards are gone.
    expect_text(11, 19, "[", 7, 0);
    expect_text(12, 19, "A", 15, 0);
    expect_text(13, 19, "]", 7, 0);
    expect_text(14, 19, "nother Hand", 14, 0);
    expect_text(15, 20, "[", 7, 0);
    expect_text(16, 20, "Q", 15, 0);
    expect_text(17, 20, "]", 7, 0);
    expect_text(18, 20, "uit", 14, 0);
    expect_caller_sees_local();
}

// Given both hands emptied, the win: 10,000 points, "Hands Won" and "Free"
// one more, the allowance at (66, 23) one more; other keys at the prompt are
// ignored.  Plain version.
TEST_F(MovesTest, BothHandsEmptiedWinsPlain) {
    game_run.color_display = false;
    // Four cards held and no stock mean 48 played, so this play brings the count to 52.
    set_hands("", "7♥ 3♣ J♠ 7♣", "", 0);
    GameState& s = game_state;
    s.split_active = true;
    // Set by hand because no move in this test empties the main hand. It makes the difference to
    // split_hand_emptied, where emptying the split hand goes back to one hand instead of winning.
    s.main_hand_done = true;
    s.pointer_row = kPointerSplitRow;
    std::fill(std::begin(s.bonus_given), std::end(s.bonus_given), true);
    // One free hand already won makes the allowance 3 + 1 = 4 before the play. The win raises it
    // to 5, and with hand 2 in play 3 hands remain.
    day_entry(game_run.player, game_run.play_day).free_hands = 1;
    game_run.player.free_hands_won = 1;
    day_entry(game_run.player, game_run.play_day).hand_number = 2;
    // "5" and "4" are move keys during play, so they also show that the prompt doesn't pass keys
    // on to the moves.
    steps_ = {"x", "5", "4"};

    ASSERT_EQ(kWaitingForInput, press_keys("4"));

    EXPECT_EQ(52, s.cards_played);
    // The score is the play and the win bonus, with nothing for the keys typed at the prompt.
    EXPECT_EQ(400 + 10000, day_score());
    EXPECT_EQ(1, game_run.player.hands_won);
    EXPECT_EQ(2, game_run.player.free_hands_won);
    EXPECT_EQ(2, day_entry(game_run.player, game_run.play_day).free_hands);
    EXPECT_TRUE(keyboard_script_empty());  // the keys were read and ignored
    expect_text(37, 13, "Y O U  W O N !  $10,000 Bonus & Free Hand!", 7, 0);
    expect_text(44, 8, "╓─", 7, 0);
    expect_text(66, 23, "5", 7, 0);
    expect_text(16, 6, "1", 15, 0);
    expect_text(25, 6, "2", 15, 0);
    expect_text(9, 17, "3", 7, 0);  // allowance 5 - hand 2
    expect_text(10, 17, "  Hands Remaining", 15, 0);
    expect_text(11, 19, "[", 7, 0);
    expect_text(12, 19, "A", 15, 0);
    expect_text(14, 19, "nother Hand", 15, 0);
    expect_text(18, 20, "uit", 15, 0);
    expect_caller_sees_local();
}

// Given one hand emptied without a split, the win follows at once.
TEST_F(MovesTest, SingleHandEmptiedWins) {
    set_hands("7♥ 3♣ J♠ 7♣", "", "", 0);
    // The play goes from 48 to 52 cards; marking the bonuses as paid keeps a message and its pause
    // out of the way of the win.
    std::fill(std::begin(game_state.bonus_given), std::end(game_state.bonus_given), true);
    ASSERT_EQ(kWaitingForInput, press_keys("4"));
    EXPECT_TRUE(game_state.main_hand_done);
    EXPECT_EQ(1, game_run.player.hands_won);
    expect_text(37, 13, "Y O U  W O N !  ", 12, 0);
}

// Given a deal, the first card drawn is the deck's position 47.
TEST_F(MovesTest, FirstCardDrawnIsDeckPosition47) {
    clock_use_fake(2026, 12, 15, 10, 5, 40);
    deal_hand(game_state);
    // The card is read from the deck before the key, so the test holds for whatever order the deal
    // produced.
    const CardCode next = game_state.deck[47];
    ASSERT_EQ(0, press_keys("\r"));
    // The deal gives four cards, so the drawn one lands at index 4. With five held the window
    // starts at 4 - 3 = 1, and the stock goes from 48 cards to 47.
    EXPECT_EQ(next, game_state.main_hand.cards[4]);
    EXPECT_EQ(46, game_state.stock_top);
    EXPECT_EQ(47, game_state.stock_count);
    EXPECT_EQ(1, game_state.main_hand.first_shown);
}

// Given the win prompt, "A" counts the hand, deals a fresh one and the move
// ends with its counters: 48 left, 0 played, 4 in hand.
TEST_F(MovesTest, AnotherHandAfterTheWin) {
    set_hands("7♥ 3♣ J♠ 7♣", "", "", 0);
    std::fill(std::begin(game_state.bonus_given), std::end(game_state.bonus_given), true);
    steps_ = {"a"};
    // 0 means that the prompt returned after "a" and the move ran to its end, on the new hand. Had
    // the prompt still been waiting, the result would be kWaitingForInput.
    ASSERT_EQ(0, press_keys("4"));
    const GameState& s = game_state;
    EXPECT_EQ(2, day_entry(game_run.player, game_run.play_day).hand_number);
    EXPECT_EQ(48, s.stock_count);
    EXPECT_EQ(0, s.cards_played);
    EXPECT_EQ(4, s.main_hand.held);
    EXPECT_FALSE(s.main_hand_done);
    // The flags belong to one hand, so the new one can earn each bonus again.
    for (bool b : s.bonus_given) EXPECT_FALSE(b);
    expect_window_on_screen(held(s.main_hand), kMainHandTopRow);
    for (int y = 11; y <= 14; ++y) EXPECT_TRUE(row_blank_from(35, y)) << y;  // banner gone
    expect_text(64, 18, "48", 15, 0);
    // The trailing space matters here: the last hand ended at 52 cards played, and a bare "0" over
    // that would leave its second digit standing.
    expect_text(64, 19, "0 ", 15, 0);
    expect_text(64, 20, "4 ", 15, 0);
    expect_text(9, 17, "[", 7, 0);  // the key help is back
    expect_text(10, 17, "ENTER", 15, 0);
    expect_caller_sees_local();
}

// Given the win prompt, "Q" counts and records the hand and goes on to the
// game-over prompt (no make-up days here).
TEST_F(MovesTest, QuitAfterTheWin) {
    set_hands("7♥ 3♣ J♠ 7♣", "", "", 0);
    std::fill(std::begin(game_state.bonus_given), std::end(game_state.bonus_given), true);
    // The roster starts empty, so a file of exactly one record's size afterwards shows that the
    // quit wrote the player once.
    write_roster({});
    write_champions(initial_champion_record());
    steps_ = {"Q"};
    // The run goes past the win prompt with "Q" and stops at the next question, which has no
    // scripted answer.
    ASSERT_EQ(kWaitingForInput, press_keys("4"));
    EXPECT_EQ(2, day_entry(game_run.player, game_run.play_day).hand_number);
    expect_text(12, 18, " GAME  OVER", 12, 0);
    std::string roster;
    ASSERT_TRUE(read_whole_file(kRosterFileName, roster));
    ASSERT_EQ(kPlayerRecordSize, roster.size());
    // The score is decoded from the file rather than taken from game_run.player, which proves that
    // the points of the won hand were in the record when it was written.
    EXPECT_EQ(400 + 10000, decode_player_record(roster).month_score);
}
