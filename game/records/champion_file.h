// The champion file Toolshac.Cmp: one 9774-byte ChampionRecord.  Each
// operation opens the file, does its work and closes it; failures end the
// program with the run-time error report.
#pragma once

#include <functional>

#include "game/records/records.h"

// Opens the champion file, reads its one record, closes it.  A missing file or
// one shorter than the record is a run-time error.
ChampionRecord read_champion_record();

// Replaces the champion file with `record` as its only record: the bytes go to
// a temporary file that is renamed over the old one, so another node reads
// either the old record or the new one, never half of one.
void write_champion_record(const ChampionRecord& record);

// Changes the champion record as `change` says, as one read-change-write
// between nodes: no other node's change falls between this node's read and
// its write.  The record is read and changed, and the new file written and
// flushed to disk, before the file's write lock is taken; under the lock
// the file is read again and, when it is still as it was, the new one is
// renamed over it, so the lock is held for a read and a rename.  When
// another node changed it meanwhile, the change is made once more from that
// node's record, under the lock from the read to the write.  A change that
// leaves the record as the file holds it writes nothing.  Readers need no
// lock: every write replaces the file whole.  A missing file, one shorter
// than the record, a failed write or a lock another node holds for longer
// than the caller's time ends the program with the run-time error report,
// the old file kept.
void update_champion_record(const std::function<void(ChampionRecord&)>& change);

// Creates the champion file with its initial record (start-up, when it cannot
// be opened).
void create_champion_file();
// At start-up: the initial champion file when none is there yet, made as
// create_missing_roster makes the roster.  True: this node made it.
bool create_missing_champion_file();
