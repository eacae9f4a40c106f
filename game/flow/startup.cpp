// The game's start-up after the title screen: the wait while another node
// holds the maintenance lock, today's date, the data files created when
// missing, and the month marker with the monthly maintenance.
#include "game/flow/startup.h"

#include "door/terminal/terminal.h"
#include "game/flow/dates.h"
#include "game/flow/maintenance.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"
#include "game/records/records.h"
#include "game/records/roster.h"
#include "platform/files.h"

void prepare_data_files() {
    door_set_color(15, 0);
    door_goto(1, 1);
    remove_stale_temporaries("");
    wait_for_maintenance_lock();
    read_today();
    if (!try_open(kChampionFileName, kChampionRecordSize)) create_champion_file();
    if (!try_open(kRosterFileName, kPlayerRecordSize)) create_empty_roster();
    check_month_marker();
}
