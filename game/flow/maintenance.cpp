// Month check, monthly maintenance and the lock wait.  The lock file exists
// only while one node closes the month; the other nodes wait for it before
// they touch any data file and look at the month marker again afterwards.
// A node that dies holding the lock leaves it to the first waiter, which
// takes it over and finishes the maintenance where the dead node stopped.
#include "game/flow/maintenance.h"

#include "door/door_session.h"
#include "door/terminal/terminal.h"
#include "game/flow/dates.h"
#include "game/flow/screens.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"
#include "game/records/month_marker.h"
#include "game/records/roster.h"
#include "game/screen/screen.h"
#include "game/standings/ranking.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/idle_wait.h"
#include "platform/node_lock.h"
#include "platform/watch_server.h"

namespace {

using namespace colour;

void show_lock_box() {
    draw_message_box(true);
    put_at(23, 12, "    Monthly maintenence is being   ", yellow);
    put_at(23, 13, "     performed on another node.", yellow);
    put_at(23, 15, "            PLEASE WAIT", white);
}

void show_maintenance_box() {
    draw_message_box(true);
    put_at(25, 12, "Performing monthly maintenence. ", yellow);
    put_at(35, 15, "PLEASE WAIT            ", white);
}

// The note a maintenance leaves in its lock once last month's winner is in
// the champion file, just before it empties the roster.  A node that takes
// over the lock of a holder that died after that point must not name the
// winner again: from the emptied roster it would be "Nobody".
std::string winner_recorded_note() {
    return "winner-recorded:" + game.month_name;
}

void take_lock_over() {
    door_session.holds_lock = true;
}

void release_lock() {
    door_session.holds_lock = false;
    game.inherited_lock_note.clear();
    file_delete(door_lock_file_name());
}

void release_lock_if_held() {
    if (door_session.holds_lock) release_lock();
}

// A lock whose holder has died becomes ours, with the note of how far the
// holder's maintenance got; the month check then finishes that maintenance,
// or finds the month closed and releases the lock.
bool took_over_stale_lock() {
    std::string note;
    if (!node_lock_take_over_stale(door_lock_file_name(), note)) return false;
    take_lock_over();
    game.inherited_lock_note = note;
    return true;
}

// The champion file's part of the maintenance: last month's winner named from the roster, the day
// champions reset, the champion file rewritten; the record is kept.
void close_champion_file() {
    ChampionRecord champions = read_champion_record();
    const LastMonthWinner winner = name_last_months_winner();
    champions.last_month_name = winner.name;
    champions.last_month_score = winner.score;
    champions.last_month_score_text = winner.score_text;
    for (DayChampion& day : champions.day_champions) day = DayChampion{"Nobody Yet", 0, "0"};
    write_champion_record(champions);
}

}  // namespace

void wait_for_maintenance_lock() {
    if (!file_exists(door_lock_file_name())) return;
    show_lock_box();
    const WatchActivity activity("waiting at the lock box");
    do {
        clock_delay(100);
        check_termination();
        // The box reads no keys, so the key wait's carrier watch does not run here.
        door_check_carrier();
        if (took_over_stale_lock()) return;
    } while (file_exists(door_lock_file_name()));
}

void check_month_marker() {
    for (;;) {
        if (!try_open(kMonthMarkerFileName, kMonthMarkerSize)) {
            write_month_marker({game.month_name, game.today, 0});
            release_lock_if_held();
            return;
        }
        const MonthMarker marker = read_month_marker();
        if (marker.month_name == game.month_name) {
            if (marker.day != game.today)
                write_month_marker({game.month_name, game.today, marker.reserved});
            release_lock_if_held();
            return;
        }
        // Another node may close the month between our look at the marker
        // and our taking the lock: only a marker still stale once the lock is
        // ours makes this node run the maintenance.
        if (!door_session.holds_lock) {
            if (node_lock_create(door_lock_file_name()))
                take_lock_over();
            else
                wait_for_maintenance_lock();
            continue;
        }
        run_monthly_maintenance(marker);
        return;
    }
}

LastMonthWinner name_last_months_winner() {
    LastMonthWinner winner;
    DosFile roster = open_roster();
    const RosterTop top = top_of_roster_by_month(roster);
    if (top.count == 0) {
        file_close(roster);
        return winner;
    }
    const PlayerRecord player = read_player(roster, top.position);
    file_close(roster);
    winner.score = player.month_score;
    winner.score_text = format_scores(player, game.today).month;
    winner.name = top.tied ? "Player's Tied" : player.name;
    return winner;
}

void run_monthly_maintenance(const MonthMarker& old_marker) {
    show_maintenance_box();
    clock_delay(200);
    // Each step leaves files that a node taking over from a dead holder can
    // finish from: until the note, the winner is named again from the same
    // full roster; after it, the champion file already holds him.
    if (game.inherited_lock_note != winner_recorded_note()) close_champion_file();
    node_lock_note(door_lock_file_name(), winner_recorded_note());
    create_empty_roster();
    write_month_marker({game.month_name, game.today, old_marker.reserved});
    release_lock();
}
