// The champion file's read-change-write between nodes.
#include "game/records/champion_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/test_machine.h"

namespace {

// Given another node that has read the champion record for its update and
// not yet written it, we expect this node's update to wait for that write
// and build on it: both nodes' day champions stay.
TEST(ChampionFile, UpdatesOfTwoNodesAtOnceKeepBoth) {
    TestMachine m;
    m.write_file("Toolshac.Cmp", encode_champion_record(initial_champion_record()));
    int ready[2];
    ASSERT_EQ(0, ::pipe(ready));
    const pid_t other = ::fork();
    if (other == 0) {
        ChampionUpdate update = begin_champion_update();
        (void)!::write(ready[1], "r", 1);
        ::usleep(300'000);
        day_champion(update.record, 5) = {"OTHER NODE", 900, "900"};
        finish_champion_update(update);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(1, ::read(ready[0], &c, 1));
    ChampionUpdate mine = begin_champion_update();
    day_champion(mine.record, 6) = {"THIS NODE", 700, "700"};
    finish_champion_update(mine);
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_EQ(0, WEXITSTATUS(status));
    const ChampionRecord now = decode_champion_record(m.read_file("Toolshac.Cmp"));
    EXPECT_EQ("OTHER NODE", day_champion(now, 5).name);
    EXPECT_EQ(900, day_champion(now, 5).score);
    EXPECT_EQ("THIS NODE", day_champion(now, 6).name);
    EXPECT_EQ(9774u, m.read_file("Toolshac.Cmp").size());
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
