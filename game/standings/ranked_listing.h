// The listing that the Score Card and Daily Scores share: the ranked players
// page by page, each record read from the open roster when it is shown.
// Game code: everything goes through the door_* operations.
#pragma once

#include <cstdint>
#include <functional>

#include "game/records/records.h"
#include "game/standings/ranking.h"
#include "platform/files.h"

// How one screen lists the ranked players.
struct RankedListing {
    int per_page = 0;   // rows of players on one page
    int first_row = 0;  // the screen row of a page's first player
    // Shows the More prompt; true to go on with a fresh page.
    std::function<bool()> more_wanted;
    // Shows one player at `row`; `place` counts from 1 in the ranking.
    std::function<void(int32_t place, int row, const PlayerRecord& player)> show_player;
};

// Lists the players of `table` in their order, asking for more after every
// full page; a record that cannot be read is skipped (its place is not shown
// and takes no row).  False when the caller answered N.
bool list_ranked_players(DosFile& roster, const RankingTable& table, const RankedListing& listing);
