// rank_by_score: the diminishing gap sort whose order of tied players the
// standings screens, the bulletins and the month-end winner depend on.
#include "game/standings/ranking.h"

#include <utility>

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
