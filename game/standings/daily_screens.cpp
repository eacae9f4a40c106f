// Daily Champs and Daily Scores.  Daily Champs always uses its own colours;
// Daily Scores follows the plain display only in its More prompt.  The
// roster stays open while Daily Scores pages through it.
// Game code: everything goes through the door_* operations.
#include "game/standings/daily_screens.h"

#include <string>

#include "door/terminal/terminal.h"
#include "game/flow/dates.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"
#include "game/records/roster.h"
#include "game/screen/screen.h"
#include "game/standings/month_titles.h"
#include "game/standings/ranked_listing.h"
#include "game/standings/ranking.h"
#include "game/standings/standings_text.h"
#include "platform/core/cp437.h"
#include "platform/watch_socket/watch_server.h"

namespace {

using namespace colour;

constexpr int kScoresPerPage = 15;
constexpr int kFirstRow = 6;

void draw_title(int column, std::string_view name) {
    door_clear_screen();
    door_goto(column, 1);
    put("* ", light_red);
    put(game_run.month_name, yellow);
    put(name, white);
    door_set_color(light_red, black);
    door_print_line(" *");
}

// A line printed from column 1 of `row`.
void line_at(int row, const std::string& text) {
    door_goto(1, row);
    door_print_line(text);
}

std::string day_with_suffix(int day) {
    return std::to_string(day) + std::string(ordinal_suffix(day));
}

// ---- Daily Champs ----

void draw_champs_frame() {
    door_goto(27, 2);
    door_set_color(red, black);
    door_print_line(repeat("─"_cp, 28));
    const std::string rule = "  " + repeat("▀"_cp, 76);
    line_at(3, rule);
    door_set_color(yellow, black);
    line_at(4, "  Day  Player                    Score    Day  Player                    Score");
    door_set_color(red, black);
    line_at(5, rule);
    door_goto(1, 22);
    door_print(rule);
}

// Odd days on the left (column 3), even days on the right (column 43).
void print_champion(int day, const DayChampion& champion) {
    const int column = day % 2 == 1 ? 3 : 43;
    const int row = kFirstRow + (day - 1) / 2;
    door_goto(column, row);
    put(day_with_suffix(day), white);
    door_goto(column + 5, row);
    put(champion.name, yellow);
    door_goto(right_aligned_column(champion.score_text, column + 35), row);
    put(champion.score_text, light_red);
}

// ---- Daily Scores ----

void draw_scores_frame(int day) {
    door_goto(26, 2);
    door_set_color(red, black);
    door_print_line(repeat("─"_cp, 28));
    line_at(3, std::string(13, ' ') + repeat("▀"_cp, 53));
    door_set_color(yellow, black);
    line_at(4, "                   Player          Day -             Score");
    door_set_color(red, black);
    line_at(5, std::string(18, ' ') + repeat("─"_cp, 41));
    line_at(21, std::string(13, ' ') + repeat("▄"_cp, 53));
    door_goto(42, 4);
    put(day_with_suffix(day), white);
}

void print_day_score(int row, const StandingsRow& p) {
    door_goto(20, row);
    put(shown_text(p.name()), white);
    if (!p.started) {
        door_goto(49, row);
        put("Not Played", light_red);
        return;
    }
    const std::string text = score_text(p.day_score);
    door_goto(right_aligned_column(text, 58), row);
    door_set_color(light_red, black);
    door_print_line(text);
}

// Lists the ranked players; false when the caller answered N.
bool list_day_scores(DosFile& roster, RankedRoster& ranked) {
    return list_ranked_players(
        roster, ranked,
        {kScoresPerPage, kFirstRow,
         [] {
             return more_wanted(shade(yellow, white), {20, kFirstRow, kScoresPerPage, false});
         },
         [](int32_t, int row, const StandingsRow& p) { print_day_score(row, p); }});
}

}  // namespace

void show_daily_champs() {
    const WatchActivity activity("daily champions");
    draw_title(daily_champs_title_column(game_run.month_number), " Daily Champs");
    draw_champs_frame();
    const ChampionRecord champions = with_shown_texts(read_champion_record());
    for (int day = 1; day <= game_run.days_in_month && day <= kDaysInRecord; ++day)
        print_champion(day, day_champion(champions, day));
    print_press_any_key_stars();
    door_read_key();
}

void show_daily_scores(int16_t day) {
    const WatchActivity activity("daily scores");
    if (day < 1 || day > kDaysInRecord) return;  // the menu asks until it is a day of the month
    draw_title(daily_scores_title_column(game_run.month_number), " Daily Scores");
    draw_scores_frame(day);
    DosFile roster = open_read(kRosterFileName);
    RankedRoster ranked = rank_roster_rows_by_day(roster, day);
    if (list_day_scores(roster, ranked)) {
        print_press_any_key_stars();
        door_read_key();
    }
    file_close(roster);
}
