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
#include "game/screen/screen.h"
#include "platform/core/system_log.h"
#include "platform/pc/files.h"

namespace {

// Data files made new in a folder that has a roster or champion file no
// more: right at a first start, a sign of the wrong folder otherwise.
void warn_created_new(const std::string& names) {
    system_log_warning("data files " + names + " created new in " + full_path(".") +
                       ": a first start here? (every node must start in the door directory)");
}

void warn_if_open_to_all() {
    if (others_may_write("."))
        system_log_warning("the door directory " + full_path(".") +
                           " may be written by every user: others may change or remove the "
                           "standings (chmod o-w)");
}

}  // namespace

namespace {

// A data file no node has made yet is made now (true: this node made it,
// not another starting at the same moment); one that is there but cannot be
// opened ends the run with its error.
bool made_if_missing(const char* name, bool (*make)()) {
    return data_file_missing(name) && make();
}

}  // namespace

void prepare_data_files() {
    door_set_color(colour::white, colour::black);
    door_goto(1, 1);
    remove_stale_temporaries("");
    wait_for_maintenance_lock();
    read_today();
    warn_if_open_to_all();
    std::string created;
    if (made_if_missing(kChampionFileName, create_missing_champion_file))
        created = kChampionFileName;
    if (made_if_missing(kRosterFileName, create_missing_roster))
        created += (created.empty() ? "" : " and ") + std::string(kRosterFileName);
    if (!created.empty()) warn_created_new(created);
    check_month_marker();
}
