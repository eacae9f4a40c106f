// Month check, monthly maintenance and the lock wait.  The lock file exists
// only while one node closes the month; the other nodes wait for it before
// they touch any data file and look at the month marker again afterwards.
#include "game/flow/maintenance.h"

#include "door/door_session.h"
#include "door/serial/link.h"
#include "door/terminal/call_guard.h"
#include "door/terminal/terminal.h"
#include "game/flow/dates.h"
#include "game/flow/screens.h"
#include "game/records/champion_file.h"
#include "game/records/month_marker.h"
#include "game/records/roster.h"
#include "game/records/session.h"
#include "game/standings/ranking.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/idle_wait.h"
#include "platform/node_lock.h"

namespace {

void print_at(int x, int y, std::string_view text, int fore) {
    door_goto(x, y);
    door_set_color(fore, 0);
    door_print(text);
}

void show_lock_box() {
    draw_message_box(true);
    print_at(23, 12, "    Monthly maintenence is being   ", 14);
    print_at(23, 13, "     performed on another node.", 14);
    print_at(23, 15, "            PLEASE WAIT", 15);
}

void show_maintenance_box() {
    draw_message_box(true);
    print_at(25, 12, "Performing monthly maintenence. ", 14);
    print_at(35, 15, "PLEASE WAIT            ", 15);
}

// The box reads no keys, so the key wait's carrier watch does not run here.
void watch_carrier() {
    if (!door_session.local_mode && !link_carrier()) door_carrier_lost();
}

void take_lock_over() { door_session.holds_lock = true; }

void release_lock() {
    door_session.holds_lock = false;
    file_delete(kLockFileName);
}

// A lock whose holder has died is made ours and removed, so that the nodes
// waiting for it go on; the month check then decides afresh who closes the
// month.
void clear_stale_lock() {
    if (!node_lock_take_over_stale(kLockFileName)) return;
    take_lock_over();
    release_lock();
}

bool marker_names_another_month(MonthMarker& marker) {
    if (!try_open(kMonthMarkerFileName, kMonthMarkerSize)) return false;
    marker = read_month_marker();
    return marker.month_name != game.month_name;
}

}  // namespace

void wait_for_maintenance_lock() {
    if (!file_exists(kLockFileName)) return;
    show_lock_box();
    do {
        clock_delay(100);
        check_termination();
        watch_carrier();
        clear_stale_lock();
    } while (file_exists(kLockFileName));
}

void check_month_marker() {
    for (;;) {
        if (!try_open(kMonthMarkerFileName, kMonthMarkerSize)) {
            write_month_marker({game.month_name, game.today, 0});
            return;
        }
        MonthMarker marker = read_month_marker();
        if (marker.month_name == game.month_name) {
            if (marker.day != game.today) write_month_marker({game.month_name, game.today, marker.reserved});
            return;
        }
        if (!node_lock_create(kLockFileName)) {
            wait_for_maintenance_lock();
            continue;
        }
        take_lock_over();
        // Another node may have closed the month between our look at the
        // marker and our taking the lock: only a marker still stale now
        // makes this node run the maintenance.
        if (marker_names_another_month(marker)) {
            run_monthly_maintenance(marker);
            return;
        }
        release_lock();
    }
}

LastMonthWinner name_last_months_winner() {
    LastMonthWinner winner;
    DosFile roster = open_roster();
    const int16_t n = roster_count(roster);
    if (n == 0) {
        file_close(roster);
        return winner;
    }
    RankingTable table;
    for (int16_t i = 0; i < n; ++i) table.push_back({i, read_player(roster, i).month_score});
    rank_by_score(table, n - 1);
    const PlayerRecord top = read_player(roster, table[0].position);
    file_close(roster);
    format_scores(top, game.today);
    winner.score = top.month_score;
    winner.score_text = game.month_score_text;
    winner.name = (n >= 2 && table[0].score == table[1].score) ? "Player's Tied" : top.name;
    return winner;
}

void run_monthly_maintenance(const MonthMarker& old_marker) {
    show_maintenance_box();
    clock_delay(200);
    ChampionRecord champions = read_champion_record();
    const LastMonthWinner winner = name_last_months_winner();
    champions.last_month_name = winner.name;
    champions.last_month_score = winner.score;
    champions.last_month_score_text = winner.score_text;
    for (DayChampion& day : champions.day_champions) day = DayChampion{"Nobody Yet", 0, "0"};
    write_champion_record(champions);
    create_empty_roster();
    write_month_marker({game.month_name, game.today, old_marker.reserved});
    release_lock();
}
