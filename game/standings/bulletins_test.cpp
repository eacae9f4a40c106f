// The bulletin files byte for byte (golden lines written from the bulletin
// tables), the switches and the error box, and the ANSI file as a caller's
// terminal shows it.
#include "game/standings/bulletins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "game/standings/standings_fixture_test.h"

namespace {

const std::string E = "\x1b";

std::string cp(const std::string& utf8) {
    return cp437::from_utf8(utf8);
}

std::string file_of(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    return bytes;
}

std::string read_file(const std::string& path) {
    std::string bytes;
    if (!read_whole_file(path, bytes)) ADD_FAILURE() << "cannot read " << path;
    return bytes;
}

// The system's monotonic clock in ms, the same for every process (the
// door's own clock may be a test clock here).
int64_t monotonic_ms() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1'000'000;
}

class BulletinsTest : public StandingsScreenTest {
  protected:
    void SetUp() override {
        StandingsScreenTest::SetUp();
        game_run.settings.ansi_bulletin = "TOOLSHAC.ANS";
        game_run.settings.ascii_bulletin = "TOOLSHAC.ASC";
        ChampionRecord c = initial_champion_record();
        c.record_name = "CAROL KING";
        c.record_score_text = "12,345,600";
        c.record_score = 12345600;
        write_champions(c);
    }

    // Alice, Bob and Carol in roster order; Carol leads, Bob is last.
    void write_three_players() {
        PlayerRecord alice = player_with("ALICE SMITH", 98700, 25400);
        alice.days_played = 3;
        alice.hands_won = 9;
        alice.free_hands_won = 2;
        PlayerRecord bob = player_with("BOB JONES", 800, 0, 2);
        bob.days_played = 10;
        PlayerRecord carol = player_with("CAROL KING", 12345600, 0, 9);
        carol.days[14].score = 1234000;  // today, the 15th
        carol.hands_won = 10;
        carol.free_hands_won = 11;
        write_roster({alice, bob, carol});
    }
};

// The closing lines of the plain bulletin with last month "Nobody" / "0"
// (indent 18) and the record "CAROL KING" / "12,345,600" (indent 15).
std::vector<std::string> plain_closing() {
    return {
        cp(" " + times("═", 78)),
        std::string(18, ' ') + "Last Month's High Score Was Nobody With 0",
        cp("    " + times("─", 71)),
        std::string(15, ' ') + "Record High Score Is CAROL KING With 12,345,600",
        cp(" " + times("═", 78)),
        cp(times("▄", 80)),
    };
}

const std::string kPlainHeading3 =
    "  Place    Player's         Last    Days   Hands  Free     Today's       Total";
const std::string kPlainHeading4 =
    "             Name          Played  Played   Won   Hands     Score        Score";

// Given three players, the plain bulletin has its 21 lines, 9 to 15 empty.
TEST_F(BulletinsTest, PlainBulletinOfThreePlayers) {
    write_three_players();
    EXPECT_EQ(0, run(write_bulletins));
    // Each player row piece by piece, one literal each.
    // clang-format off
    std::vector<std::string> want = {
        std::string(28, ' ') + "* December Score Card *",
        cp(times("▀", 79)),
        kPlainHeading3,
        kPlainHeading4,
        cp("  " + times("─", 76)),
        "   " "1." "  " "CAROL KING           " " " "9th" "      1" "     10" "     11"
        "   " "1,234,000" "   " "12,345,600",
        "   " "2." "  " "ALICE SMITH          " "" "15th" "      3" "      9" "      2"
        "      " "25,400" "       " "98,700",
        "   " "3." "  " "BOB JONES            " " " "2nd" "     10" "      0" "      0"
        "           " "0" "          " "800",
        "", "", "", "", "", "", "",
    };
    // clang-format on
    for (const std::string& l : plain_closing()) want.push_back(l);
    ASSERT_EQ(21u, want.size());
    EXPECT_EQ(file_of(want), read_file("TOOLSHAC.ASC"));
    // The Score Card's columns: names from 8, Total ending in column 78.
    EXPECT_EQ(78u, want[5].size());
    EXPECT_EQ(78u, want[6].size());
}

