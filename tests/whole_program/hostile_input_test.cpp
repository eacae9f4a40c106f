// The door against hostile callers and careless set-ups, run whole: names
// with control sequences, texts of the shared files written by something
// else, midnight in the last hand of the month, FIFOs at the door's file
// names, symlinked bulletins, shared file modes and links planted at the
// names temporaries once had.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/records/records.h"
#include "platform/pc/files.h"
#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// ---- set-up ------------------------------------------------------------------

// The sample setup as a DOOR.SYS door: `hands` a day, `make_up` days; the
// caller's name line as given, on COM1 with 45 minutes.
void door_sys_setup(TestMachine& m, const std::string& name_line, int hands = 3, int make_up = 2) {
    m.use_sample_setup();
    m.write_config({std::to_string(hands), std::to_string(make_up), "TOOLSHAC.ANS", "TOOLSHAC.ASC",
                    "SYSOPFIRST Tavo", "SYSOPLAST Ren", "Kestrel Ware BBS", "BBSTYPE DOORSYS",
                    "STATUS ON", "STATFORE 7", "STATBACK 1", "MAXTIME 60"});
    std::string door_sys;
    const std::string lines[] = {"COM1:", "38400", "8",        "1",           "38400", "Y",   "Y",
                                 "Y",     "Y",     name_line,  "Springfield", "555",   "555", "PW",
                                 "30",    "12",    "01/15/26", "2700",        "45",    "GR"};
    for (const std::string& l : lines) door_sys += l + "\r\n";
    m.write_file("DOOR.SYS", door_sys);
}

void to_the_board(TestMachine& m) {
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N").caller_types("1");
    m.wait_for_text("Cards In Hand : 4");
}

// "Q" and "Q" at the end-of-hand prompt: the hand in play is quit.
void quit_the_hand(TestMachine& m) {
    m.caller_types("Q").wait_for_text("Hands Remaining").caller_types("Q");
}

// Every ESC the caller got starts one of the door's own sequences: ESC "["
// with digits and semicolons and a final letter of cursor, erase or colour
// (H, f, J, K, m, A-D, s, u) or the RIP query's "!"; no BEL, no OSC, no
// ESC Z.
::testing::AssertionResult only_the_doors_sequences(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\x07') return ::testing::AssertionFailure() << "BEL at " << i;
        if (c != '\x1b') continue;
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[')
            return ::testing::AssertionFailure() << "ESC not followed by [ at " << i;
        std::size_t j = i + 2;
        while (j < bytes.size() &&
               (std::isdigit(static_cast<unsigned char>(bytes[j])) || bytes[j] == ';'))
            ++j;
        if (j >= bytes.size() || std::string("HfJKmABCDsu!").find(bytes[j]) == std::string::npos)
            return ::testing::AssertionFailure()
                   << "sequence " << bytes.substr(i + 1, j - i) << " at " << i;
        i = j;
    }
    return ::testing::AssertionSuccess();
}

// No byte 0-31 or 127 in a text.
::testing::AssertionResult clean(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 32 || b == 127)
            return ::testing::AssertionFailure()
                   << "byte " << int(b) << " at " << i << " of " << text;
    }
    return ::testing::AssertionSuccess();
}

// A plain bulletin: clean lines ended by CR LF.
::testing::AssertionResult clean_plain_bulletin(const std::string& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) return ::testing::AssertionFailure() << "line without CR LF";
        const auto line = clean(bytes.substr(at, end - at));
        if (!line) return line;
        at = end + 2;
    }
    return ::testing::AssertionSuccess();
}

// An ANSI bulletin: the door's own sequences only, lines ended by CR LF.
::testing::AssertionResult clean_ansi_bulletin(const std::string& bytes) {
    std::string without_line_ends;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes.compare(i, 2, "\r\n") == 0) {
            ++i;
            continue;
        }
        if (bytes[i] == '\r' || bytes[i] == '\n')
            return ::testing::AssertionFailure() << "stray line end";
        without_line_ends += bytes[i];
    }
    for (char c : without_line_ends) {
        const auto b = static_cast<unsigned char>(c);
        if ((b < 32 && b != 27) || b == 127)
            return ::testing::AssertionFailure() << "byte " << int(b);
    }
    return only_the_doors_sequences(without_line_ends);
}

