// The ranked players page by page (Score Card, Daily Scores).
#include "game/standings/ranked_listing.h"

bool list_ranked_players(DosFile& roster, const RankingTable& table, const RankedListing& listing) {
    const std::size_t per_page = static_cast<std::size_t>(listing.per_page);
    int row = listing.first_row;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (i > 0 && i % per_page == 0) {
            if (!listing.more_wanted()) return false;
            row = listing.first_row;
        }
        PlayerRecord player;
        if (!read_ranked_player(roster, table[i].position, player)) continue;
        listing.show_player(static_cast<int32_t>(i + 1), row, player);
        ++row;
    }
    return true;
}