// Given three players, the ANSI bulletin has 6 header lines, 3 player rows
// and the 6 positioned closing lines, every escape sequence as laid out.
TEST_F(BulletinsTest, AnsiBulletinOfThreePlayers) {
    write_three_players();
    EXPECT_EQ(0, run(write_bulletins));
    const std::string white = E + "[1;37;40m", yellow = E + "[1;33;40m";
    const std::string grey = E + "[0;37;40m", red = E + "[0;31;40m";
    const std::vector<std::string> want = {
        E + "[40m" + E + "[2J" + E + "[1;1H" + white + std::string(28, ' ') + E + "[31m" + "* " +
            yellow + "December" + white + " Score Card" + E + "[31m" + " *",
        grey + std::string(22, ' '),
        E + "[2;1H" + red + cp(times("▀", 80)),
        E + "[3;1H" + white + kPlainHeading3,
        E + "[4;1H" + white + kPlainHeading4,
        E + "[5;3H" + white + red + cp(times("─", 76)),
        "   " + white + "1." + yellow + "  CAROL KING            " + white +
            "9th      1     10     11" + "   " + yellow + "1,234,000" + "   12,345,600",
        "   " + white + "2." + yellow + "  ALICE SMITH          " + white +
            "15th      3      9      2" + "      " + yellow + "25,400" + "       98,700",
        "   " + white + "3." + yellow + "  BOB JONES             " + white +
            "2nd     10      0      0" + "           " + yellow + "0" + "          800",
        E + "[16;2H" + grey + red + cp(times("═", 78)) + " ",
        E + "[17;1H" + E + "[0;1m" + std::string(18, ' ') + "Last Month's High Score Was " + E +
            "[31m" + "Nobody" + E + "[0;1m With " + E + "[33m" + "0",
        E + "[18;5H" + grey + red + cp(times("─", 71)),
        E + "[19;1H" + E + "[0;1m" + std::string(15, ' ') + "Record High Score Is " + E + "[31m" +
            "CAROL KING" + E + "[0;1m With " + E + "[33m" + "12,345,600",
        E + "[20;2H" + grey + red + cp(times("═", 78)),
        E + "[21;1H" + red + cp(times("▄", 80)),
    };
    EXPECT_EQ(file_of(want), read_file("TOOLSHAC.ANS"));
}

// Given twelve players, only places 1 to 10 appear, ranked over all twelve;
// place 10 starts its row with two spaces.
TEST_F(BulletinsTest, TwelvePlayersListTheTopTen) {
    std::vector<PlayerRecord> players;
    for (int i = 1; i <= 12; ++i) {
        PlayerRecord p = player_with("PLAYER " + std::to_string(i), i * 1000);
        p.last_day = static_cast<int16_t>(i + 10);
        players.push_back(p);
    }
    write_roster(players);
    EXPECT_EQ(0, run(write_bulletins));
    const std::string plain = read_file("TOOLSHAC.ASC");
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = plain.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(plain.substr(at, end - at));
    ASSERT_EQ(21u, lines.size());
    EXPECT_EQ("   1.  PLAYER 12            22nd      1      0      0           0       12,000",
              lines[5]);
    EXPECT_EQ("   9.  PLAYER 4             14th      1      0      0           0        4,000",
              lines[13]);
    EXPECT_EQ("  10.  PLAYER 3             13th      1      0      0           0        3,000",
              lines[14]);
    EXPECT_EQ(cp(" " + times("═", 78)), lines[15]);
    EXPECT_EQ(std::string::npos, plain.find("PLAYER 2 "));
    EXPECT_EQ(std::string::npos, plain.find("PLAYER 1 "));

    const std::string ansi = read_file("TOOLSHAC.ANS");
    EXPECT_NE(std::string::npos,
              ansi.find("\r\n  " + E + "[1;37;40m10." + E + "[1;33;40m  PLAYER 3             " + E +
                        "[1;37;40m13th      1      0      0           " + E +
                        "[1;33;40m0        3,000\r\n" + E + "[16;2H"));
    EXPECT_EQ(std::string::npos, ansi.find("PLAYER 2 "));
}

struct SwitchCase {
    const char* ansi_path;
    const char* plain_path;
    bool ansi_written;
    bool plain_written;
};

// Given "NONE", "none" or an empty path, that bulletin is off.
TEST_F(BulletinsTest, PathsSwitchBulletinsOff) {
    const SwitchCase cases[] = {
        {"NONE", "plain.txt", false, true},    {"ansi.txt", "", true, false},
        {"none", "NONE", false, false},        {"", "none", false, false},
        {"ansi.txt", "plain.txt", true, true},
    };
    write_three_players();
    for (const SwitchCase& c : cases) {
        std::remove("ansi.txt");
        std::remove("plain.txt");
        game_run.settings.ansi_bulletin = c.ansi_path;
        game_run.settings.ascii_bulletin = c.plain_path;
        EXPECT_EQ(0, run(write_bulletins));
        EXPECT_EQ(c.ansi_written, file_exists("ansi.txt")) << c.ansi_path << "/" << c.plain_path;
        EXPECT_EQ(c.plain_written, file_exists("plain.txt")) << c.ansi_path << "/" << c.plain_path;
        EXPECT_FALSE(file_exists("NONE") || file_exists("none"));
    }
}

