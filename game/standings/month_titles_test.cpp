#include "game/standings/month_titles.h"

#include <gtest/gtest.h>

// The columns every month's titles have always stood at, January to
// December, May's and August's one column right of their centre included.
TEST(MonthTitles, EveryMonthsColumns) {
    constexpr int kScoreCard[12] = {29, 29, 30, 30, 32, 31, 31, 30, 28, 29, 29, 29};
    constexpr int kDailyChamps[12] = {29, 28, 30, 30, 31, 30, 30, 30, 28, 29, 28, 28};
    constexpr int kDailyScores[12] = {28, 27, 29, 29, 30, 29, 29, 29, 27, 28, 27, 27};
    for (int m = 1; m <= 12; ++m) {
        EXPECT_EQ(kScoreCard[m - 1], score_card_title_column(m)) << "month " << m;
        EXPECT_EQ(kDailyChamps[m - 1], daily_champs_title_column(m)) << "month " << m;
        EXPECT_EQ(kDailyScores[m - 1], daily_scores_title_column(m)) << "month " << m;
    }
}

TEST(MonthTitles, AMonthOutOfRangeGetsJanuarysColumns) {
    for (int m : {0, -1, 13, 99}) {
        EXPECT_EQ(29, score_card_title_column(m)) << "month " << m;
        EXPECT_EQ(29, daily_champs_title_column(m)) << "month " << m;
        EXPECT_EQ(28, daily_scores_title_column(m)) << "month " << m;
    }
}
