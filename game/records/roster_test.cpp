// The roster file: record count, access by position, the lookup by name and
// the write-back of the current player, on real files in a fresh directory.
#include "game/records/roster.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "platform/os/file_lock.h"
#include "tests/support/test_machine.h"

namespace {

// A roster record image built from the offset table: name and month score.
std::string image(const std::string& name, int32_t month_score) {
    std::string b(318, '\0');
    for (int d = 1; d <= 31; ++d) b[2 + 9 * (d - 1) + 5] = 1;
    b[281] = static_cast<char>(name.size());
    b.replace(282, name.size(), name);
    for (int i = 0; i < 4; ++i)
        b[302 + i] = static_cast<char>(static_cast<uint32_t>(month_score) >> (8 * i));
    return b;
}

std::string roster_of(const std::vector<std::string>& names) {
    std::string all;
    for (std::size_t i = 0; i < names.size(); ++i)
        all += image(names[i], 100 * static_cast<int32_t>(i + 1));
    return all;
}

// Names of the records in the roster file, in file order.
std::vector<std::string> names_in(const TestMachine& m) {
    const std::string all = m.read_file("Toolshac.Dat");
    std::vector<std::string> names;
    for (std::size_t at = 0; at + 318 <= all.size(); at += 318)
        names.push_back(all.substr(at + 282, static_cast<uint8_t>(all[at + 281])));
    return names;
}

// Given a roster built byte by byte, we expect each record by position and
// the same file after writing every record back.
TEST(Roster, ReadsByPositionAndWritesBackIdentically) {
    TestMachine m;
    const std::string file = roster_of({"AL ONE", "BO TWO", "CY THREE"});
    m.write_file("Toolshac.Dat", file);
    DosFile roster = open_roster();
    ASSERT_EQ(3, roster_count(roster));
    for (int i = 0; i < 3; ++i) {
        const PlayerRecord r = read_player(roster, i);
        EXPECT_EQ(100 * (i + 1), r.month_score);
        write_player(roster, i, r);
    }
    EXPECT_EQ("BO TWO", read_player(roster, 1).name);
    file_close(roster);
    EXPECT_EQ(file, m.read_file("Toolshac.Dat"));
}

struct CountCase {
    std::size_t size;
    int16_t count;
};

// Given sizes that are not multiples of 318, we expect the count rounded down.
TEST(Roster, CountIsTheSizeDividedBy318RoundedDown) {
    const CountCase cases[] = {{0, 0}, {317, 0}, {318, 1}, {635, 1}, {636, 2}, {3 * 318 + 100, 3}};
    for (const CountCase& c : cases) {
        TestMachine m;
        m.write_file("Toolshac.Dat", std::string(c.size, '\0'));
        DosFile roster = open_roster();
        EXPECT_EQ(c.count, roster_count(roster)) << c.size;
        file_close(roster);
    }
}

// Given a roster with a trailing partial record, we expect reading that last
// position to be run-time error 100 and the file untouched.
TEST(Roster, ReadingThePartialRecordIsAShortRead) {
    TestMachine m;
    screen_reset();
    const std::string file = roster_of({"AL ONE"}) + std::string(100, 'q');
    m.write_file("Toolshac.Dat", file);
    DosFile roster = open_roster();
    int code = 0;
    try {
        read_player(roster, 1);
    } catch (const ProgramEnd& end) {
        code = end.code;
    }
    EXPECT_EQ(100, code);
    EXPECT_EQ(file, m.read_file("Toolshac.Dat"));
}

struct FindCase {
    const char* what;
    std::vector<std::string> roster;
    std::string name;
    bool found;
    int16_t position;
};

// Given rosters and names, we expect the exact, first match, or the count.
TEST(Roster, FindPlayer) {
    const FindCase cases[] = {
        {"empty roster", {}, "AL ONE", false, 0},
        {"first record", {"AL ONE", "BO TWO"}, "AL ONE", true, 0},
        {"later record", {"AL ONE", "BO TWO", "CY THREE"}, "CY THREE", true, 2},
        {"case differs", {"Al One", "BO TWO"}, "AL ONE", false, 2},
        {"prefix only", {"AL ONES", "AL ON"}, "AL ONE", false, 2},
        {"first of two", {"BO TWO", "AL ONE", "AL ONE"}, "AL ONE", true, 1},
        {"absent among 7", {"A", "B", "C", "D", "E", "F", "G"}, "H", false, 7},
    };
    for (const FindCase& c : cases) {
        TestMachine m;
        m.write_file("Toolshac.Dat", roster_of(c.roster));
        DosFile roster = open_roster();
        const PlayerLookup got = find_player(roster, c.name);
        file_close(roster);
        EXPECT_EQ(c.found, got.found) << c.what;
        EXPECT_EQ(c.position, got.position) << c.what;
    }
}

struct WriteBackCase {
    const char* what;
    std::vector<std::string> before;  // the roster when the player quits
    int16_t position;                 // player_position from check-in
    bool new_player;
    int16_t written;  // where the record must go
    std::vector<std::string> after;
};

// Given the roster as another node left it, we expect the player's record at
// his own place, never over someone else's record, never past the end.
TEST(Roster, WritePlayerBack) {
    const WriteBackCase cases[] = {
        {"unchanged roster", {"AL", "ME", "CY"}, 1, false, 1, {"AL", "ME", "CY"}},
        {"emptied roster", {}, 2, false, 0, {"ME"}},
        {"emptied, others added since", {"AL", "BO"}, 1, false, 2, {"AL", "BO", "ME"}},
        {"emptied, me re-added by another node", {"AL", "ME"}, 0, false, 1, {"AL", "ME"}},
        {"position beyond the end", {"AL"}, 5, false, 1, {"AL", "ME"}},
        {"new player, empty roster", {}, 0, true, 0, {"ME"}},
        {"new player, one other", {"AL"}, 0, true, 1, {"AL", "ME"}},
        {"new player written meanwhile", {"ME"}, 0, true, 0, {"ME"}},
        {"new player among others", {"AL", "ME", "BO"}, 3, true, 1, {"AL", "ME", "BO"}},
        {"new player, twice in roster", {"AL", "ME", "ME"}, 3, true, 1, {"AL", "ME", "ME"}},
    };
    for (const WriteBackCase& c : cases) {
        TestMachine m;
        m.write_file("Toolshac.Dat", roster_of(c.before));
        PlayerRecord me = new_player_record("ME");
        me.month_score = 4242;
        DosFile roster = open_roster();
        EXPECT_EQ(c.written, write_player_back(roster, me, c.position, c.new_player)) << c.what;
        EXPECT_EQ(4242, read_player(roster, c.written).month_score) << c.what;
        file_close(roster);
        EXPECT_EQ(c.after, names_in(m)) << c.what;
        EXPECT_EQ(0u, m.read_file("Toolshac.Dat").size() % 318) << c.what;
    }
}

// Given a roster ending in 100 stray bytes, we expect a new player written
// over them, leaving whole records only.
TEST(Roster, AppendOverAPartialRecord) {
    TestMachine m;
    m.write_file("Toolshac.Dat", roster_of({"AL", "BO"}) + std::string(100, 'q'));
    DosFile roster = open_roster();
    EXPECT_EQ(2, write_player_back(roster, new_player_record("ME"), 2, true));
    file_close(roster);
    EXPECT_EQ(3u * 318u, m.read_file("Toolshac.Dat").size());
    EXPECT_EQ((std::vector<std::string>{"AL", "BO", "ME"}), names_in(m));
}

// Given 8 nodes whose new players quit at the same moment, we expect 8
// records, one per player: no append lands on another's.
TEST(Roster, EightNewPlayersAtOnceEachGetARecord) {
    for (int round = 0; round < 5; ++round) {
        TestMachine m;
        m.write_file("Toolshac.Dat", roster_of({"OLD ONE"}));
        int go[2];
        ASSERT_EQ(0, ::pipe(go));
        std::vector<pid_t> nodes;
        for (int n = 0; n < 8; ++n) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(go[1]);
                DosFile roster = open_roster();
                const PlayerLookup at_check_in = find_player(roster, "NODE " + std::to_string(n));
                char c;
                while (::read(go[0], &c, 1) < 0) {
                }
                write_player_back(roster, new_player_record("NODE " + std::to_string(n)),
                                  at_check_in.position, true);
                file_close(roster);
                ::_exit(0);
            }
            nodes.push_back(pid);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t pid : nodes) ::waitpid(pid, nullptr, 0);
        std::vector<std::string> names = names_in(m);
        std::sort(names.begin(), names.end());
        EXPECT_EQ((std::vector<std::string>{"NODE 0", "NODE 1", "NODE 2", "NODE 3", "NODE 4",
                                            "NODE 5", "NODE 6", "NODE 7", "OLD ONE"}),
                  names)
            << "round " << round;
        EXPECT_EQ(9u * 318u, m.read_file("Toolshac.Dat").size());
    }
}