std::vector<PlayerRecord> roster_of(const TestMachine& m) {
    const std::string bytes = m.read_file(kRosterFileName);
    std::vector<PlayerRecord> out;
    for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize)
        out.push_back(decode_player_record(std::string_view(bytes).substr(at, kPlayerRecordSize)));
    return out;
}

// ---- names and read-back texts ---------------------------------------------------

// OSC title, BEL, ESC Z (the terminal's answer would come back as keys), a
// screen wipe and DEL.
const std::string kHostileName = "Eve\x1b]0;PWNED\x07X\x1bZ \x1b[2JMal\x7fory";

// Given a DOOR.SYS caller of that name who plays a hand and quits, and then
// another caller who looks at the score card, we expect the roster, the day
// champion, both bulletins and the second caller's bytes without a control
// byte of the name, and the second caller's terminal showing what the local
// screen shows.
TEST(HostileInput, NameThroughDoorSysReachesNoOneElse) {
    TestMachine eve;
    door_sys_setup(eve, kHostileName);
    to_the_board(eve);
    quit_the_hand(eve);
    eve.wait_for_text("View Score Card").caller_types("N");
    ASSERT_EQ(0, eve.run());

    const std::vector<PlayerRecord> roster = roster_of(eve);
    ASSERT_EQ(1u, roster.size());
    EXPECT_EQ("EVE]0;PWNEDXZ [2JMAL", roster[0].name);
    EXPECT_TRUE(only_the_doors_sequences(eve.sent()));
    EXPECT_TRUE(clean_plain_bulletin(eve.read_file("TOOLSHAC.ASC")));
    EXPECT_TRUE(clean_ansi_bulletin(eve.read_file("TOOLSHAC.ANS")));
    EXPECT_NE(std::string::npos, eve.read_file("TOOLSHAC.ASC").find("EVE]0;PWNEDXZ [2JMAL"));

    TestMachine mary;
    door_sys_setup(mary, "Mary Smith");
    for (const char* f : {kRosterFileName, kChampionFileName, kMonthMarkerFileName})
        mary.write_file(f, eve.read_file(f));
    mary.wait_for_text("Press Any Key").caller_types(" ");
    mary.wait_for_text("M A I N").caller_types("2");
    mary.wait_for_text("Press Any Key ").at_step([&mary] {
        mary.expect_text(8, 6, "EVE]0;PWNEDXZ [2JMAL", 14, 0);
        EXPECT_TRUE(only_the_doors_sequences(mary.sent()));
        expect_caller_sees_local(mary);
    });
    mary.caller_types(" ").wait_for_text("M A I N").caller_types("6");
    EXPECT_EQ(0, mary.run());
}

// Given the sysop's names with an escape sequence and a BEL in the
// configuration, and Enter at the local logon, we expect the player's name
// in the roster and in both bulletins without them.
TEST(HostileInput, NameThroughTheLocalLogonIsCleaned) {
    TestMachine m;
    m.use_sample_setup();
    m.write_config({"3", "2", "TOOLSHAC.ANS", "TOOLSHAC.ASC", "SYSOPFIRST Ta\x1b[5mvo",
                    "SYSOPLAST Re\x07n\x7f", "Kestrel Ware BBS", "BBSTYPE LOCAL", "STATUS ON",
                    "STATFORE 7", "STATBACK 1", "MAXTIME 60"});
    m.answer_local_logon("\r");
    m.wait_for_text("Press Any Key").type(" ");
    m.wait_for_text("M A I N").type("1");
    m.wait_for_text("Cards In Hand : 4").type("Q").wait_for_text("Hands Remaining").type("Q");
    m.wait_for_text("View Score Card").type("N");
    ASSERT_EQ(0, m.run());
    const std::vector<PlayerRecord> roster = roster_of(m);
    ASSERT_EQ(1u, roster.size());
    EXPECT_EQ("TA[5MVO REN", roster[0].name);
    EXPECT_TRUE(clean_plain_bulletin(m.read_file("TOOLSHAC.ASC")));
    EXPECT_TRUE(clean_ansi_bulletin(m.read_file("TOOLSHAC.ANS")));
    EXPECT_NE(std::string::npos, m.read_file("TOOLSHAC.ASC").find("TA[5MVO REN"));
}

