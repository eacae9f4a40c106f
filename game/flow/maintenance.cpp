// Month check, monthly maintenance and the lock wait.  The lock file exists
// only while one node closes the month; the other nodes wait for it before
// they touch any data file and look at the month marker again afterwards.
// A node that dies holding the lock leaves it to the first waiter, which
// takes it over and finishes the maintenance where the dead node stopped.
// Nodes on other machines cannot see whether the holder lives, so the holder
// renews its lock before every step; a holder that finds its lock taken over
// (it did not renew it for a minute) stops and waits like any other node.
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
#include "platform/os/node_lock.h"
#include "platform/os/signal_poll.h"
#include "platform/os/wait.h"
#include "platform/pc/files.h"
#include "platform/watch_socket/watch_server.h"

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
    return "winner-recorded:" + game_run.month_name;
}

void take_lock_over() {
    door_session.holds_lock = true;
}

void release_lock() {
    door_session.holds_lock = false;
    game_run.inherited_lock_note.clear();
    node_lock_release(door_lock_file_name());
}

// Another node has taken the lock over: it is no longer ours to release.
bool lock_lost() {
    door_session.holds_lock = false;
    game_run.inherited_lock_note.clear();
    return false;
}

// Before each step of the maintenance: the lock renewed, or, when another
// node has taken it over meanwhile, no longer held.
bool still_holding_lock() {
    return node_lock_renew(door_lock_file_name()) || lock_lost();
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
    game_run.inherited_lock_note = note;
    return true;
}

// The champion file's part of the maintenance: last month's winner named from the roster, the day
// champions reset, the champion file rewritten; the record is kept.
// As one read-change-write of the champion file: a node recording a game
// meanwhile has its day champion in the record before this change or after
// it, never lost in between.
void close_champion_file() {
    const LastMonthWinner winner = name_last_months_winner();
    update_champion_record([&winner](ChampionRecord& champions) {
        champions.last_month_name = winner.name;
        champions.last_month_score = winner.score;
        champions.last_month_score_text = winner.score_text;
        for (DayChampion& day : champions.day_champions) day = DayChampion{"Nobody Yet", 0, "0"};
    });
}

}  // namespace

void wait_for_maintenance_lock() {
    if (!file_exists(door_lock_file_name())) return;
    show_lock_box();
    const WatchActivity activity("waiting at the lock box");
    do {
        wait_delay(100);
        check_termination();
        // The box reads no keys, so the key wait's carrier watch does not run here.
        door_check_carrier();
        if (took_over_stale_lock()) return;
    } while (file_exists(door_lock_file_name()));
}

void check_month_marker() {
    for (;;) {
        if (!try_open(kMonthMarkerFileName, kMonthMarkerSize)) {
            write_month_marker({game_run.month_name, game_run.today, 0});
            release_lock_if_held();
            return;
        }
        const MonthMarker marker = read_checked_month_marker();
        if (marker.month_name == game_run.month_name) {
            if (marker.day != game_run.today)
                write_month_marker({game_run.month_name, game_run.today, marker.reserved});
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
        if (run_monthly_maintenance(marker)) return;
    }
}

MonthMarker read_checked_month_marker() {
    const MonthMarker marker = read_month_marker();
    const int month = month_named(marker.month_name);
    // The year is not kept, so February may have its 29th.
    if (month == 0 || marker.day < 1 || marker.day > month_length(month, 2000)) {
        dos_runtime_error(kReadError, kMonthMarkerFileName,
                          "damaged: names no month, or a day its month does not have: put it back "
                          "from a backup, or remove it (the next start makes a new one "
                          "without closing any month)");
    }
    return marker;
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
    winner.score_text = format_scores(player, game_run.today).month;
    winner.name = top.tied ? "Player's Tied" : player.name;
    return winner;
}

bool run_monthly_maintenance(const MonthMarker& old_marker) {
    show_maintenance_box();
    wait_delay(200);
    // Each step leaves files that a node taking over from a dead holder can
    // finish from: until the note, the winner is named again from the same
    // full roster; after it, the champion file already holds him.
    if (!still_holding_lock()) return false;
    if (game_run.inherited_lock_note != winner_recorded_note()) close_champion_file();
    if (!still_holding_lock()) return false;
    if (!node_lock_note(door_lock_file_name(), winner_recorded_note())) return lock_lost();
    create_empty_roster();
    if (!still_holding_lock()) return false;
    write_month_marker({game_run.month_name, game_run.today, old_marker.reserved});
    release_lock();
    return true;
}