// Another node in the middle of its write: a child process that takes the
// roster's write lock, writes the first half of `bytes` at `offset`, tells
// the test, pauses, then writes the second half and ends.
class HalfWrittenRecord {
  public:
    HalfWrittenRecord(int64_t offset, const std::string& bytes) {
        int ready[2];
        EXPECT_EQ(0, ::pipe(ready));
        pid_ = ::fork();
        if (pid_ == 0) {
            const int fd = ::open("Toolshac.Dat", O_RDWR);
            if (lock_file_within(fd, LockKind::exclusive, 0) != LockOutcome::granted) ::_exit(1);
            (void)!::pwrite(fd, bytes.data(), 159, offset);
            (void)!::write(ready[1], "h", 1);
            ::usleep(300'000);
            (void)!::pwrite(fd, bytes.data() + 159, bytes.size() - 159, offset + 159);
            ::_exit(0);
        }
        char c = 0;
        EXPECT_EQ(1, ::read(ready[0], &c, 1)) << "the other node did not start its write";
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~HalfWrittenRecord() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        // A node that died of a signal (a run-time error it did not catch
        // aborts it) has no exit status to look at.
        EXPECT_TRUE(WIFEXITED(status)) << "the other node ended by signal " << WTERMSIG(status);
        EXPECT_EQ(0, WEXITSTATUS(status));
    }

  private:
    pid_t pid_ = -1;
};

// BO TWO's record as another node rewrites it: both halves differ from the
// old one (days played in the first, the name and total in the second).
std::string rewritten_record() {
    std::string b = image("NEW NAME", 999);
    b[0] = 7;
    return b;
}

struct ReaderCase {
    const char* what;
    // What the reader saw of record 1: its days played and name.
    std::pair<int, std::string> (*read)(DosFile& roster);
};

// Given another node half way through rewriting record 1, we expect every
// reader to wait for the whole write and see the new record, never half of
// each.
TEST(Roster, ReadersNeverSeeARecordHalfWritten) {
    const ReaderCase cases[] = {
        {"read_player",
         [](DosFile& r) {
             const PlayerRecord p = read_player(r, 1);
             return std::pair<int, std::string>(p.days_played, p.name);
         }},
        {"read_player_at",
         [](DosFile& r) {
             PlayerRecord p;
             EXPECT_TRUE(read_player_at(r, 1, p));
             return std::pair<int, std::string>(p.days_played, p.name);
         }},
        {"read_player_block",
         [](DosFile& r) {
             std::string block;
             read_player_block(r, 0, 3, block);
             const PlayerRecord p = decode_player_record(std::string_view(block).substr(318, 318));
             return std::pair<int, std::string>(p.days_played, p.name);
         }},
        {"find_player",
         [](DosFile& r) {
             const PlayerLookup found = find_player(r, "NEW NAME");
             EXPECT_TRUE(found.found);
             EXPECT_EQ(1, found.position);
             return std::pair<int, std::string>(found.record.days_played, found.record.name);
         }},
    };
    for (const ReaderCase& c : cases) {
        TestMachine m;
        m.write_file("Toolshac.Dat", roster_of({"AL ONE", "BO TWO", "CY THREE"}));
        DosFile roster = open_read(kRosterFileName);
        std::pair<int, std::string> seen;
        {
            const HalfWrittenRecord other(318, rewritten_record());
            seen = c.read(roster);
        }
        EXPECT_EQ(7, seen.first) << c.what;
        EXPECT_EQ("NEW NAME", seen.second) << c.what;
        file_close(roster);
    }
}

struct AppendMeetingCase {
    const char* what;
    std::string other;  // the other node's new player
    std::string me;     // this node's
    int16_t written;
    std::vector<std::string> after;
};

// Given another node half way through appending its new player (the roster
// then ends in half a record), we expect this node's write to wait for it:
// another player is appended after that record, not over it; the same
// caller (checked in as new on both nodes) goes over it, one record for
// him with this node's values.  Every record stays whole.
TEST(Roster, ANewPlayerWaitsForAnotherNodesAppend) {
    const AppendMeetingCase cases[] = {
        {"another player",
         "OTHER NODE",
         "ME",
         4,
         {"AL ONE", "BO TWO", "CY THREE", "OTHER NODE", "ME"}},
        {"the same caller",
         "SAME ONE",
         "SAME ONE",
         3,
         {"AL ONE", "BO TWO", "CY THREE", "SAME ONE"}},
    };
    for (const AppendMeetingCase& c : cases) {
        TestMachine m;
        m.write_file("Toolshac.Dat", roster_of({"AL ONE", "BO TWO", "CY THREE"}));
        DosFile roster = open_roster();
        PlayerRecord me = new_player_record(c.me);
        me.month_score = 4242;
        int16_t written = -1;
        {
            const HalfWrittenRecord other(3 * 318, image(c.other, 555));
            written = write_player_back(roster, me, 3, true);
        }
        file_close(roster);
        EXPECT_EQ(c.written, written) << c.what;
        EXPECT_EQ(c.after, names_in(m)) << c.what;
        const std::string all = m.read_file("Toolshac.Dat");
        ASSERT_EQ(c.after.size() * 318u, all.size()) << c.what;
        if (c.written == 4) {
            EXPECT_EQ(image(c.other, 555), all.substr(3 * 318, 318)) << c.what;
        }
        EXPECT_EQ(encode_player_record(me), all.substr(c.written * 318u, 318)) << c.what;
    }
}

// Given a roster with a trailing partial record, we expect the standings'
// reads to take whole records only (a block past them is run-time error
// 100) and a record rewritten by another node to read back with its new
// bytes.
TEST(Roster, StandingsReadWholeRecordsAndTheLatestBytes) {
    TestMachine m;
    screen_reset();
    const std::string file = roster_of({"AL ONE", "BO TWO", "CY THREE"}) + std::string(100, 'q');
    m.write_file("Toolshac.Dat", file);
    DosFile roster = open_roster();
    EXPECT_EQ(3, roster_whole_records(roster));
    std::string block;
    read_player_block(roster, 1, 2, block);
    EXPECT_EQ(file.substr(318, 2 * 318), block);
    PlayerRecord r;
    ASSERT_TRUE(read_player_at(roster, 2, r));
    EXPECT_EQ("CY THREE", r.name);
    EXPECT_EQ(300, r.month_score);
    for (int32_t gone : {3, 9, -1}) EXPECT_FALSE(read_player_at(roster, gone, r)) << gone;

    DosFile other = open_roster();
    PlayerRecord changed = new_player_record("DI FOUR");
    changed.month_score = 7;
    write_player(other, 0, changed);
    file_close(other);
    ASSERT_TRUE(read_player_at(roster, 0, r));
    EXPECT_EQ("DI FOUR", r.name);
    EXPECT_EQ(7, r.month_score);

    int code = 0;
    try {
        read_player_block(roster, 2, 2, block);
    } catch (const ProgramEnd& end) {
        code = end.code;
    }
    EXPECT_EQ(100, code);
    file_close(roster);
}

// Given a roster of 32,769 records, we expect the record count and the
// lookup to stop at 32,767 records: the 32,768th player is never found, so
// each game he quits is appended as one more record, while the standings'
// count takes every record.
TEST(Roster, LookupStopsAt32767Records) {
    TestMachine m;
    std::string file(32769u * 318u, '\0');
    const std::pair<int, const char*> named[] = {
        {0, "FIRST"}, {32766, "LAST FOUND"}, {32767, "FIRST LOST"}, {32768, "ALSO LOST"}};
    for (const auto& [at, name] : named) file.replace(at * 318u, 318u, image(name, at));
    m.write_file("Toolshac.Dat", file);
    DosFile roster = open_roster();
    EXPECT_EQ(32767, roster_count(roster));
    EXPECT_EQ(32769, roster_whole_records(roster));
    const PlayerLookup last = find_player(roster, "LAST FOUND");
    EXPECT_TRUE(last.found);
    EXPECT_EQ(32766, last.position);
    for (const char* lost : {"FIRST LOST", "ALSO LOST"}) {
        const PlayerLookup got = find_player(roster, lost);
        EXPECT_FALSE(got.found) << lost;
        EXPECT_EQ(32767, got.position) << lost;
    }
    PlayerRecord again = new_player_record("FIRST LOST");
    again.month_score = 55;
    write_player_back(roster, again, 32767, true);
    PlayerRecord r;
    ASSERT_TRUE(read_player_at(roster, 32769, r));
    EXPECT_EQ("FIRST LOST", r.name);
    EXPECT_EQ(55, r.month_score);
    ASSERT_TRUE(read_player_at(roster, 32767, r));
    EXPECT_EQ(32767, r.month_score) << "his earlier record stays as it was";
    file_close(roster);
    EXPECT_EQ(32770u * 318u, m.read_file("Toolshac.Dat").size());
}

// Given a full roster, we expect create_empty_roster to leave a 0-byte file.
TEST(Roster, CreateEmptyRoster) {
    TestMachine m;
    m.write_file("Toolshac.Dat", roster_of({"AL", "BO"}));
    create_empty_roster();
    ASSERT_TRUE(m.has_file("Toolshac.Dat"));
    EXPECT_EQ(0u, m.read_file("Toolshac.Dat").size());
}

}  // namespace