// Given a roster record and champion texts holding control sequences (as an
// older version or another tool may have written them), we expect the score
// card, the daily champions, the board's day champion and both bulletins to
// show them without their control bytes, the caller's terminal showing what
// the local screen shows at every step.
TEST(HostileInput, TextsReadBackFromTheFilesAreCleaned) {
    TestMachine m;
    door_sys_setup(m, "Mary Smith");
    PlayerRecord dirty = new_player_record("\x1b]0;OWNED\x07\x1b[2JBAD\x1bZ");
    dirty.month_score = 5000;
    dirty.days_played = 1;
    dirty.last_day = 15;
    day_entry(dirty, 15) = {true, 5000, 2, 0};
    m.write_file(kRosterFileName, encode_player_record(dirty));
    ChampionRecord c = initial_champion_record();
    c.last_month_name = "\x1b[5mBLINK\x07";
    c.last_month_score_text = "9\x1b[1m00";
    c.record_name = "\x1b]2;T\x07REC";
    day_champion(c, 15) = {"\x1b[HDAY\x1bZ", 5000, "5,\x1b[2J000"};
    m.write_file(kChampionFileName, encode_champion_record(c));
    const auto check = [&m](int x, int y, const std::string& text) {
        return [&m, x, y, text] {
            m.expect_text(x, y, text);
            EXPECT_TRUE(only_the_doors_sequences(m.sent()));
            expect_caller_sees_local(m);
        };
    };
    m.wait_for_text("Press Any Key").caller_types(" ");
    m.wait_for_text("M A I N").caller_types("2");
    m.wait_for_text("Press Any Key ").at_step(check(8, 6, "]0;OWNED[2JBADZ"));
    m.at_step(check(17, 18, "Last Month's High Score Was [5mBLINK With 9[1m00"));
    m.caller_types(" ").wait_for_text("M A I N").caller_types("3");
    m.wait_for_text("Press Any Key").at_step(check(8, 13, "[HDAYZ"));
    m.caller_types(" ").wait_for_text("M A I N").caller_types("1");
    m.wait_for_text("Cards In Hand : 4").at_step(check(11, 12, "[HDAYZ"));
    quit_the_hand(m);
    m.wait_for_text("View Score Card").caller_types("N");
    ASSERT_EQ(0, m.run());
    EXPECT_TRUE(clean_plain_bulletin(m.read_file("TOOLSHAC.ASC")));
    EXPECT_TRUE(clean_ansi_bulletin(m.read_file("TOOLSHAC.ANS")));
    EXPECT_NE(std::string::npos, m.read_file("TOOLSHAC.ASC").find("]0;OWNED[2JBADZ"));
}

// ---- midnight at the month's end ------------------------------------------------

// Given one hand a day, a caller who starts his hand of the 31st at 23:59
// and quits it after midnight, we expect no make-up offer, the game over
// prompt, and the hand recorded on the 31st of the old month's files: for a
// caller whose 1st is played out the new month's calendar would have no day
// to pick (the old code asked "Enter Day Number" for ever); for a new caller
// it would let him pick the new month's 1st in the old month's record.
TEST(HostileInput, MidnightInTheMonthsLastHandOffersNoMakeUpDay) {
    for (const bool played_the_1st : {true, false}) {
        SCOPED_TRACE(played_the_1st ? "1st played out" : "new caller");
        TestMachine m;
        door_sys_setup(m, "Mary Smith", 1, 2);
        m.set_clock(2026, 12, 31, 23, 59, 0);
        if (played_the_1st) {
            PlayerRecord mary = new_player_record("MARY SMITH");
            mary.days_played = 1;
            mary.last_day = 1;
            day_entry(mary, 1) = {true, 0, 2, 0};
            m.write_file(kRosterFileName, encode_player_record(mary));
        }
        to_the_board(m);
        m.wait_ms(90000);
        quit_the_hand(m);
        m.wait_for_text("View Score Card").at_step([&m] {
            m.expect_text(12, 18, " GAME  OVER", 12, 0);
            EXPECT_EQ(std::string::npos, m.sent().find("Play An Extra Day?"));
        });
        m.caller_types("N");
        ASSERT_EQ(0, m.run());
        const std::vector<PlayerRecord> roster = roster_of(m);
        ASSERT_EQ(1u, roster.size());
        EXPECT_EQ(played_the_1st ? 2 : 1, roster[0].days_played);
        EXPECT_TRUE(day_entry(roster[0], 31).started);
        EXPECT_EQ(2, day_entry(roster[0], 31).hand_number);
        EXPECT_EQ(0, roster[0].make_up_used);
    }
}

