// The Score Card.  The roster stays open while the card pages through it; a
// page is read again when the roster changed after the ranking, so a record
// another node changed shows its newer values in its older place.
// Game code: everything goes through the door_* operations.
#include "game/standings/score_card.h"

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
#include "game/standings/score_columns.h"
#include "game/standings/standings_text.h"
#include "platform/core/cp437.h"
#include "platform/watch_socket/watch_server.h"

namespace {

using namespace colour;

// Eleven rows from row 6 fill rows 6 to 16, right up to the rule on row 17; a larger page would
// overwrite it.
constexpr int kPlayersPerPage = 11;
constexpr int kFirstListRow = 6;

void draw_title() {
    door_clear_screen();
    door_goto(score_card_title_column(game_run.month_number), 1);
    // shade takes the colour for the colour display first and the one for the plain display
    // second.
    put("* ", shade(light_red, light_grey));
    put(game_run.month_name, shade(yellow, light_grey));
    put(" Score Card", white);
    door_set_color(shade(light_red, light_grey), black);
    door_print_line(" *");
}

// Draws only the fixed parts. The rules leave rows 6 to 16 free for players, 18 and 20 for the
// champion lines and 23 for the prompts.
void draw_frame() {
    const int rule = shade(red, light_grey);
    door_goto(1, 2);
    put(repeat("▀"_cp, 80), rule);
    door_goto(1, 3);
    door_set_color(shade(white, light_grey), black);
    door_print_line(std::string(kScoreColumns.heading1) + " ");
    door_goto(1, 4);
    door_print_line(std::string(kScoreColumns.heading2) + " ");
    door_goto(1, 5);
    // This colour stays in force for all the rules printed below, down to row 22.
    door_set_color(rule, black);
    door_print_line("  " + repeat("─"_cp, 76));
    door_goto(1, 17);
    door_print(" " + repeat("═"_cp, 78));
    door_goto(1, 19);
    door_print("    " + repeat("─"_cp, 71));
    door_goto(1, 21);
    door_print(" " + repeat("═"_cp, 78));
    door_goto(1, 22);
    door_print(repeat("▄"_cp, 80));
}

// Half the length of a champion line's two texts, rounded up.
int half_length(const std::string& name, const std::string& score_text) {
    return (static_cast<int>(name.size() + score_text.size()) + 1) / 2;
}

void print_champion_line(int column, int row, std::string_view lead, const std::string& name,
                         const std::string& score_text) {
    // Texts of 47 or more characters together would put the row 18 line at column 0 or less, so it
    // starts at column 1 instead.
    door_goto(column < 1 ? 1 : column, row);
    put(lead, white);
    put(name, shade(light_red, white));
    put(" With ", white);
    put(score_text, shade(yellow, white));
}

// Centres both lines on 80 columns; the bases 24 and 27 differ because the lead texts do. "Nobody"
// and "0" make 7 characters, half of which rounds up to 4, so the lines start at columns 20 and
// 23.
void draw_champion_lines(const ChampionRecord& champions) {
    print_champion_line(
        24 - half_length(champions.last_month_name, champions.last_month_score_text), 18,
        "Last Month's High Score Was ", champions.last_month_name, champions.last_month_score_text);
    print_champion_line(27 - half_length(champions.record_name, champions.record_score_text), 20,
                        "Record High Score Is ", champions.record_name,
                        champions.record_score_text);
}

// A score text ending in `end_column`; a score of `limit` or more is left blank.
void print_score_ending_at(int32_t score, int32_t limit, int end_column, int row) {
    // The limit keeps the text within its field: 999,900 has 7 characters and, ending in column
    // 65, starts in column 59.
    if (score >= limit) return;
    const std::string text = score_text(score);
    door_print_at(right_aligned_column(text, end_column), row, text);
}

void print_player_row(int32_t place, int row, const StandingsRow& p) {
    const ScoreColumns& c = kScoreColumns;
    door_set_color(white, black);
    // Two-digit numbers start one column further left so that the units stay in line: "9." begins
    // in column 4, "11." in column 3. The last day and the days played shift likewise; the two
    // hands columns keep a fixed start.
    door_print_at(place > 9 ? c.place_wide : c.place, row, std::to_string(place) + ".");
    door_goto(c.name, row);
    put(shown_text(p.name()), shade(yellow, white));
    door_set_color(white, black);
    std::string last = std::to_string(p.last_day);
    // A day outside 1 to 31, such as 0, is shown as a bare number without a suffix.
    if (p.last_day >= 1 && p.last_day <= 31) last += ordinal_suffix(p.last_day);
    door_print_at(p.last_day > 9 ? c.last_day_wide : c.last_day, row, last);
    door_print_at(p.days_played > 9 ? c.days_wide : c.days, row, std::to_string(p.days_played));
    door_print_at(c.hands, row, std::to_string(p.hands_won));
    door_print_at(c.free_hands, row, std::to_string(p.free_hands_won));
    door_set_color(shade(yellow, white), black);
    print_score_ending_at(p.day_score, 1000000, c.today_end, row);
    print_score_ending_at(p.month_score, 100000000, c.month_end, row);
}

// Lists the ranked players; false when the caller answered N.
bool list_players(DosFile& roster, RankedRoster& ranked) {
    // The paging is done by list_ranked_players; the card supplies the page size, the first row,
    // the prompt asked between pages and the function that prints a row.
    return list_ranked_players(
        roster, ranked,
        {kPlayersPerPage, kFirstListRow,
         [] {
             return more_wanted(shade(yellow, white), {3, kFirstListRow, kPlayersPerPage, true});
         },
         print_player_row});
}

void print_press_any_key() {
    // The 17 characters take columns 32 to 48 and so cover the whole More prompt, which stands on
    // the same row.
    door_goto(32, 23);
    put("* ", white);
    put("Press Any Key ", shade(yellow, white));
    put("*", white);
}

}  // namespace

void show_score_card() {
    // A named object, so it lives until the function returns and not just for this statement.
    const WatchActivity activity("score card");
    draw_title();
    draw_frame();
    draw_champion_lines(with_shown_texts(read_champion_record()));
    DosFile roster = open_read(kRosterFileName);
    // Ranks by month but takes the day score of today, not of play_day, so Today's Score stays
    // true to its heading during a make-up day.
    RankedRoster ranked = rank_roster_rows_by_month(roster, game_run.today);
    if (list_players(roster, ranked)) {
        print_press_any_key();
        // Holds the last page on the screen, since the caller redraws its own as soon as this
        // returns. After an N there is no such wait.
        door_read_key();
    }
    file_close(roster);
}
