// The caller hanging up at every kind of wait of the door: the title, the
// main menu, play, the end-of-hand and game-over prompts, the make-up offer
// and its day prompt, the More prompts, the standings screens, the
// instructions, a sysop chat and the check-in notice.  Each time the door ends with code 0 and the
// local notice, sends nothing more, writes no data file after the hang-up (a game is recorded only
// by the quit), leaves no lock of its own and shows the cursor again.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "door/door_session.h"
#include "game/records/records.h"
#include "platform/core/text_screen.h"
#include "platform/os/node_lock.h"
#include "tests/support/test_machine.h"

namespace {

const char* const kWatchedFiles[] = {"Toolshac.Dat", "Toolshac.Cmp", "Toolshac.log",
                                     "TOOLSHAC.ANS", "TOOLSHAC.ASC", "Toolshac"};

std::map<std::string, std::string> files_of(const TestMachine& m) {
    std::map<std::string, std::string> files;
    for (const char* name : kWatchedFiles)
        files[name] = m.has_file(name) ? m.read_file(name) : "(none)";
    return files;
}

std::string f_key(int n) {
    return std::string(1, '\0') + static_cast<char>(58 + n);
}

// The sample setup with a DOOR.SYS caller, MARY SMITH (45 minutes), and the
// given hands per day and make-up days.
void remote_setup(TestMachine& m, int hands_per_day, int make_up_days) {
    m.use_sample_door_sys_caller();
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    cfg.replace(0, cfg.find("TOOLSHAC.ANS"),
                std::to_string(hands_per_day) + "\r\n" + std::to_string(make_up_days) + "\r\n");
    m.write_file("TOOLSHAC.CFG", cfg);
}

// Twelve players who played on the 15th (one page of the score card and the
// daily scores holds eleven), MARY SMITH among them when `mary_used_up`, with
// today's hands all played.
std::string roster_bytes(bool mary_used_up) {
    std::string all;
    for (int i = 1; i <= 12; ++i) {
        PlayerRecord p = new_player_record(i == 12 && mary_used_up ? "MARY SMITH"
                                                                   : "PLAYER " + std::to_string(i));
        p.days_played = 1;
        p.last_day = 15;
        DayEntry& d = day_entry(p, 15);
        d.started = true;
        d.score = 1000 * i;
        d.hand_number = 4;
        p.month_score = 1000 * i;
        all += encode_player_record(p);
    }
    return all;
}

void write_data_files(TestMachine& m, bool mary_used_up, bool other_nodes_lock) {
    m.write_file("Toolshac.Dat", roster_bytes(mary_used_up));
    ChampionRecord c = initial_champion_record();
    day_champion(c, 15) = {"PLAYER 12", 12000, "12,000"};
    m.write_file("Toolshac.Cmp", encode_champion_record(c));
    m.write_file("Toolshac.log", encode_month_marker({"December", 15, 0}));
    // A node that is alive (this test process) holds the maintenance lock.
    if (other_nodes_lock) m.write_file("Toolshac", node_lock_identity());
}

void to_the_menu(TestMachine& m) {
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N");
}

void to_the_board(TestMachine& m) {
    to_the_menu(m);
    m.caller_types("1").wait_for_text("Cards In Hand : 4");
}

// A few draws, then "Q": the end-of-hand prompt.
void to_the_end_of_hand_prompt(TestMachine& m) {
    to_the_board(m);
    m.caller_types("\r").wait_ms(7000).caller_types("\r").wait_ms(7000);
    m.caller_types("Q").wait_for_text("ontinue This Hand");
}

constexpr const char* kCarrierNotice = "Carrier Dropped, returning to BBS.";

struct WaitCase {
    const char* wait;
    int hands_per_day = 3;
    int make_up_days = 0;
    bool mary_used_up = false;
    bool other_nodes_lock = false;
    bool recorded_before = false;  // a quit before the wait recorded the game
    std::function<void(TestMachine&)> reach;
    // The play loop polls for keys without testing the carrier: on a serial
    // line (the memory wire) the door finds the caller gone when the minutes
    // left next change; on a pty or a socket the hang-up itself ends the
    // door at once (wires_test).
    int64_t noticed_within_ms = 1000;
};

const WaitCase kWaits[] = {
    {"title", 3, 0, false, false, false, [](TestMachine& m) { m.wait_for_text("Press Any Key"); }},
    {"main menu", 3, 0, false, false, false, to_the_menu},
    {"play", 3, 0, false, false, false, [](TestMachine& m) { to_the_board(m); }, 60'000},
    {"play, after some moves", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_board(m);
         for (int i = 0; i < 6; ++i) m.caller_types(i % 2 ? "2" : "\r").wait_ms(7000);
     },
     60'000},
    {"end-of-hand prompt", 3, 0, false, false, false, to_the_end_of_hand_prompt},
    {"score card's More prompt in play", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_board(m);
         m.caller_types("S").wait_for_text("Y/N] ?");
     }},
    {"game-over prompt", 3, 0, false, false, true,
     [](TestMachine& m) {
         to_the_end_of_hand_prompt(m);
         m.caller_types("Q").wait_for_text("GAME  OVER");
     }},
    {"make-up offer", 1, 2, false, false, true,
     [](TestMachine& m) {
         to_the_end_of_hand_prompt(m);
         m.caller_types("Q").wait_for_text("Play An Extra Day?");
     }},
    {"make-up day prompt", 1, 2, false, false, true,
     [](TestMachine& m) {
         to_the_end_of_hand_prompt(m);
         m.caller_types("Q").wait_for_text("Play An Extra Day?");
         m.caller_types("Y").wait_for_text("Enter Day Number : ").caller_types("1");
     }},
    {"make-up offer at check-in", 3, 2, true, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("1").wait_for_text("Play An Extra Day?");
     }},
    {"no hands left at check-in", 3, 0, true, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("1").wait_for_text("Please try again tomorrow");
     }},
    {"score card's More prompt", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("2").wait_for_text("Y/N] ?");
     }},
    {"score card's last page", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("2").wait_for_text("Y/N] ?").caller_types("Y").wait_for_text(
             "Press Any Key");
     }},
    {"daily champs", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("3").wait_for_text("Press Any Key");
     }},
    {"daily scores' day prompt", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("4").wait_for_text("Enter Day Number: ").caller_types("1");
     }},
    {"daily scores", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("4").wait_for_text("Enter Day Number: ").caller_types("15\r");
         m.wait_for_text("Press Any Key");
     }},
    {"instructions' More prompt", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.caller_types("5").wait_for_text("Y/N] ?");
     }},
    {"sysop chat", 3, 0, false, false, false,
     [](TestMachine& m) {
         to_the_menu(m);
         m.type(f_key(2)).wait_for_text("The SYSOP wants to chat with you.").caller_types("hello");
     }},
};