// Given the same caller quitting at 23:59:50 on the 30th, before midnight,
// we expect the make-up offer as ever (the 2nd to the 29th were missed).
TEST(HostileInput, BeforeMidnightTheMakeUpOfferStands) {
    TestMachine m;
    door_sys_setup(m, "Mary Smith", 1, 2);
    m.set_clock(2026, 12, 30, 23, 59, 0);
    PlayerRecord mary = new_player_record("MARY SMITH");
    mary.days_played = 1;
    mary.last_day = 1;
    day_entry(mary, 1) = {true, 0, 2, 0};
    m.write_file(kRosterFileName, encode_player_record(mary));
    to_the_board(m);
    m.wait_ms(20000);
    quit_the_hand(m);
    m.wait_for_text("Play An Extra Day?").caller_types("N");
    m.wait_for_text("View Score Card").caller_types("N");
    ASSERT_EQ(0, m.run());
}

// ---- a month closed by another node ----------------------------------------------

// Given a caller who checks in on 31 December at 23:58 and quits after
// another node has closed the month (its maintenance named December's
// winner, emptied the roster and wrote January into the month marker), or
// while that maintenance still holds its lock, we expect the notice that the
// month has ended, no make-up offer, the game over prompt, and neither the
// roster nor a day champion nor the all-time record touched; the score card
// and the bulletins then show January's files under January's name.
TEST(HostileInput, GameOfAMonthClosedMeanwhileIsNotRecorded) {
    for (const bool lock_held : {false, true}) {
        SCOPED_TRACE(lock_held ? "maintenance under way" : "month closed");
        TestMachine m;
        door_sys_setup(m, "Mary Smith", 1, 2);
        m.set_clock(2026, 12, 31, 23, 58, 0);
        PlayerRecord al = new_player_record("AL ONE");
        al.month_score = 5000;
        al.days_played = 1;
        al.last_day = 3;
        day_entry(al, 3) = {true, 5000, 2, 0};
        ChampionRecord december = initial_champion_record();
        day_champion(december, 3) = {"AL ONE", 5000, "5,000"};
        december.record_name = "OLD HAND";
        december.record_score = 90000;
        december.record_score_text = "90,000";
        m.write_file(kRosterFileName, encode_player_record(al));
        m.write_file(kChampionFileName, encode_champion_record(december));
        m.write_file(kMonthMarkerFileName, encode_month_marker({"December", 31, 0}));
        ChampionRecord january = december;
        day_champion(january, 3) = {"Nobody Yet", 0, "0"};
        january.last_month_name = "AL ONE";
        january.last_month_score = 5000;
        january.last_month_score_text = "5,000";
        const std::string files_before[] = {lock_held ? encode_player_record(al) : std::string(),
                                            encode_champion_record(lock_held ? december : january)};
        to_the_board(m);
        m.wait_ms(150000).at_step([&m, &january, lock_held] {
            if (lock_held) {
                m.write_file("Toolshac", "pid=1 start=1 boot=x host=othernode\n");
                return;
            }
            m.write_file(kChampionFileName, encode_champion_record(january));
            m.write_file(kRosterFileName, "");
            m.write_file(kMonthMarkerFileName, encode_month_marker({"January", 1, 0}));
        });
        quit_the_hand(m);
        m.wait_for_text("This Month Has Ended").at_step([&m] {
            m.expect_text(8, 17, "This Month Has Ended", 12, 0);
            m.expect_text(5, 19, "This Game Is Not Recorded", 14, 0);
            expect_caller_sees_local(m);
        });
        m.wait_for_text("View Score Card").at_step([&m] {
            m.expect_text(12, 18, " GAME  OVER", 12, 0);
            EXPECT_EQ(std::string::npos, m.sent().find("Play An Extra Day?"));
        });
        m.caller_types("Y").wait_for_text("Press Any Key ").at_step([&m] {
            EXPECT_NE(std::string::npos, m.row_utf8(1).find("* January Score Card *"));
            for (int row = 6; row <= 16; ++row)  // the list of players
                EXPECT_EQ(std::string::npos, m.row_utf8(row).find("MARY SMITH")) << row;
        });
        m.caller_types(" ");
        ASSERT_EQ(0, m.run());
        EXPECT_EQ(files_before[0], m.read_file(kRosterFileName));
        EXPECT_EQ(files_before[1], m.read_file(kChampionFileName));
        const std::string plain = m.read_file("TOOLSHAC.ASC");
        EXPECT_NE(std::string::npos, plain.find("January Score Card"));
        EXPECT_EQ(std::string::npos, plain.find("MARY SMITH"));
    }
}

