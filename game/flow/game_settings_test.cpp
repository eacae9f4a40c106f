// GameSettings from lines 1-7 of the configuration file.
#include "game/flow/game_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"

namespace {

// The process id in the name keeps test processes that run at the same time off each other's file.
// The temporary stream closes at the end of its statement, so the text is written out before the
// path is returned.
std::string write_temp(const std::string& text) {
    const std::string p = (std::filesystem::temp_directory_path() /
                           ("toolshac-settings-" + std::to_string(::getpid())))
                              .string();
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

struct SettingsCase {
    const char* line1;
    const char* line2;
    int hands;  // -1: run-time error 106
    int make_up;
};

TEST(GameSettings, NumbersOfLinesOneAndTwo) {
    // Hands above 5 are capped, so "9" gives 5, but there is no lower bound and "-2" stays -2.
    // "99999" stops at its fifth digit, the first to pass 32767.
    const SettingsCase cases[] = {
        {"9", "2", 5, 2},     {"3", "0", 3, 0}, {"  4 extra", "1", 4, 1}, {"-2", "-1", -2, -1},
        {"five", "1", -1, 0}, {"", "1", -1, 0}, {"3", "x", -1, 0},        {"99999", "1", -1, 0},
    };
    for (const SettingsCase& c : cases) {
        screen_reset();
        const std::string p =
            write_temp(std::string(c.line1) + "\r\n" + c.line2 +
                       "\r\nansi.ans\r\nplain.asc\r\nSYSOPFIRST A\r\nSYSOPLAST B\r\nMy BBS\r\n");
        try {
            const GameSettings s = read_game_settings(p);
            EXPECT_EQ(c.hands, s.hands_per_day) << c.line1;
            EXPECT_EQ(c.make_up, s.make_up_days) << c.line2;
            EXPECT_EQ("ansi.ans", s.ansi_bulletin);
            EXPECT_EQ("plain.asc", s.ascii_bulletin);
            EXPECT_EQ("My BBS", s.game_bbs_name);
        } catch (const ProgramEnd& end) {
            // A line that should have been refused but was read fails on the hands above, since no
            // such line reads as -1.
            EXPECT_EQ(-1, c.hands) << c.line1 << " / " << c.line2;
            EXPECT_EQ(106, end.code);
        }
        std::filesystem::remove(p);
    }
}

TEST(PlayerName, UpperCaseAndCutTo20) {
    EXPECT_EQ("JOHN SMITH", make_player_name("john", "smith"));
    // Twelve letters, a space and seven letters of the last name make the 20.
    EXPECT_EQ("BARTHOLOMEWS LONGBOT", make_player_name("Bartholomews", "Longbottom"));
}

}  // namespace
