// The ranking table and rank_by_score: the one order of players that the
// score card, the daily scores, the bulletins and the month-end maintenance
// all show.  Tied players end in the order these exact steps leave them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/records/records.h"
#include "platform/pc/files.h"

// One entry: a 0-based roster record number and the score it is ranked by.
struct RankEntry {
    int32_t position;
    int32_t score;
};

// Made fresh for each use, in roster order (entry i holds record i); it grows
// with the roster, so every player of any roster has his entry.
using RankingTable = std::vector<RankEntry>;

// Sorts entries 0 to `last` in place, highest score first, by a diminishing
// gap sort that starts with the gap `last` and halves it; equal scores are
// never exchanged.  With `last` below 1 the table is left as it is.
void rank_by_score(RankingTable& table, int32_t last);

// ---- tables built from the roster ---------------------------------------

// The roster's whole records, counted without the 16-bit cap of the
// positions the play screens use, so that every record is ranked.
int32_t standings_record_count(DosFile& roster);

// Every roster record in file order, entry i := (i, its monthly total),
// sorted with rank_by_score.  The roster is read in large blocks and only
// the score and the record number of each record are kept: the table is
// 8 bytes a player.
RankingTable rank_roster_by_month(DosFile& roster);
// The same with each record's score on day `day` (1 to 31).
RankingTable rank_roster_by_day(DosFile& roster, int day);

// The top of the roster by monthly total, as rank_by_score would leave it,
// from one pass over the roster's blocks and without a table: the number of
// records, the first record holding the highest total, that total, and
// whether a second record holds it too (the top two tie).
struct RosterTop {
    int32_t count = 0;
    int32_t position = 0;
    int32_t score = 0;
    bool tied = false;
};
RosterTop top_of_roster_by_month(DosFile& roster);

// The roster as a listing ranks it: the sorted table, what each player's
// row shows (kept from the same read, by roster position, for the listing's
// day), and how the file looked just before it was read.
struct RankedRoster {
    RankingTable table;
    std::vector<StandingsRow> rows;
    FileStamp stamp;
    int day = 1;
};
// Every record in file order, ranked by monthly total (rows for `today`),
// or by the score of `day` (rows for that day); one read of the roster.
RankedRoster rank_roster_rows_by_month(DosFile& roster, int today);
RankedRoster rank_roster_rows_by_day(DosFile& roster, int day);

// Reads a ranked record for a listing, afresh with one positioned read, so a
// record another node changed since the ranking shows its latest values;
// false when the record is no longer in the roster (another node's monthly
// maintenance emptied it meanwhile).
bool read_ranked_player(DosFile& roster, int32_t position, PlayerRecord& record);
