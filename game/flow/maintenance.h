// The month check at every start-up, the monthly maintenance that closes the
// old month, and the lock between nodes that guards it.  Game code: every
// screen goes through the door_* operations.
#pragma once

#include <cstdint>
#include <string>

#include "game/records/records.h"

// The first of the data-file steps of start-up: returns at once when no lock file exists; otherwise
// shows the "another node" box and polls every 100 ms until the lock file is gone. Reads no keys; a
// dropped carrier still ends the call.  A lock left by a process that has died is taken over: this
// node then holds it, and the month check finishes or releases it.
void wait_for_maintenance_lock();

// The last of the data-file steps of start-up, once the champion file and
// the roster exist: creates the month marker when there is none, rewrites it
// on a new day, and runs the monthly maintenance in a new month.  The lock is
// taken atomically; a node that finds it taken waits at the lock box and then
// checks the marker again, so only one node closes the month.
void check_month_marker();

// Reads the month marker.  A marker that names no month, or a day that its
// month never has, is a damaged file: the run ends with the run-time error
// of a damaged data file (100, as a marker too short to read) before any
// file is changed, so the month is never closed on a marker that cannot be
// read.
MonthMarker read_checked_month_marker();

// Last month's winner as the maintenance names it from the roster.
struct LastMonthWinner {
    std::string name = "Nobody";
    int32_t score = 0;
    std::string score_text = "0";
};

// The roster's top player by monthly total, found in one pass without
// ranking the rest: "Player's Tied" when a second player has the same top
// total, or "Nobody" for an empty roster.
LastMonthWinner name_last_months_winner();

// The maintenance proper, for the node that holds the lock: names last
// month's winner, resets the daily champions, empties the roster, rewrites
// the marker (keeping `old_marker.reserved`) and releases the lock.  Taken
// over from a holder that died after naming the winner, it goes on from the
// roster.  False when another node took the lock over meanwhile (this one
// had not renewed it for a minute): this node then holds no lock and
// stopped before its next step.
bool run_monthly_maintenance(const MonthMarker& old_marker);
