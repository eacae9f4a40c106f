// The ranked players page by page (Score Card, Daily Scores).
#include "game/standings/ranked_listing.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game/records/roster.h"

namespace {

// Records this close together come in one read: a few hundred bytes more
// cost less than another round trip to a network file system.
constexpr int32_t kJoinGap = 4;

// Whether the rows kept from the ranking still show the roster as it is.
bool roster_as_ranked(DosFile& roster, const RankedRoster& ranked) {
    return ranked.stamp.settled && same_file_state(file_stamp(roster), ranked.stamp);
}

// Reads the records of the page's players again into their rows; `readable`
// tells, entry by entry, whether the record is still in the roster.
void reread_page(DosFile& roster, RankedRoster& ranked, std::size_t first, std::size_t end,
                 std::vector<bool>& readable) {
    std::vector<int32_t> positions;
    for (std::size_t i = first; i < end; ++i) positions.push_back(ranked.table[i].position);
    std::sort(positions.begin(), positions.end());
    std::vector<int32_t> present;
    std::string bytes;
    for (std::size_t a = 0; a < positions.size();) {
        std::size_t b = a + 1;
        while (b < positions.size() && positions[b] - positions[b - 1] <= kJoinGap) ++b;
        const int32_t from = positions[a];
        const int32_t count = positions[b - 1] - from + 1;
        const int32_t got = read_player_run(roster, from, count, bytes);
        for (std::size_t k = a; k < b; ++k) {
            const int32_t at = positions[k] - from;
            if (at >= got) continue;
            const std::string_view record(
                bytes.data() + static_cast<std::size_t>(at) * kPlayerRecordSize, kPlayerRecordSize);
            ranked.rows[static_cast<std::size_t>(positions[k])] =
                standings_row_of_record(record, ranked.day);
            present.push_back(positions[k]);
        }
        a = b;
    }
    readable.assign(end - first, false);
    for (std::size_t i = first; i < end; ++i)
        readable[i - first] =
            std::binary_search(present.begin(), present.end(), ranked.table[i].position);
}

}  // namespace

bool list_ranked_players(DosFile& roster, RankedRoster& ranked, const RankedListing& listing) {
    const std::size_t per_page = static_cast<std::size_t>(listing.per_page);
    const std::size_t total = ranked.table.size();
    std::vector<bool> readable;
    for (std::size_t first = 0; first < total; first += per_page) {
        if (first > 0 && !listing.more_wanted()) return false;
        const std::size_t end = std::min(total, first + per_page);
        if (roster_as_ranked(roster, ranked))
            readable.assign(end - first, true);
        else
            reread_page(roster, ranked, first, end, readable);
        // The rows are kept in roster order and shown in ranked order: ask
        // for the next page's rows now, so they are at hand when it comes.
        for (std::size_t i = end; i < std::min(total, end + per_page); ++i)
            __builtin_prefetch(&ranked.rows[static_cast<std::size_t>(ranked.table[i].position)]);
        int row = listing.first_row;
        for (std::size_t i = first; i < end; ++i) {
            if (!readable[i - first]) continue;
            const RankEntry& entry = ranked.table[i];
            listing.show_player(static_cast<int32_t>(i + 1), row,
                                ranked.rows[static_cast<std::size_t>(entry.position)]);
            ++row;
        }
    }
    return true;
}