// Given both bulletins off, the data files are not even read.
TEST_F(BulletinsTest, BothOffReadsNothing) {
    std::remove(kRosterFileName);
    game_run.settings.ansi_bulletin = "NONE";
    game_run.settings.ascii_bulletin = "";
    EXPECT_EQ(0, run(write_bulletins));
    EXPECT_EQ("", sent());
}

// Given an ANSI path in a missing folder, the plain file is written, then the
// error box waits for a key; nothing half-written is left behind.
TEST_F(BulletinsTest, AnsiFileThatCannotBeCreatedShowsTheErrorBox) {
    write_three_players();
    game_run.settings.ansi_bulletin = "no/such/folder/TOOLSHAC.ANS";
    EXPECT_EQ(kWaitingForInput, run(write_bulletins));
    EXPECT_TRUE(file_exists("TOOLSHAC.ASC"));
    expect_text(23, 12, "   ", -1);
    expect_text(26, 12, "   ERROR", 12);
    expect_text(34, 12, " Writing Bulletins!   ", 15);
    expect_text(23, 14, "    Please Notify Sysop That The   ");
    expect_text(26, 14, " Please Notify Sysop That The ", 14);
    expect_text(26, 15, "  Bulletin Path Is Invalid..  ", 14);
    for (int y : {11, 13, 16}) expect_text(23, y, std::string(35, ' '));
    expect_text(20, 9, times("▓", 41), 4);
    expect_caller_sees_local();
    keys({" "});
    EXPECT_EQ(0, run(write_bulletins));
    EXPECT_TRUE(keys_used_up());
}

// Given a path of one space, the ANSI file brings the box and the plain file
// is skipped without a word.
TEST_F(BulletinsTest, SingleSpacePaths) {
    write_three_players();
    game_run.settings.ansi_bulletin = "TOOLSHAC.ANS";
    game_run.settings.ascii_bulletin = " ";
    EXPECT_EQ(0, run(write_bulletins));
    EXPECT_FALSE(file_exists(" "));
    EXPECT_TRUE(file_exists("TOOLSHAC.ANS"));
    EXPECT_EQ("", sent());
    game_run.settings.ansi_bulletin = " ";
    EXPECT_EQ(kWaitingForInput, run(write_bulletins));
    EXPECT_FALSE(file_exists(" "));
    expect_text(26, 12, "   ERROR", 12);
}

// Given an existing bulletin, it is replaced whole.
TEST_F(BulletinsTest, ReplacesAnOldFile) {
    replace_file("TOOLSHAC.ASC", std::string(5000, 'x'));
    write_roster({});
    EXPECT_EQ(0, run(write_bulletins));
    const std::string plain = read_file("TOOLSHAC.ASC");
    EXPECT_EQ(std::string::npos, plain.find('x'));
    EXPECT_EQ(0u, plain.find(std::string(28, ' ') + "* December Score Card *\r\n"));
}

