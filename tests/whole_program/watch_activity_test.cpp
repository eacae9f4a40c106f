// What the watchers' list says the caller is doing, at every prompt: the
// activity follows the screen the caller is at, and comes back when the
// screen is left.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/watch_socket/watch_server.h"
#include "tests/support/test_machine.h"

namespace {

// The two numbers decide which prompts a case can reach, as quitting leads to different screens
// with and without hands or make-up days left.
void door_sys_setup(TestMachine& m, int hands, int make_up) {
    m.use_sample_door_sys_caller();
    m.set_day_allowance(hands, make_up);
}

// Queues the caller's way from the title to the first board; nothing happens until run. Each key
// waits for its screen's text, and the last wait makes sure that whatever a case adds next acts on
// the board.
void to_the_board(TestMachine& m) {
    m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N").caller_types("1");
    m.wait_for_text("Cards In Hand : 4");
}

// One prompt to check: the activity expected there, the day's allowance, and the steps that bring
// the caller to it.
struct ActivityCase {
    const char* activity;
    int hands;
    int make_up;
    std::function<void(TestMachine&)> reach;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ActivityCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ActivityCase& c, std::ostream* os) {
    *os << c.activity;
}

const ActivityCase kActivities[] = {
    {"main menu", 3, 2,
     [](TestMachine& m) {
         m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N");
     }},
    {"playing hand 1 of 3", 3, 2, to_the_board},
    {"end-of-hand prompt", 3, 2,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("Q").wait_for_text("Hands Remaining");
     }},
    {"playing hand 1 of 3", 3, 2,
     [](TestMachine& m) {
         to_the_board(m);
         // C goes back from the prompt to the board, so the same activity as two cases earlier is
         // expected again, still with hand 1.
         m.caller_types("Q").wait_for_text("Hands Remaining").caller_types("C");
     }},
    {"score card", 3, 2,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("S").wait_for_text("Press Any Key");
     }},
    {"instructions", 3, 2,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("H").wait_for_text("More [Y/N] ?");
     }},
    {"extra-day prompt", 1, 2,
     [](TestMachine& m) {
         to_the_board(m);
         // With one hand and two make-up days, the second Q leads to the offer of an extra day;
         // the game over case has no make-up days and gets there with the same keys.
         m.caller_types("Q").wait_for_text("Hands Remaining").caller_types("Q");
         m.wait_for_text("Play An Extra Day?");
     }},
    {"make-up calendar, picking a day", 1, 2,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("Q").wait_for_text("Hands Remaining").caller_types("Q");
         m.wait_for_text("Play An Extra Day?").caller_types("Y").wait_for_text("Enter Day Number");
     }},
    {"game over, score card prompt", 3, 0,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("Q").wait_for_text("Hands Remaining").caller_types("Q");
         m.wait_for_text("GAME  OVER");
     }},
    {"daily scores, picking a day", 3, 2,
     [](TestMachine& m) {
         m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N");
         m.caller_types("4").wait_for_text("Enter Day Number:");
     }},
};

class WatchActivityAtPrompts : public testing::TestWithParam<ActivityCase> {};

// Given the caller at a prompt, we expect the watchers told so.
TEST_P(WatchActivityAtPrompts, FollowsThePrompt) {
    const ActivityCase& c = GetParam();
    TestMachine m;
    door_sys_setup(m, c.hands, c.make_up);
    c.reach(m);
    std::string seen;
    // The activity is read inside the run, while the door is at the prompt. If the steps never get
    // this far, seen stays empty and the comparison below fails.
    m.at_step([&] { seen = watch_activity(); });
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_EQ(c.activity, seen);
}

// Cases are named by their index, so two entries may share an activity.
INSTANTIATE_TEST_SUITE_P(Prompts, WatchActivityAtPrompts, testing::ValuesIn(kActivities));

}  // namespace
