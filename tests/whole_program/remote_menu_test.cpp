// A remote caller at the title and the main menu: the caller's terminal
// (libvterm) shows what the sysop's console shows, and ignored keys send
// nothing at all.
#include <gtest/gtest.h>

#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

namespace {

// A DOOR.SYS caller on COM1 with ANSI colour.
void remote_setup(TestMachine& m) {
    m.write_config({"3", "2", "", "", "SYSOPFIRST Tavo", "SYSOPLAST Ren", "Kestrel Ware BBS",
                    "BBSTYPE DOORSYS"});
    std::string door_sys;
    const char* lines[] = {"COM1:", "38400", "8",          "1",           "38400", "Y",   "Y",
                           "Y",     "Y",     "Mary Smith", "Springfield", "555",   "555", "PW",
                           "30",    "12",    "01/15/26",   "2700",        "45",    "GR"};
    for (const char* l : lines) door_sys += std::string(l) + "\r\n";
    m.write_file("DOOR.SYS", door_sys);
}

TEST(RemoteMenu, CallerSeesTheSameTitleScreen) {
    TestMachine m;
    remote_setup(m);
    EXPECT_EQ(kWaitingForInput, m.run());
    CallerScreen caller;
    caller.feed(m.sent());
    expect_caller_matches_local(m, caller);
    EXPECT_EQ(" Press Any Key ", caller.row_utf8(23).substr(32, 15));
}

TEST(RemoteMenu, CallerSeesTheSameMainMenu) {
    TestMachine m;
    remote_setup(m);
    m.wait_for_text("Press Any Key").caller_types(" ");
    EXPECT_EQ(kWaitingForInput, m.run());
    CallerScreen caller;
    caller.feed(m.sent());
    expect_caller_matches_local(m, caller);
    m.expect_text(34, 12, " Play Solitaire    ", 14, 0);
    EXPECT_EQ(14, caller.cell(35, 12).fore);
}

// Keys other than 1-6 at the menu produce no byte for the caller.
TEST(RemoteMenu, IgnoredKeysSendNothing) {
    TestMachine m;
    remote_setup(m);
    std::size_t before = 0;
    std::size_t after = 0;
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N");
    m.at_step([&] { before = m.sent().size(); });
    for (const char* k : {"7", "0", "q", "\r", "\x1b[A"}) m.caller_types(k);
    m.type("9");
    m.at_step([&] { after = m.sent().size(); });
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_GT(before, 0u);
    EXPECT_EQ(before, after);
}

// "6" from the caller: the closing lines reach the caller too, exit code 0.
TEST(RemoteMenu, ReturnToBbsFromTheCaller) {
    TestMachine m;
    remote_setup(m);
    m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N").caller_types("6");
    EXPECT_EQ(0, m.run());
    CallerScreen caller;
    caller.feed(m.sent());
    EXPECT_EQ("Tool-Shack Solitaire", caller.row_utf8(1).substr(0, 20));
    EXPECT_EQ("Returning To Kestrel Ware BBS...", caller.row_utf8(3).substr(0, 32));
    EXPECT_EQ(12, caller.cell(14, 3).fore);
}

}  // namespace