// ---- what stands at the door's file names -----------------------------------------

struct FifoCase {
    const char* name;
    const char* keys;  // the caller's keys after the title key
    int exit_code;
    const char* shown;  // on the local screen at the end
};

const FifoCase kFifoCases[] = {
    {"Toolshac.Cmp", "", 5, "Runtime error 5"},
    {"Toolshac.Dat", "", 5, "Runtime error 5"},
    {"Toolshac.log", "", 5, "Runtime error 5"},
    {"DOOR.SYS", "", 0, "ERROR: Cannot load DOOR.SYS"},
    {"Toolshac.Hlp", "56", 0, "Returning To"},
    {"Toolshac", "6", 0, "Returning To"},
    {"TOOLSHAC.CFG", "", 0, "Does Not Exist !!"},
};

// Given a FIFO at each of the door's file names, we expect the door never
// to wait on it: the data files end the run with error 5, the drop file
// with its own message, the instructions and the lock are simply not there,
// the configuration file is missing; the FIFO stays a FIFO.  An open that waited would hang: the
// alarm ends the test program instead.
TEST(HostileInput, FifoAtEachFileNameNeverHangs) {
    for (const FifoCase& c : kFifoCases) {
        SCOPED_TRACE(c.name);
        TestMachine m;
        door_sys_setup(m, "Mary Smith");
        fs::remove(fs::path(m.dir()) / c.name);
        ASSERT_EQ(0, ::mkfifo((m.dir() + "/" + c.name).c_str(), 0666));
        ::alarm(30);
        if (std::string(c.name) != "TOOLSHAC.CFG")
            m.wait_for_text("Press Any Key").caller_types(" ");
        for (const char* k = c.keys; *k; ++k) m.wait_ms(500).caller_types(std::string(1, *k));
        const int code = m.run();
        ::alarm(0);
        EXPECT_EQ(c.exit_code, code);
        EXPECT_NE(std::string::npos, m.screen_utf8().find(c.shown)) << m.screen_utf8();
        struct stat st {};
        ASSERT_EQ(0, ::lstat((m.dir() + "/" + c.name).c_str(), &st));
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

// Given a FIFO at the ANSI bulletin's name, we expect the game recorded, the
// plain bulletin written, the error box for the ANSI one, and the FIFO left
// as it was.
TEST(HostileInput, FifoAtTheBulletinBringsTheErrorBox) {
    TestMachine m;
    door_sys_setup(m, "Mary Smith");
    ASSERT_EQ(0, ::mkfifo((m.dir() + "/TOOLSHAC.ANS").c_str(), 0666));
    ::alarm(30);
    to_the_board(m);
    quit_the_hand(m);
    m.wait_for_text("View Score Card").caller_types("N");
    m.wait_for_text("Bulletin Path Is Invalid").caller_types(" ");
    EXPECT_EQ(0, m.run());
    ::alarm(0);
    EXPECT_NE(std::string::npos, m.read_file("TOOLSHAC.ASC").find("MARY SMITH"));
    struct stat st {};
    ASSERT_EQ(0, ::lstat((m.dir() + "/TOOLSHAC.ANS").c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Given bulletins that are links into the BBS's text folder and data files
// of mode 0664 (nodes of one group), we expect after a game the links still
// links with their targets rewritten, and every rewritten file still 0664.
TEST(HostileInput, SymlinkedBulletinsAndSharedModesSurviveAGame) {
    const mode_t old_mask = ::umask(022);
    TestMachine m;
    door_sys_setup(m, "Mary Smith");
    const fs::path door = m.dir();
    fs::create_directories(door / "bbs" / "text");
    for (const char* b : {"standings.ans", "standings.asc"}) {
        std::ofstream(door / "bbs" / "text" / b) << "old";
        fs::permissions(door / "bbs" / "text" / b, fs::perms(0664));
    }
    fs::create_symlink("bbs/text/standings.ans", door / "TOOLSHAC.ANS");
    fs::create_symlink(door / "bbs" / "text" / "standings.asc", door / "TOOLSHAC.ASC");
    m.write_file(kChampionFileName, encode_champion_record(initial_champion_record()));
    m.write_file(kRosterFileName, "");
    m.write_file(kMonthMarkerFileName,
                 encode_month_marker({"December", 14, 0}));  // rewritten today
    for (const char* f : {kChampionFileName, kRosterFileName, kMonthMarkerFileName})
        fs::permissions(door / f, fs::perms(0664));
    to_the_board(m);
    quit_the_hand(m);
    m.wait_for_text("View Score Card").caller_types("N");
    ASSERT_EQ(0, m.run());
    EXPECT_TRUE(fs::is_symlink(door / "TOOLSHAC.ANS"));
    EXPECT_TRUE(fs::is_symlink(door / "TOOLSHAC.ASC"));
    EXPECT_NE(std::string::npos, m.read_file("bbs/text/standings.ans").find("MARY SMITH"));
    EXPECT_NE(std::string::npos, m.read_file("bbs/text/standings.asc").find("MARY SMITH"));
    EXPECT_EQ(15, decode_month_marker(m.read_file(kMonthMarkerFileName)).day);
    EXPECT_EQ("MARY SMITH", roster_of(m).at(0).name);
    for (const fs::path& f :
         {door / kChampionFileName, door / kRosterFileName, door / kMonthMarkerFileName,
          door / "bbs" / "text" / "standings.ans", door / "bbs" / "text" / "standings.asc"})
        EXPECT_EQ(fs::perms(0664), fs::status(f).permissions() & fs::perms::mask) << f;
    ::umask(old_mask);
}

// Given links at the names the temporaries of this process once had (file
// name, ".tmp" and the process number), pointing at a file outside the
// door's folder, and leftovers of the door's prefix two hours and a minute
// old, we expect a whole game to leave the outside file alone, to remove the
// old leftover at start-up, keep the fresh one and leave no new temporary.
TEST(HostileInput, PlantedLinksAtTemporaryNamesAreNeverFollowed) {
    TestMachine m;
    door_sys_setup(m, "Mary Smith");
    const fs::path door = m.dir();
    const fs::path outside = door.parent_path() / ("toolshac-victim-" + std::to_string(::getpid()));
    std::ofstream(outside) << "precious";
    const std::string pid = std::to_string(::getpid());
    for (const char* f : {kChampionFileName, kMonthMarkerFileName, "TOOLSHAC.ANS", "TOOLSHAC.ASC"})
        fs::create_symlink(outside, door / (std::string(f) + ".tmp" + pid));
    m.write_file(kMonthMarkerFileName, encode_month_marker({"December", 14, 0}));
    const std::string old_leftover = std::string(kTemporaryPrefix) + "killeddoor123456";
    const std::string fresh_leftover = std::string(kTemporaryPrefix) + "livedoor12345678";
    m.write_file(old_leftover, "half");
    m.write_file(fresh_leftover, "half");
    const time_t two_hours_ago = ::time(nullptr) - 7260;
    const struct utimbuf old_times = {two_hours_ago, two_hours_ago};
    ASSERT_EQ(0, ::utime((door / old_leftover).c_str(), &old_times));

    to_the_board(m);
    quit_the_hand(m);
    m.wait_for_text("View Score Card").caller_types("N");
    ASSERT_EQ(0, m.run());
    std::ifstream in(outside);
    EXPECT_EQ("precious", std::string(std::istreambuf_iterator<char>(in), {}));
    EXPECT_EQ("MARY SMITH", roster_of(m).at(0).name);
    EXPECT_EQ(15, decode_month_marker(m.read_file(kMonthMarkerFileName)).day);
    EXPECT_FALSE(m.has_file(old_leftover));
    EXPECT_TRUE(m.has_file(fresh_leftover));
    int temporaries = 0;
    for (const auto& e : fs::directory_iterator(door))
        if (e.path().filename().string().rfind(std::string(kTemporaryPrefix), 0) == 0)
            ++temporaries;
    EXPECT_EQ(1, temporaries);
    fs::remove(outside);
}

}  // namespace
