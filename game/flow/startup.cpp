// Start-up steps 9-13: the lock wait, today's date, the data files and the
// month marker with the monthly maintenance.
#include "game/flow/startup.h"

#include "door/terminal/terminal.h"
#include "game/flow/maintenance.h"
#include "game/records/champion_file.h"
#include "game/records/records.h"
#include "game/records/roster.h"
#include "game/records/session.h"
#include "platform/clock.h"

namespace {

// Today's date into the session (stand-in until the shared date helper is in
// the tree).
void read_date() {
    static const char* const kMonths[12] = {"January", "February", "March",     "April",
                                            "May",     "June",     "July",      "August",
                                            "September", "October", "November", "December"};
    static const int16_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const DosDate d = clock_date();
    game.today_weekday = static_cast<int16_t>(d.weekday);
    game.month_name = kMonths[d.month - 1];
    game.month_number = static_cast<int16_t>(d.month);
    game.year = static_cast<int16_t>(d.year);
    game.today = static_cast<int16_t>(d.day);
    game.play_day = game.today;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    game.days_in_month = static_cast<int16_t>(kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0));
}

}  // namespace

void prepare_data_files() {
    door_set_color(15, 0);
    door_goto(1, 1);
    wait_for_maintenance_lock();
    read_date();
    if (!try_open(kChampionFileName, kChampionRecordSize)) create_champion_file();
    if (!try_open(kRosterFileName, kPlayerRecordSize)) create_empty_roster();
    check_month_marker();
}