// Given a remote caller who hangs up at each wait, we expect code 0, the
// local notice (within a second, in play within a minute), nothing sent after the hang-up, every
// file as it was when the caller hung up (and as before the call when no quit came first), no lock
// of this node and the cursor shown.
TEST(CarrierLoss, AtEveryWaitEndsCleanlyAndRecordsNothing) {
    for (const WaitCase& c : kWaits) {
        SCOPED_TRACE(c.wait);
        TestMachine m;
        m.set_final_wait_ms(2 * 60'000);
        remote_setup(m, c.hands_per_day, c.make_up_days);
        write_data_files(m, c.mary_used_up, c.other_nodes_lock);
        const auto before = files_of(m);
        c.reach(m);
        std::map<std::string, std::string> at_hang_up;
        std::size_t sent_at_hang_up = 0;
        int64_t hung_up_at = 0;
        bool reached = false;
        m.at_step([&] {
            reached = true;
            hung_up_at = m.elapsed_ms();
            at_hang_up = files_of(m);
            sent_at_hang_up = m.sent().size();
        });
        m.hang_up();

        EXPECT_EQ(0, m.run());
        ASSERT_TRUE(reached) << m.screen_utf8();
        EXPECT_NE(std::string::npos, m.screen_utf8().find(kCarrierNotice)) << m.screen_utf8();
        EXPECT_LE(m.elapsed_ms() - hung_up_at, c.noticed_within_ms);
        EXPECT_EQ(sent_at_hang_up, m.sent().size());
        EXPECT_TRUE(files_of(m) == at_hang_up);
        if (c.recorded_before) {
            EXPECT_NE(before.at("Toolshac.Dat"), at_hang_up.at("Toolshac.Dat"));
        } else {
            EXPECT_TRUE(files_of(m) == before);
        }
        EXPECT_EQ(c.other_nodes_lock, m.has_file("Toolshac"));
        EXPECT_FALSE(door_session.holds_lock);
        EXPECT_FALSE(door_session.port_open);
        EXPECT_TRUE(screen_cursor_visible());
    }
}

}  // namespace