// Given another node holding the old bulletin's lock while it writes, we
// expect this node to wait for it before it reads the standings and puts
// its own bulletin in place, whole.
TEST_F(BulletinsTest, WaitsForAnotherNodeWritingTheBulletin) {
    write_three_players();
    replace_file("TOOLSHAC.ASC", "another node's bulletin");
    int ready[2], released[2];
    ASSERT_EQ(0, ::pipe(ready));
    ASSERT_EQ(0, ::pipe(released));
    const pid_t other = ::fork();
    if (other == 0) {
        const int fd = ::open("TOOLSHAC.ASC", O_RDWR);
        struct flock whole {};
        whole.l_type = F_WRLCK;
        const char locked = fd >= 0 && ::fcntl(fd, F_SETLK, &whole) == 0 ? '1' : '0';
        if (::write(ready[1], &locked, 1) != 1) ::_exit(2);
        ::usleep(300'000);
        const int64_t at = monotonic_ms();
        if (::write(released[1], &at, sizeof at) != sizeof at) ::_exit(2);
        ::_exit(0);  // the lock goes with the process
    }
    char locked = 0;
    ASSERT_EQ(1, ::read(ready[0], &locked, 1));
    ASSERT_EQ('1', locked);
    EXPECT_EQ(0, run(write_bulletins));
    const int64_t done = monotonic_ms();
    int64_t released_at = 0;
    ASSERT_EQ(static_cast<ssize_t>(sizeof released_at),
              ::read(released[0], &released_at, sizeof released_at));
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GE(done, released_at) << "the bulletin was written while another node held it";
    const std::string plain = read_file("TOOLSHAC.ASC");
    EXPECT_EQ(std::string::npos, plain.find("another node's"));
    EXPECT_NE(std::string::npos, plain.find("CAROL KING"));
}

// Given last month's name of 255 characters, its line is cut at 255.
TEST_F(BulletinsTest, LinesAreCutAt255Characters) {
    ChampionRecord c = initial_champion_record();
    c.last_month_name = std::string(255, 'N');
    write_champions(c);
    write_roster({});
    EXPECT_EQ(0, run(write_bulletins));
    const std::string plain = read_file("TOOLSHAC.ASC");
    const std::size_t at = plain.find("Last Month's");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(255u, plain.find("\r\n", at) - plain.rfind("\r\n", at) - 2);
}

// Given the ANSI bulletin shown on a caller's terminal (libvterm), the title,
// rules, rows and champion lines stand in the Score Card's columns and
// colours.
TEST_F(BulletinsTest, AnsiBulletinOnACallersTerminal) {
    write_three_players();
    EXPECT_EQ(0, run(write_bulletins));
    CallerScreen caller;
    caller.feed(read_file("TOOLSHAC.ANS"));
    auto expect_cells = [&](int x, int y, const std::string& utf8, int fore) {
        const std::string want = cp(utf8);
        for (std::size_t i = 0; i < want.size(); ++i) {
            const CellView c = caller.cell(x + static_cast<int>(i), y);
            ASSERT_EQ(static_cast<uint8_t>(want[i]), c.ch)
                << "(" << x + i << ", " << y << ") " << caller.row_utf8(y);
            ASSERT_EQ(fore, c.fore) << "(" << x + i << ", " << y << ") " << caller.row_utf8(y);
            ASSERT_EQ(0, c.back) << "(" << x + i << ", " << y << ")";
        }
    };
    expect_cells(29, 1, "* ", 12);
    expect_cells(31, 1, "December", 14);
    expect_cells(39, 1, " Score Card", 15);
    expect_cells(50, 1, " *", 12);
    expect_cells(1, 2, times("▀", 80), 4);
    expect_cells(1, 3, kPlainHeading3, 15);
    expect_cells(1, 4, kPlainHeading4, 15);
    expect_cells(3, 5, times("─", 76), 4);
    expect_cells(4, 6, "1.", 15);
    expect_cells(8, 6, "CAROL KING", 14);
    expect_cells(30, 6, "9th", 15);
    expect_cells(39, 6, "1", 15);
    expect_cells(45, 6, "10", 15);
    expect_cells(52, 6, "11", 15);
    expect_cells(57, 6, "1,234,000", 14);
    expect_cells(69, 6, "12,345,600", 14);
    expect_cells(8, 7, "ALICE SMITH", 14);
    expect_cells(29, 7, "15th", 15);
    expect_cells(60, 7, "25,400", 14);
    expect_cells(73, 7, "98,700", 14);
    expect_cells(65, 8, "0", 14);
    expect_cells(76, 8, "800", 14);
    EXPECT_EQ("", caller.row_utf8(9).substr(0, caller.row_utf8(9).find_last_not_of(' ') + 1));
    expect_cells(2, 16, times("═", 78), 4);
    expect_cells(19, 17, "Last Month's High Score Was ", 15);
    expect_cells(47, 17, "Nobody", 12);
    expect_cells(53, 17, " With ", 15);
    expect_cells(59, 17, "0", 14);
    expect_cells(5, 18, times("─", 71), 4);
    expect_cells(16, 19, "Record High Score Is ", 15);
    expect_cells(37, 19, "CAROL KING", 12);
    expect_cells(53, 19, "12,345,600", 14);
    expect_cells(2, 20, times("═", 78), 4);
    expect_cells(1, 21, times("▄", 80), 4);
}

struct IndentCase {
    const char* name;
    const char* text;
    int last_month_indent;
    int record_indent;
};

// Given champion texts of total length L, the indents are
// 40 - (37 + L) div 2 and 40 - (31 + L) div 2, never below 0.
TEST_F(BulletinsTest, ChampionIndents) {
    const IndentCase cases[] = {
        {"Nobody", "0", 18, 21},
        {"Player's Tied", "31,200", 12, 15},
        {"TWENTY CHARACTERS XY", "99,999,900", 7, 10},
        {"A NAME OF FORTY CHARACTERS, AS LONG AS T", "1,000", 0, 2},
        {"A NAME OF FIFTY CHARACTERS, FAR LONGER THAN ANY ON", "1,000", 0, 0},
    };
    write_roster({});
    for (const IndentCase& c : cases) {
        ChampionRecord r = initial_champion_record();
        r.last_month_name = r.record_name = c.name;
        r.last_month_score_text = r.record_score_text = c.text;
        write_champions(r);
        EXPECT_EQ(0, run(write_bulletins));
        const std::string plain = read_file("TOOLSHAC.ASC");
        EXPECT_NE(std::string::npos,
                  plain.find("\r\n" + std::string(c.last_month_indent, ' ') + "Last Month's High"))
            << c.name;
        EXPECT_NE(std::string::npos,
                  plain.find("\r\n" + std::string(c.record_indent, ' ') + "Record High"))
            << c.name;
    }
}

}  // namespace
