// rank_by_score: the diminishing gap sort whose order of tied players the
// standings screens, the bulletins and the month-end winner depend on.
#include "game/standings/ranking.h"

#include <utility>

#include "game/records/roster.h"

void rank_by_score(RankingTable& table, int32_t last) {
    if (last >= static_cast<int32_t>(table.size())) last = static_cast<int32_t>(table.size()) - 1;
    for (int32_t gap = last; gap > 0; gap /= 2) {
        for (int32_t i = gap; i <= last; ++i) {
            // Walk the entry down its gap chain while a lower score is above it.
            for (int32_t j = i - gap; j >= 0; j -= gap) {
                RankEntry& upper = table[j];
                RankEntry& lower = table[j + gap];
                if (upper.score >= lower.score) break;
                std::swap(upper, lower);
            }
        }
    }
}

int32_t standings_record_count(DosFile& roster) {
    return static_cast<int32_t>(file_size(roster) / static_cast<int64_t>(kPlayerRecordSize));
}

namespace {

// Reads every record in file order and ranks it by the score `score_of`
// picks; the records are read one at a time, so only the table stays.
template <typename ScoreOf>
RankingTable rank_roster(DosFile& roster, ScoreOf score_of) {
    const int32_t count = standings_record_count(roster);
    RankingTable table;
    table.reserve(static_cast<std::size_t>(count));
    for (int32_t i = 0; i < count; ++i) table.push_back({i, score_of(read_player(roster, i))});
    rank_by_score(table, count - 1);
    return table;
}

}  // namespace

RankingTable rank_roster_by_month(DosFile& roster) {
    return rank_roster(roster, [](const PlayerRecord& r) { return r.month_score; });
}

RankingTable rank_roster_by_day(DosFile& roster, int day) {
    return rank_roster(roster, [day](const PlayerRecord& r) { return day_entry(r, day).score; });
}

bool read_ranked_player(DosFile& roster, int32_t position, PlayerRecord& record) {
    if (position >= standings_record_count(roster)) return false;
    record = read_player(roster, position);
    return true;
}
