// The make-up calendar over the game board.  The calendar reads the date again,
// so a call that runs past midnight sees the new day.
#include "game/flow/calendar.h"

#include <array>

#include "door/terminal/keys.h"
#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/flow/dates.h"
#include "game/flow/day_rules.h"
#include "game/game_session.h"
#include "game/screen/screen.h"
#include "platform/core/cp437.h"
#include "platform/watch_socket/watch_server.h"

namespace {

constexpr int kFieldColumn = 28;
constexpr int kFieldRow = 19;
constexpr std::size_t kFieldLength = 2;
constexpr int kFirstWeekRow = 9;

using namespace colour;

// The frame, its weekday heading, the side words "Missed" and "Played" read
// downwards, and the legend.
void draw_calendar_frame() {
    constexpr std::string_view kGridRow = "║   ║   ║   ║   ║   ║   ║   ║"_cp;
    constexpr std::string_view kLeft[5] = {"i ", "s ", "s ", "e ", "d "};
    constexpr std::string_view kRight[5] = {" l", " a", " y", " e", " d"};

    door_goto(41, 6);
    put("m", shade(green, light_grey));
    put(" ╓───────────────────────────╖ "_cp, light_grey);
    put("d", shade(yellow, light_grey));

    door_goto(41, 7);
    put("| ", white);
    put("║"_cp, light_grey);
    put("Sun Mon Tue Wed Thu Fri Sat", shade(yellow, white));
    put("║ "_cp, light_grey);
    put("|", white);

    door_goto(41, 8);
    put("M ", white);
    put("╟───╥───╥───╥───╥───╥───╥───╢"_cp, light_grey);
    put(" P", white);

    for (int i = 0; i < 5; ++i) {
        door_goto(41, 9 + i);
        put(kLeft[i], white);
        put(kGridRow, light_grey);
        put(kRight[i], white);
    }
    door_goto(43, 14);
    put(kGridRow, light_grey);
    door_goto(43, 15);
    put("╙───╨───╨───╨───╨───╨───╨───╜"_cp, light_grey);

    door_goto(42, 16);
    put("l ", light_red);
    put("= Hands Left - ", white);
    put("u", magenta);
    put(" = Unplayable", white);
}

// Every day's number and mark in its weekday column, one week row each.
void draw_calendar_days(const std::array<DayMark, kDaysInRecord + 1>& marks) {
    int weekday = first_weekday(game_run.today_weekday, game_run.today);
    int row = kFirstWeekRow;
    for (int day = 1; day <= game_run.days_in_month; ++day) {
        const int column = 45 + 4 * weekday - (day > 9 ? 1 : 0);
        door_goto(column, row);
        put(std::to_string(day), white);
        const DayMark mark = marks[static_cast<std::size_t>(day)];
        put(std::string(1, static_cast<char>(mark)), shade(mark_colour(mark), white));
        if (weekday == 6) ++row;
        weekday = (weekday + 1) % 7;
    }
}

void ask_extra_day() {
    clear_prompt_area();
    door_goto(9, 18);
    put(std::to_string(game_run.settings.make_up_days - game_run.player.make_up_used),
        shade(light_red, light_grey));
    put(" Extra Days Left", white);
    door_goto(6, 20);
    put("Play An Extra Day?", yellow);
    put(" [", light_grey);
    put("Y/N", white);
    put("]", light_grey);
}

// Asks until the field names a day of this month that may be made up.
int read_make_up_day(const std::array<DayMark, kDaysInRecord + 1>& marks) {
    for (;;) {
        door_goto(kFieldColumn, kFieldRow);
        const int day = door_number_value(read_day_field());
        if (day >= 1 && day <= game_run.days_in_month &&
            may_make_up(marks[static_cast<std::size_t>(day)]))
            return day;
    }
}

}  // namespace

int mark_colour(DayMark mark) {
    switch (mark) {
        case DayMark::played_out:
            return yellow;
        case DayMark::hands_left:
            return light_red;
        case DayMark::missed:
            return green;
        case DayMark::unplayable:
            return magenta;
    }
    return white;
}

int first_weekday(int today_weekday, int today) {
    int weekday = today_weekday;
    for (int i = 1; i < today; ++i) weekday = weekday == 0 ? 6 : weekday - 1;
    return weekday;
}

std::string read_day_field() {
    std::string field;
    for (;;) {
        const uint8_t key = door_read_key();
        if (key == key::kEnter) return field;
        if (key == key::kBackspace) {
            if (field.empty()) continue;
            field.pop_back();
            door_goto(kFieldColumn, kFieldRow);
            door_print("  ");
            door_goto(kFieldColumn, kFieldRow);
            door_print(field);
            continue;
        }
        // A full field takes no more characters; Enter and Backspace still work.
        if (field.size() == kFieldLength) continue;
        // Control keys make no day and are not echoed (the code a sysop's
        // chat wakes the field with, a lone Escape).
        if (key < ' ') continue;
        field += static_cast<char>(key);
        door_print_char(static_cast<char>(key));
    }
}

void make_up_calendar() {
    // The offer stands only while the date still allows a pick: the marks
    // are drawn from this very date, so the day prompt has an answer.
    const DosDate now = clock_date();
    if (!make_up_possible_on(now)) {
        game_run.make_up_chosen = false;
        return;
    }
    for (int row = 8; row <= 14; ++row) clear_from(35, row);
    clear_from(35, 22);
    apply_date(now);

    std::array<DayMark, kDaysInRecord + 1> marks{};
    for (int day = 1; day <= game_run.days_in_month; ++day)
        marks[static_cast<std::size_t>(day)] = day_mark(game_run.player, day, game_run.today);

    const WatchActivity activity("extra-day prompt");
    draw_calendar_frame();
    draw_calendar_days(marks);
    ask_extra_day();

    if (!read_yes_no()) {
        game_run.make_up_chosen = false;
        return;
    }
    door_goto(9, 18);
    door_print(std::string(17, ' '));
    ++game_run.player.make_up_used;
    door_goto(5, 20);
    door_print(std::string(25, ' '));
    door_goto(7, 19);
    put("Enter Day Number : ", white);
    watch_set_activity("make-up calendar, picking a day");

    const int day = read_make_up_day(marks);
    game_run.play_day = static_cast<int16_t>(day);
    game_run.make_up_chosen = true;
    if (marks[static_cast<std::size_t>(day)] == DayMark::missed) {
        day_entry(game_run.player, day).started = true;
        ++game_run.player.days_played;
    }
}

void erase_calendar() {
    for (int row = 6; row <= 10; ++row) clear_from(35, row);
    for (int row = 11; row <= 16; ++row) clear_from(39, row);
}
