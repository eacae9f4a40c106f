// The configuration file from toolsetup to the door: what the sysop types on
// the setup screen is what Toolshac reads, by position (the game's lines
// 1-7) and by keyword (the door layer's lines).
#include <gtest/gtest.h>

#include "door/config/bbs_types.h"
#include "door/config/door_config.h"
#include "door/door_session.h"
#include "game/flow/game_settings.h"
#include "setup/config_writer.h"
#include "setup/setup_test_run.h"
#include "tests/support/test_machine.h"

namespace {

// Given a setup with every keyword line the setup screen can give, we expect
// the door, started on the written file with a local logon, to hold the
// typed values, and the game's settings to hold lines 1-7.
TEST(SetupRoundTrip, TheDoorReadsWhatTheSysopTyped) {
    TestMachine m;
    const SetupTyping typed = {.first = "Mary",
                               .last = "Ann  Lee",
                               .ansi = "TOOLSHAC.ANS",
                               .ascii = "bul/TOOLSHAC.ASC",
                               .bbs = "Cold Harbour BBS",
                               .hands = "4",
                               .make_up = "1",
                               .mono = "Y",
                               .type = "LOCAL",
                               .port = "2",
                               .fossil = "X",
                               .rate = "19200",
                               .port_irq = "03e8 5",
                               .minutes = "60",
                               .status = "Y",
                               .fore = "14",
                               .back = "2"};
    ASSERT_EQ(run_toolsetup_on_keys(setup_keys_for(typed) + "Y"), 0);

    const GameSettings game = read_game_settings("TOOLSHAC.CFG");
    EXPECT_EQ(game.hands_per_day, 4);
    EXPECT_EQ(game.make_up_days, 1);
    EXPECT_EQ(game.ansi_bulletin, "TOOLSHAC.ANS");
    EXPECT_EQ(game.ascii_bulletin, "bul/TOOLSHAC.ASC");
    EXPECT_EQ(game.game_bbs_name, "Cold Harbour BBS");

    // Enter at the local logon (the sysop's own name), any key at the title.
    m.answer_local_logon("\r");
    m.type(" ");
    EXPECT_EQ(m.run({"TOOLSHAC.CFG"}), kWaitingForInput);
    EXPECT_NE(m.screen_utf8().find("M A I N   M E N U"), std::string::npos) << m.screen_utf8();
    const DoorSession& s = door_session;
    EXPECT_EQ(s.sysop_first_name, "Mary");
    EXPECT_EQ(s.sysop_last_name, "Ann  Lee");
    EXPECT_EQ(s.bbs_name, "Kestrel Ware BBS") << "the setup program writes no BBSNAME line";
    EXPECT_EQ(s.bbs_type, BbsType::local);
    EXPECT_FALSE(s.local_color);
    EXPECT_EQ(s.com_port, 2);
    EXPECT_TRUE(s.use_fossil);
    EXPECT_TRUE(s.fossil_external);
    EXPECT_EQ(s.lock_baud, 19200u);
    EXPECT_EQ(s.port_base[2], 0x3E8);
    EXPECT_EQ(s.port_irq[2], 5);
    EXPECT_EQ(s.max_time, 60);
    EXPECT_EQ(s.time_allowed, 60) << "the local logon's 120 minutes capped by MAXTIME";
    EXPECT_EQ(s.user_first_name, "MARY") << "the local logon offers the sysop's name";
    EXPECT_EQ(s.user_last_name, "ANN  LEE");
    EXPECT_TRUE(s.status_enabled);
    EXPECT_EQ(s.status_fore, 14);
    EXPECT_EQ(s.status_back, 2);
}

// Given the answers that leave keyword lines out (no port, no FOSSIL, no
// rate, no standard port, no time limit, no status line, colour) and a BBS
// type typed in lower case, we expect the door's defaults and start values
// for everything left out.
TEST(SetupRoundTrip, AnswersThatWriteNoKeywordLeaveTheDefaults) {
    TestMachine m;
    const SetupTyping typed = {.type = "pcb14", .port_irq = "0338 5", .status = "N"};
    ASSERT_EQ(run_toolsetup_on_keys(setup_keys_for(typed) + "Y"), 0);

    door_session = DoorSession{};
    read_door_config("TOOLSHAC.CFG");
    const DoorSession& s = door_session;
    EXPECT_EQ(s.sysop_first_name, "Mary");
    EXPECT_EQ(s.sysop_last_name, "Ann");
    EXPECT_EQ(s.bbs_type, BbsType::pcboard_14);
    EXPECT_TRUE(s.local_color);
    EXPECT_EQ(s.com_port, 0);
    EXPECT_FALSE(s.use_fossil);
    EXPECT_EQ(s.lock_baud, 0u);
    const DoorSession start;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.port_base[i], start.port_base[i]) << "port " << i + 1;
        EXPECT_EQ(s.port_irq[i], start.port_irq[i]) << "port " << i + 1;
    }
    EXPECT_EQ(s.max_time, 999);
    EXPECT_FALSE(s.status_enabled);
}

// The two programs share no code: we expect the BBS types toolsetup warns
// about to be exactly the ones the door's table reads, in its order.
TEST(SetupRoundTrip, ToolsetupKnowsTheDoorsBbsTypes) {
    EXPECT_EQ(bbs_type_values(), toolsetup::kKnownBbsTypes);
}

}  // namespace
