// The roster a listing reads is closed however the listing ends: a carrier
// loss at the More prompt ends the run with the roster open.
#include <unistd.h>

#include <filesystem>

#include "game/records/roster.h"
#include "game/standings/score_card.h"
#include "game/standings/standings_fixture_test.h"

namespace {

// How many of this process's descriptors are open on `path`.
int descriptors_open_on(const std::string& path) {
    const std::filesystem::path wanted = std::filesystem::canonical(path);
    int count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link_ec;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), link_ec);
        if (!link_ec && target == wanted) ++count;
    }
    return count;
}

class ListingFilesTest : public StandingsScreenTest {};

// Given twelve players (two pages) and the line dropping at the More
// prompt, we expect the carrier loss to end the run, and the roster, open
// while the prompt waited, closed afterwards.
TEST_F(ListingFilesTest, CarrierLossAtTheMorePromptLeavesNoRosterOpen) {
    write_champions(initial_champion_record());
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 12; ++i) players.push_back(player_with("PLAYER " + std::to_string(i), 100));
    write_roster(players);
    const std::string roster = std::filesystem::absolute(kRosterFileName).string();
    int open_at_prompt = -1;
    then_do([&] {
        open_at_prompt = descriptors_open_on(roster);
        wire_memory_hang_up();
    });
    then_keys("Y");  // the wait goes on, and finds the line gone
    EXPECT_EQ(77, run(show_score_card));
    expect_text(35, 23, "More [Y/N] ?");
    EXPECT_EQ(1, open_at_prompt);
    EXPECT_EQ(0, descriptors_open_on(roster));
}

}  // namespace
