// The roster Toolshac.Dat: one 318-byte PlayerRecord per player of the month,
// in the order they were first written, no header.  Access by 0-based record
// number on an open roster; every failed open, read, write or seek ends the
// program with the run-time error report.  Other nodes use the file at the
// same time: every operation here takes the roster's lock for its own
// read or write and gives it up before it returns (a read lock over the
// records read, a write lock over the whole file), so a record is never seen
// half written.  A lock wait lasts at most the caller's time
// (data_lock_wait_ms); a longer one ends the run with the run-time error
// report.  While an operation runs, the roster is not opened elsewhere in
// the process (closing any descriptor of it would drop the lock).
#pragma once

#include <cstdint>
#include <string>

#include "game/records/records.h"
#include "platform/pc/files.h"

// Opens the roster for reading and writing (run-time error when it cannot be).
DosFile open_roster();

// Number of whole records: the file size divided by 318, rounded down.
int16_t roster_count(DosFile& roster);

// Reads / writes the record at a 0-based position.  Reading past the end is
// a short read (run-time error 100); writing at the record count appends.
PlayerRecord read_player(DosFile& roster, int position);
void write_player(DosFile& roster, int position, const PlayerRecord& record);

// The standings' reads, which take every record of any roster (no 16-bit
// cap) and never move the file position:
//  - the number of whole records, from one size query;
//  - `count` whole records from record `first` on, into `bytes`, in one
//    positioned read (a short read is run-time error 100);
//  - one record by number in one positioned read, with no size query or
//    seek: false when the roster no longer holds a whole record there
//    (another node's monthly maintenance emptied it meanwhile).
int32_t roster_whole_records(DosFile& roster);
void read_player_block(DosFile& roster, int32_t first, int32_t count, std::string& bytes);
bool read_player_at(DosFile& roster, int32_t position, PlayerRecord& record);
// Up to `count` records from record `first` on, in one positioned read; the
// number of whole records read (fewer where the roster now ends).
int32_t read_player_run(DosFile& roster, int32_t first, int32_t count, std::string& bytes);

struct PlayerLookup {
    bool found = false;
    int16_t position = 0;  // the record's number, or the record count when not found
    PlayerRecord record;   // the record found, read under the same lock
};

// Scans from record 0 upwards for the first record whose name equals `name`
// exactly (same length, same bytes: case matters), under one read lock.
PlayerLookup find_player(DosFile& roster, const std::string& name);

// Writes the current player's record back into the roster when the caller
// leaves the game, on an open roster.  Returns the position written.
//
//  - new_player (the player was not in the roster at check-in): the record goes
//    over the first record with the player's name (another node may have
//    written one since), else it is appended.  An append is one write at the
//    end of the file as it is under the lock, so the new players of several
//    nodes quitting at the same time each get a record of their own.
//  - otherwise: written at `position` when the record there still holds the
//    player's name.  When it does not, the roster changed since check-in
//    (another node's monthly maintenance emptied it, and other players may
//    have been added since): the player is looked up by name again and the
//    record goes there, or is appended when absent.  A record is thus never
//    written over another player's record, nor past the end of the file.
//
// The look and the write happen under one write lock over the whole roster,
// taken on the roster now at its name (`roster` is opened again when the
// monthly maintenance replaced the file meanwhile).  An append is a write
// at the end of the last whole record: a partial record found there under
// the lock is a write that never finished, and the new record replaces it.
int16_t write_player_back(DosFile& roster, const PlayerRecord& player, int16_t position,
                          bool new_player);

// Recreates the roster with no records (start-up creation and the monthly
// maintenance), as a whole-file rewrite made under the write lock of the
// roster it replaces.
void create_empty_roster();
// At start-up: an empty roster when none is there yet.  Of nodes starting at
// the same moment one makes it and the others keep it, with whatever was
// written to it since.  True: this node made it.
bool create_missing_roster();
