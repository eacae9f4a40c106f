// The listing that the Score Card and Daily Scores share: the ranked players
// page by page.  A row shows the player as the ranking read him, unless the
// roster may have changed since: then each page's records are read again
// before it is shown, so a record another node changed shows its newer
// values in its older place.
// Game code: everything goes through the door_* operations.
#pragma once

#include <cstdint>
#include <functional>

#include "game/records/records.h"
#include "game/standings/ranking.h"
#include "platform/pc/files.h"

// How one screen lists the ranked players.
struct RankedListing {
    int per_page = 0;   // rows of players on one page
    int first_row = 0;  // the screen row of a page's first player
    // Shows the More prompt; true to go on with a fresh page.
    std::function<bool()> more_wanted;
    // Shows one player at `row`; `place` counts from 1 in the ranking.
    std::function<void(int32_t place, int row, const StandingsRow& player)> show_player;
};

// Lists the players of `ranked` in their order, asking for more after every
// full page.  Once per page the roster's size and change times are compared
// with those of the ranking; when they differ (or were too fresh to tell),
// that page's records are read again, adjacent ones in one read, and a
// record that is no longer in the roster is skipped (its place is not shown
// and takes no row).  False when the caller answered N.
bool list_ranked_players(DosFile& roster, RankedRoster& ranked, const RankedListing& listing);
