// The standings through the whole door with a remote caller: the Score Card,
// Daily Champs, Daily Scores and the instructions from the main menu, and the
// two bulletins after a game, the ANSI one as a caller's terminal shows it.
#include <gtest/gtest.h>

#include "game/flow/dates.h"
#include "game/records/records.h"
#include "platform/core/cp437.h"
#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

namespace {

std::string door_sys() {
    std::string text;
    for (int line = 1; line <= 20; ++line) {
        std::string l = "0";
        if (line == 1) l = "COM1:";
        if (line == 5) l = "9600";
        if (line == 10) l = "John Smith";
        if (line == 19) l = "60";
        if (line == 20) l = "GR";
        text += l + "\r\n";
    }
    return text;
}

PlayerRecord player(const std::string& name, int32_t total, int32_t today_score) {
    PlayerRecord p = new_player_record(name);
    p.month_score = total;
    p.days[14].score = today_score;
    p.days[14].started = true;
    p.days_played = 1;
    p.last_day = 15;
    return p;
}

// The sample door directory with a remote caller on 15 December, and a
// roster of two players who played today.
void remote_setup(TestMachine& m) {
    m.use_sample_setup();
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    const std::size_t at = cfg.find("BBSTYPE LOCAL");
    ASSERT_NE(std::string::npos, at);
    cfg.replace(at, 13, "BBSTYPE DOORSYS");
    m.write_file("TOOLSHAC.CFG", cfg);
    m.write_file("DOOR.SYS", door_sys());
    m.set_clock(2026, 12, 15, 10, 0, 0);
    m.write_file("Toolshac.Dat", encode_player_record(player("ANN LEE", 800, 800)) +
                                     encode_player_record(player("BOB RAY", 25400, 25400)));
    ChampionRecord c = initial_champion_record();
    day_champion(c, 15) = {"BOB RAY", 25400, "25,400"};
    m.write_file("Toolshac.Cmp", encode_champion_record(c));
    m.write_file("Toolshac.log", encode_month_marker({"December", 15, 0}));
    // The caller's first key after the start-up's probe of his terminal,
    // past the title screen.
    m.wait_ms(3000).caller_types(" ");
}

// Given menu choices 2 to 5 typed by the caller, each screen shows on both
// sides and a key brings the menu back.
TEST(StandingsRun, MenuChoicesTwoToFive) {
    TestMachine m;
    remote_setup(m);
    m.caller_types("2");
    m.at_step([&m] {
        m.expect_text(29, 1, "* December Score Card *");
        m.expect_text(4, 6, "1.", 15, 0);
        m.expect_text(8, 6, "BOB RAY", 14, 0);
        m.expect_text(60, 6, "25,400", 14, 0);
        m.expect_text(8, 7, "ANN LEE", 14, 0);
        m.expect_text(76, 7, "800", 14, 0);
        m.expect_text(32, 23, "* Press Any Key *");
        expect_caller_sees_local(m);
    });
    m.caller_types("x").caller_types("3");
    m.at_step([&m] {
        m.expect_text(28, 1, "* December Daily Champs *");
        m.expect_text(3, 13, "15th", 15, 0);
        m.expect_text(8, 13, "BOB RAY", 14, 0);
        m.expect_text(33, 13, "25,400", 12, 0);
        expect_caller_sees_local(m);
    });
    m.caller_types("x").caller_types("4").caller_types("15\r");
    m.at_step([&m] {
        m.expect_text(27, 1, "* December Daily Scores *");
        m.expect_text(42, 4, "15th", 15, 0);
        m.expect_text(20, 6, "BOB RAY", 15, 0);
        m.expect_text(53, 6, "25,400", 12, 0);
        m.expect_text(20, 7, "ANN LEE", 15, 0);
        expect_caller_sees_local(m);
    });
    m.caller_types("x").caller_types("5");
    m.at_step([&m] {
        m.expect_text(21, 1, "** Tool-shack Solitaire Instructions **");
        m.expect_text(35, 23, "More [Y/N] ?");
        expect_caller_sees_local(m);
    });
    m.caller_types("y").caller_types("y");
    m.at_step([&m] {
        // The sample help's page 3 leaves the example windows' columns free.
        m.expect_text(14, 9, "3♦", 4, 7);
        m.expect_text(26, 19, "  ♠10", 0, 7);
        for (int y : {9, 10, 11, 13, 14, 15, 17, 18, 19}) {
            EXPECT_EQ(' ', m.cell(31, y).ch) << y;
            EXPECT_EQ(' ', m.cell(32, y).ch) << y;
            EXPECT_NE(' ', m.cell(33, y).ch) << y;
        }
    });
    m.caller_types("n").caller_types("x");
    EXPECT_EQ(kWaitingForInput, m.run());
    m.expect_text(32, 10, "M A I N   M E N U");
}

// Given a game quit at once, both bulletins are on disk with the caller in
// them, and the ANSI one shows on a caller's terminal in its columns.
TEST(StandingsRun, BulletinsAfterAGame) {
    TestMachine m;
    remote_setup(m);
    m.caller_types("1").caller_types("q").caller_types("q").caller_types("n");
    EXPECT_EQ(0, m.run());
    ASSERT_TRUE(m.has_file("TOOLSHAC.ASC"));
    ASSERT_TRUE(m.has_file("TOOLSHAC.ANS"));
    const std::string plain = m.read_file("TOOLSHAC.ASC");
    EXPECT_EQ(0u, plain.find(std::string(28, ' ') + "* December Score Card *\r\n"));
    EXPECT_NE(std::string::npos, plain.find("\r\n   3.  JOHN SMITH           15th      1      0    "
                                            "  0           0            0\r\n"));

    CallerScreen caller;
    caller.feed(m.read_file("TOOLSHAC.ANS"));
    EXPECT_EQ("                            * December Score Card *",
              caller.row_utf8(1).substr(0, 51));
    const std::string rows[] = {
        "   1.  BOB RAY              15th      1      0      0      25,400       25,400",
        "   2.  ANN LEE              15th      1      0      0         800          800",
        "   3.  JOHN SMITH           15th      1      0      0           0            0",
    };
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i], caller.row_utf8(6 + i).substr(0, 78)) << i;
    EXPECT_EQ(14, caller.cell(8, 6).fore);
    EXPECT_EQ(15, caller.cell(4, 6).fore);
    EXPECT_EQ(14, caller.cell(60, 6).fore);
    EXPECT_EQ(std::string(18, ' ') + "Last Month's High Score Was Nobody With 0",
              caller.row_utf8(17).substr(0, 59));
    EXPECT_EQ(12, caller.cell(47, 17).fore);
    EXPECT_EQ(cp437::to_utf8(std::string(80, '\xDC')), caller.row_utf8(21));
    EXPECT_EQ(4, caller.cell(1, 21).fore);
}

}  // namespace
