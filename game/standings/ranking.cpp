// rank_by_score: the diminishing gap sort whose order of tied players the
// standings screens, the bulletins and the month-end winner depend on.
#include "game/standings/ranking.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "game/records/roster.h"

void rank_by_score(RankingTable& table, int32_t last) {
    if (last >= static_cast<int32_t>(table.size())) last = static_cast<int32_t>(table.size()) - 1;
    for (int32_t gap = last; gap > 0; gap /= 2) {
        for (int32_t i = gap; i <= last; ++i) {
            // Walk the entry down its gap chain while a lower score is above
            // it: each step is the exchange of the entry with the one a gap
            // above, done as a move of that one down.
            const RankEntry moving = table[i];
            int32_t k = i;
            for (int32_t j = i - gap; j >= 0 && table[j].score < moving.score; j -= gap) {
                table[k] = table[j];
                k = j;
            }
            table[k] = moving;
        }
    }
}

int32_t standings_record_count(DosFile& roster) {
    return roster_whole_records(roster);
}

namespace {

// Records per block read while ranking: about 256 KiB.
constexpr int32_t kBlockRecords = 824;

// Hands the first `count` records to `take` (number, bytes) in file order,
// read block by block.
template <typename Take>
void for_each_record(DosFile& roster, int32_t count, Take take) {
    std::string block;
    for (int32_t first = 0; first < count; first += kBlockRecords) {
        const int32_t records = std::min(kBlockRecords, count - first);
        read_player_block(roster, first, records, block);
        const std::string_view bytes(block);
        for (int32_t i = 0; i < records; ++i)
            take(first + i,
                 bytes.substr(static_cast<std::size_t>(i) * kPlayerRecordSize, kPlayerRecordSize));
    }
}

// Reads every record in file order and ranks it by the score `score_of`
// picks from the record's bytes; only the table stays.
template <typename ScoreOf>
RankingTable rank_roster(DosFile& roster, ScoreOf score_of) {
    const int32_t count = standings_record_count(roster);
    RankingTable table;
    table.reserve(static_cast<std::size_t>(count));
    for_each_record(roster, count, [&](int32_t position, std::string_view record) {
        table.push_back({position, score_of(record)});
    });
    rank_by_score(table, count - 1);
    return table;
}

// The same read keeping each record's row; `by_day` ranks by the row's day
// score instead of its monthly total.
RankedRoster rank_roster_rows(DosFile& roster, int day, bool by_day) {
    RankedRoster ranked;
    ranked.day = day;
    ranked.stamp = file_stamp(roster);
    const auto count =
        static_cast<int32_t>(ranked.stamp.size / static_cast<int64_t>(kPlayerRecordSize));
    ranked.table.reserve(static_cast<std::size_t>(count));
    ranked.rows.reserve(static_cast<std::size_t>(count));
    for_each_record(roster, count, [&](int32_t position, std::string_view record) {
        const StandingsRow& row = ranked.rows.emplace_back(standings_row_of_record(record, day));
        ranked.table.push_back({position, by_day ? row.day_score : row.month_score});
    });
    rank_by_score(ranked.table, count - 1);
    return ranked;
}

}  // namespace

RosterTop top_of_roster_by_month(DosFile& roster) {
    RosterTop top;
    top.count = standings_record_count(roster);
    for_each_record(roster, top.count, [&top](int32_t position, std::string_view record) {
        const int32_t score = month_score_of_record(record);
        if (position == 0 || score > top.score) {
            top.position = position;
            top.score = score;
            top.tied = false;
        } else if (score == top.score) {
            top.tied = true;
        }
    });
    return top;
}

RankedRoster rank_roster_rows_by_month(DosFile& roster, int today) {
    return rank_roster_rows(roster, today, false);
}

RankedRoster rank_roster_rows_by_day(DosFile& roster, int day) {
    return rank_roster_rows(roster, day, true);
}

RankingTable rank_roster_by_month(DosFile& roster) {
    return rank_roster(roster, [](std::string_view r) { return month_score_of_record(r); });
}

RankingTable rank_roster_by_day(DosFile& roster, int day) {
    return rank_roster(roster, [day](std::string_view r) { return day_score_of_record(r, day); });
}

bool read_ranked_player(DosFile& roster, int32_t position, PlayerRecord& record) {
    return read_player_at(roster, position, record);
}
