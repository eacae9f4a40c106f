// The titles are centred on the 80 columns: the Score Card's rounds half
// the title's length down, the daily screens' round it up.  Two months
// stand one column right of their centre, May's Score Card title and
// August's daily titles; callers and the bulletins BBSes show have always
// seen them there, so the two are kept.
#include "game/standings/month_titles.h"

#include <string_view>

#include "game/flow/dates.h"

namespace {

// What each title adds around the month's name: "* May Score Card *".
constexpr std::string_view kScoreCardFrame = "*  Score Card *";
constexpr std::string_view kDailyFrame = "*  Daily Champs *";

constexpr int kMay = 5;
constexpr int kAugust = 8;

int known_month(int month) {
    return month >= 1 && month <= 12 ? month : 1;
}

int name_length(int month) {
    return static_cast<int>(month_name_of(month).size());
}

}  // namespace

int score_card_title_column(int month) {
    const int m = known_month(month);
    const int length = name_length(m) + static_cast<int>(kScoreCardFrame.size());
    return 40 - length / 2 + (m == kMay ? 1 : 0);
}

int daily_champs_title_column(int month) {
    const int m = known_month(month);
    const int length = name_length(m) + static_cast<int>(kDailyFrame.size());
    return 41 - (length + 1) / 2 + (m == kAugust ? 1 : 0);
}

int daily_scores_title_column(int month) {
    return daily_champs_title_column(month) - 1;
}
