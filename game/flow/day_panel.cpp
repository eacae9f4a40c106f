// The information panel of the board and its bottom bar, filled for
// play_day.
#include "game/flow/day_panel.h"

#include <string>

#include "door/terminal/call_guard.h"
#include "door/terminal/terminal.h"
#include "game/flow/calendar.h"
#include "game/flow/dates.h"
#include "game/flow/day_rules.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"
#include "game/screen/screen.h"

namespace {

using namespace colour;

// The bottom bar (row 23): where its values stand.
constexpr int kBarRow = 23;
constexpr int kMinutesUsedColumn = 15;
constexpr int kMinutesLeftColumn = 28;
constexpr int kHandColumn = 60;
constexpr int kAllowanceColumn = 66;

// The refresh after a make-up pick writes over fields that held today's
// values: a shorter value there is padded with spaces to the field's width,
// so that no digit or letter of the old one is left behind.
enum class Fields { fresh, rewritten };

std::string padded(std::string text, std::size_t width, Fields fields) {
    if (fields == Fields::rewritten && text.size() < width) text.resize(width, ' ');
    return text;
}

// "March 9th" at (11, 4); "September 30th" is the longest.
void show_date(Fields fields) {
    print_at(11, 4,
             padded(game_run.month_name + " " + std::to_string(game_run.play_day) +
                        std::string(ordinal_suffix(game_run.play_day)),
                    14, fields));
}

// Minutes used and left on the bottom bar; in colour they keep the colour
// in effect (the bar's white on red).
void show_minutes(Fields fields) {
    if (!game_run.color_display) door_set_color(light_grey, black);
    print_at(kMinutesUsedColumn, kBarRow, std::to_string(door_minutes_used()));
    print_at(kMinutesLeftColumn, kBarRow, padded(std::to_string(door_minutes_left()), 3, fields));
}

void set_bar_value_colour() {
    door_set_color(shade(yellow, light_grey), shade(red, black));
}

// The hand number after "Playing Hand" and the allowance after "Of".
void show_hand_number(int hand, Fields fields) {
    set_bar_value_colour();
    print_at(kHandColumn, kBarRow, padded(std::to_string(hand), 2, fields));
    print_at(kAllowanceColumn, kBarRow,
             padded(std::to_string(allowance(game_run.player, game_run.play_day)), 2, fields));
}

void print_at_column(int column, int row, const std::string& text) {
    if (column == 0) return;
    print_at(column, row, text);
}

}  // namespace

void show_day_champion() {
    const ChampionRecord champions = read_champion_record();
    const DayChampion& champion = day_champion(champions, game_run.play_day);
    door_set_color(white, black);
    print_at(11, 12, shown_text(champion.name));
    door_set_color(shade(white, black), shade(red, light_grey));
    print_at(21, 13, std::string(11, ' '));
    const int column = day_score_column(champion.score);
    if (column != 0) print_at(column, 13, shown_text(champion.score_text));
}

void show_scores() {
    show_score_fields(day_entry(game_run.player, game_run.play_day).score,
                      game_run.player.month_score);
}

void show_score_fields(int32_t day_score, int32_t month_score) {
    door_set_color(white, black);
    // Today's score: the field is not blanked first (scores only grow).
    print_at_column(day_score_column(day_score), 7, score_text(day_score));
    door_set_color(black, light_grey);
    print_at(21, 8, std::string(11, ' '));
    print_at_column(month_score_column(month_score), 8, score_text(month_score));
    door_set_color(white, black);
}

void show_hands_won(int32_t hands_won) {
    door_set_color(white, black);
    print_at(16, 6, std::to_string(hands_won));
}

void show_free_hands(int32_t free_hands_won) {
    door_set_color(white, black);
    print_at(25, 6, std::to_string(free_hands_won));
}

void show_time_fields() {
    door_set_color(white, shade(red, black));
    door_goto(kMinutesUsedColumn, kBarRow);
    print_number(door_minutes_used());
    print_at(kMinutesLeftColumn, kBarRow, "   ");
    door_goto(kMinutesLeftColumn, kBarRow);
    print_number(door_minutes_left());
    door_set_color(black, black);
}

void show_hand_in_play(int hand) {
    door_goto(kHandColumn, kBarRow);
    set_bar_value_colour();
    door_print(std::to_string(hand));
}

void show_allowance() {
    set_bar_value_colour();
    print_at(kAllowanceColumn, kBarRow,
             std::to_string(allowance(game_run.player, game_run.play_day)));
}

void show_day_panel() {
    door_set_color(white, black);
    print_at(11, 3, game_run.player_name);
    show_date(Fields::fresh);
    print_at(18, 5, std::to_string(game_run.player.days_played));
    print_at(16, 6, std::to_string(game_run.player.hands_won));
    print_at(25, 6, std::to_string(game_run.player.free_hands_won));
    show_scores();
    show_day_champion();
    show_minutes(Fields::fresh);
    // A used-up day shows the last hand played, not the one after it.
    const DayEntry& day = day_entry(game_run.player, game_run.play_day);
    show_hand_number(
        day_used_up(game_run.player, game_run.play_day) ? day.hand_number - 1 : day.hand_number,
        Fields::fresh);
    door_set_color(black, black);
}

void show_make_up_day_panel() {
    // The calendar's day field leaves white on black; the refresh prints in it.
    door_set_color(white, black);
    erase_calendar();
    print_at(11, 12, std::string(21, ' '));
    print_at(7, 19, std::string(23, ' '));
    show_date(Fields::rewritten);
    print_at(18, 5, std::to_string(game_run.player.days_played));
    print_at(23, 7, std::string(9, ' '));
    show_scores();
    show_day_champion();
    show_minutes(Fields::rewritten);
    show_hand_number(day_entry(game_run.player, game_run.play_day).hand_number, Fields::rewritten);
}
