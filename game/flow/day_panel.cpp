// The information panel of the board, filled for play_day.
#include "game/flow/day_panel.h"

#include <string>

#include "door/terminal/call_guard.h"
#include "door/terminal/terminal.h"
#include "game/flow/calendar.h"
#include "game/flow/check_in.h"
#include "game/flow/dates.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"

namespace {

void print_at(int x, int y, const std::string& text) {
    door_goto(x, y);
    door_print(text);
}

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
             padded(game.month_name + " " + std::to_string(game.play_day) +
                        std::string(ordinal_suffix(game.play_day)),
                    14, fields));
}

// Minutes used and left on the bottom bar; in colour they keep the colour
// in effect (the bar's 15 on 4).
void show_minutes(Fields fields) {
    if (!game.color_display) door_set_color(7, 0);
    print_at(15, 23, std::to_string(door_minutes_used()));
    print_at(28, 23, padded(std::to_string(door_minutes_left()), 3, fields));
}

// The hand number after "Playing Hand" and the allowance after "Of".
void show_hand_number(int hand, Fields fields) {
    if (game.color_display)
        door_set_color(14, 4);
    else
        door_set_color(7, 0);
    print_at(60, 23, padded(std::to_string(hand), 2, fields));
    print_at(66, 23, padded(std::to_string(allowance(game.player, game.play_day)), 2, fields));
}

}  // namespace

void show_day_champion() {
    const ChampionRecord champions = read_champion_record();
    const DayChampion& champion = day_champion(champions, game.play_day);
    door_set_color(15, 0);
    print_at(11, 12, shown_text(champion.name));
    if (game.color_display)
        door_set_color(15, 4);
    else
        door_set_color(0, 7);
    print_at(21, 13, std::string(11, ' '));
    const int column = day_score_column(champion.score);
    if (column != 0) print_at(column, 13, shown_text(champion.score_text));
}

void show_day_panel() {
    door_set_color(15, 0);
    print_at(11, 3, game.player_name);
    show_date(Fields::fresh);
    print_at(18, 5, std::to_string(game.player.days_played));
    print_at(16, 6, std::to_string(game.player.hands_won));
    print_at(25, 6, std::to_string(game.player.free_hands_won));
    show_scores();
    show_day_champion();
    show_minutes(Fields::fresh);
    // A used-up day shows the last hand played, not the one after it.
    const DayEntry& day = day_entry(game.player, game.play_day);
    show_hand_number(
        day_used_up(game.player, game.play_day) ? day.hand_number - 1 : day.hand_number,
        Fields::fresh);
    door_set_color(0, 0);
}

void show_make_up_day_panel() {
    // The calendar's day field leaves 15 on 0; the refresh prints in it.
    door_set_color(15, 0);
    erase_calendar();
    print_at(11, 12, std::string(21, ' '));
    print_at(7, 19, std::string(23, ' '));
    show_date(Fields::rewritten);
    print_at(18, 5, std::to_string(game.player.days_played));
    print_at(23, 7, std::string(9, ' '));
    show_scores();
    show_day_champion();
    show_minutes(Fields::rewritten);
    show_hand_number(day_entry(game.player, game.play_day).hand_number, Fields::rewritten);
}
