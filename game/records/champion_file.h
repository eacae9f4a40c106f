// The champion file Toolshac.Cmp: one 9774-byte ChampionRecord.  Each
// operation opens the file, does its work and closes it; failures end the
// program with the run-time error report.
#pragma once

#include "game/records/records.h"
#include "platform/file_lock.h"
#include "platform/files.h"

// Opens the champion file, reads its one record, closes it.  A missing file or
// one shorter than the record is a run-time error.
ChampionRecord read_champion_record();

// Replaces the champion file with `record` as its only record: the bytes go to
// a temporary file that is renamed over the old one, so another node reads
// either the old record or the new one, never half of one.
void write_champion_record(const ChampionRecord& record);

// A read-change-write of the champion record under the file's write lock:
// no other node's update falls between this node's read and its write.
// Readers need no lock, since every write replaces the file whole.
struct ChampionUpdate {
    DosFile file;
    FileLock lock;
    ChampionRecord record;
};

// Opens the champion file for reading and writing, takes its write lock
// (on the file now at its name) and reads the record from it.  A missing
// file, one shorter than the record, or a lock another node holds for longer
// than the caller's time ends the program with the run-time error report.
ChampionUpdate begin_champion_update();
// Writes `update.record` back (a temporary file renamed over the locked one)
// and gives the lock up.
void finish_champion_update(ChampionUpdate& update);

// Creates the champion file with its initial record (start-up, when it cannot
// be opened).
void create_champion_file();
