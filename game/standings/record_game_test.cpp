// record_game_result: the all-time record, the day champion with its ties,
// and the player's record written back by position or by name.
#include "game/standings/record_game.h"

#include "game/flow/dates.h"
#include "game/records/champion_file.h"
#include "game/records/roster.h"
#include "game/standings/standings_fixture_test.h"

namespace {

// Each test starts from a fresh champion file, an empty roster and play day 15, and sets only what
// it varies. It puts the session's player into game_run, runs record_game_result through run, and
// then reads both files back to compare them.
class RecordGameTest : public StandingsScreenTest {
  protected:
    void SetUp() override {
        StandingsScreenTest::SetUp();
        // A missing champion file ends the run with code 2, so one has to exist before a test body
        // records a game.
        write_champions(initial_champion_record());
        write_roster({});
        // Set before the test body, because play_as files the day score under whatever play_day
        // holds at that moment.
        game_run.play_day = 15;
    }
    // The current player with a day score on play_day and a month total.
    void play_as(const std::string& name, int32_t day_score, int32_t total) {
        // The order of the numbers turns round here: play_as takes the day score first,
        // player_with the monthly total first. A test for another day must set play_day before
        // calling play_as, or the score lands under the old day.
        game_run.player = player_with(name, total, day_score, game_run.play_day);
        game_run.player_name = name;
    }
    // Reads the roster back from disk rather than from the session, so the tests see what was
    // really written.
    std::vector<PlayerRecord> roster() {
        DosFile f = open_read(kRosterFileName);
        std::vector<PlayerRecord> players;
        // The file holds no count, so it comes from the size; the division drops a partial record
        // at the end.
        const int64_t count = file_size(f) / static_cast<int64_t>(kPlayerRecordSize);
        for (int64_t i = 0; i < count; ++i) players.push_back(read_player(f, static_cast<int>(i)));
        file_close(f);
        return players;
    }
};

// champion and champion_score are what day 15 holds before the run, player_score is the day score
// just played, and the three _after fields are what the day must hold afterwards.
struct ChampionCase {
    const char* what;
    const char* champion;
    int32_t champion_score;
    const char* player;
    int32_t player_score;
    const char* name_after;
    int32_t score_after;
    const char* text_after;
};

TEST_F(RecordGameTest, DayChampionAndTies) {
    // 25400 > 500 replaces name, score and text. 500 against 500 under another name changes only
    // the name, so the text stays "500". 0 against 0 is not higher, and the tie branch asks for a
    // non-zero score, so "Nobody Yet" stays.
    const ChampionCase cases[] = {
        {"a higher score takes the day", "BOB", 500, "ALICE", 25400, "ALICE", 25400, "25,400"},
        {"a lower score changes nothing", "BOB", 500, "ALICE", 400, "BOB", 500, "500"},
        {"an equal score of another player ties", "BOB", 500, "ALICE", 500, "Player's Tied", 500,
         "500"},
        {"the champion's own score again is no tie", "BOB", 500, "BOB", 500, "BOB", 500, "500"},
        {"names compare with case", "Bob", 500, "BOB", 500, "Player's Tied", 500, "500"},
        {"a tie stays a tie", "Player's Tied", 500, "CAROL", 500, "Player's Tied", 500, "500"},
        {"a score of 0 never ties", "Nobody Yet", 0, "ALICE", 0, "Nobody Yet", 0, "0"},
        {"the first score takes an empty day", "Nobody Yet", 0, "ALICE", 200, "ALICE", 200, "200"},
    };
    for (const ChampionCase& c : cases) {
        ChampionRecord champions = initial_champion_record();
        // The text is made from the same score, so a case in which the day is not taken also shows
        // that the old text was kept.
        day_champion(champions, 15) = {c.champion, c.champion_score, score_text(c.champion_score)};
        write_champions(champions);
        play_as(c.player, c.player_score, 1000000);
        // The roster is not rewritten between cases, so records of earlier cases stay in it; the
        // checks below look only at the champion file.
        game_run.new_player = true;
        EXPECT_EQ(0, run(record_game_result)) << c.what;
        const ChampionRecord after = read_champion_record();
        const DayChampion& day = day_champion(after, 15);
        EXPECT_EQ(c.name_after, day.name) << c.what;
        EXPECT_EQ(c.score_after, day.score) << c.what;
        EXPECT_EQ(c.text_after, day.score_text) << c.what;
        // The other days are left alone.
        EXPECT_EQ("Nobody Yet", day_champion(after, 14).name) << c.what;
        EXPECT_EQ("Nobody Yet", day_champion(after, 16).name) << c.what;
    }
}

// Given a make-up day, the champion of that day is updated, not today's.
TEST_F(RecordGameTest, ChampionOfTheDayPlayed) {
    game_run.today = 20;
    // Differs from today on purpose: an update that went by today would put ALICE on day 20. It
    // comes before play_as so that the 1200 is stored under day 3.
    game_run.play_day = 3;
    play_as("ALICE", 1200, 1200);
    game_run.new_player = true;
    EXPECT_EQ(0, run(record_game_result));
    const ChampionRecord after = read_champion_record();
    EXPECT_EQ("ALICE", day_champion(after, 3).name);
    EXPECT_EQ("1,200", day_champion(after, 3).score_text);
    EXPECT_EQ("Nobody Yet", day_champion(after, 20).name);
}

// record is the score BOB holds beforehand, total is ALICE's month.
struct RecordCase {
    int32_t record;
    int32_t total;
    const char* holder_after;
};

// Given a monthly total above, equal to and below the all-time record, only
// the higher one takes it, with its score text.
TEST_F(RecordGameTest, AllTimeRecord) {
    // The steps lie 100 apart around 1234600. Equality is the edge: a total that only reaches the
    // record returns early and leaves BOB in place.
    const RecordCase cases[] = {
        {1234500, 1234600, "ALICE"},
        {1234600, 1234600, "BOB"},
        {1234700, 1234600, "BOB"},
    };
    for (const RecordCase& c : cases) {
        ChampionRecord champions = initial_champion_record();
        champions.record_name = "BOB";
        champions.record_score = c.record;
        champions.record_score_text = score_text(c.record);
        write_champions(champions);
        // A day score of 0 neither beats nor ties the empty day, so only the all-time record can
        // change.
        play_as("ALICE", 0, c.total);
        game_run.new_player = true;
        EXPECT_EQ(0, run(record_game_result));
        const ChampionRecord after = read_champion_record();
        EXPECT_EQ(c.holder_after, after.record_name) << c.total;
        // The holder is turned into a std::string because == on two char pointers would compare
        // addresses, not letters.
        const int32_t want = std::string(c.holder_after) == "ALICE" ? c.total : c.record;
        EXPECT_EQ(want, after.record_score);
        EXPECT_EQ(score_text(want), after.record_score_text);
        // Last month's champion is stored in the same record, so rewriting that record must carry
        // the name through unchanged.
        EXPECT_EQ("Nobody", after.last_month_name);
    }
}

// Given a player found at check-in, his record is written at his position.
TEST_F(RecordGameTest, KnownPlayerWrittenAtHisPosition) {
    write_roster({player_with("ANN", 100), player_with("ALICE", 100), player_with("BOB", 100)});
    play_as("ALICE", 600, 700);
    // Positions count from 0, so 1 is ALICE's record between the two others, and a write one place
    // off would damage ANN or BOB.
    game_run.player_position = 1;
    game_run.new_player = false;
    EXPECT_EQ(0, run(record_game_result));
    const std::vector<PlayerRecord> after = roster();
    ASSERT_EQ(3u, after.size());
    EXPECT_EQ("ANN", after[0].name);
    EXPECT_EQ("ALICE", after[1].name);
    EXPECT_EQ(700, after[1].month_score);
    // days counts from 0 while play_day counts from 1, so day 15 is entry 14.
    EXPECT_EQ(600, after[1].days[14].score);
    EXPECT_EQ("BOB", after[2].name);
    EXPECT_EQ(100, after[2].month_score);
}

// before and after are the names in file order; written_at is the index, from 0, of the record
// that must carry the new total.
struct NewPlayerCase {
    const char* what;
    std::vector<std::string> before;
    std::vector<std::string> after;
    int written_at;
};

// Given a new player, the record goes over the first record with his name
// (another node may have written it since log-on), else it is appended.
TEST_F(RecordGameTest, NewPlayerWrittenByName) {
    const NewPlayerCase cases[] = {
        {"empty roster", {}, {"NEW"}, 0},
        {"one other player", {"ANN"}, {"ANN", "NEW"}, 1},
        {"written by another node, alone", {"NEW"}, {"NEW"}, 0},
        {"written by another node meanwhile", {"ANN", "BOB", "NEW"}, {"ANN", "BOB", "NEW"}, 2},
        {"twice: the first one", {"NEW", "ANN", "NEW"}, {"NEW", "ANN", "NEW"}, 0},
        {"not there", {"ANN", "BOB"}, {"ANN", "BOB", "NEW"}, 2},
        {"case matters", {"new", "ANN"}, {"new", "ANN", "NEW"}, 2},
    };
    for (const NewPlayerCase& c : cases) {
        std::vector<PlayerRecord> players;
        // The old records all hold 100 and the new one 4500, so the total shows which record was
        // written even where two share the name NEW.
        for (const std::string& n : c.before) players.push_back(player_with(n, 100));
        write_roster(players);
        play_as("NEW", 900, 4500);
        game_run.new_player = true;
        // With two or more records the position is 1, a record that none of those cases expects to
        // be written. A write that went by position instead of by name would therefore show up.
        game_run.player_position = static_cast<int16_t>(c.before.size() > 1 ? 1 : 0);
        EXPECT_EQ(0, run(record_game_result)) << c.what;
        const std::vector<PlayerRecord> after = roster();
        ASSERT_EQ(c.after.size(), after.size()) << c.what;
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(c.after[i], after[i].name) << c.what;
            const int32_t want = static_cast<int>(i) == c.written_at ? 4500 : 100;
            EXPECT_EQ(want, after[i].month_score) << c.what << " record " << i;
        }
    }
}

// Given a champion file that cannot be read, the program ends with the
// run-time error and nothing is written.
TEST_F(RecordGameTest, MissingChampionFileIsARuntimeError) {
    // The roster is opened first, but the player is written back only after the champion update,
    // so a failure there leaves the roster empty.
    std::remove(kChampionFileName);
    play_as("ALICE", 100, 100);
    game_run.new_player = true;
    EXPECT_EQ(2, run(record_game_result));
    EXPECT_TRUE(roster().empty());
}

}  // namespace
