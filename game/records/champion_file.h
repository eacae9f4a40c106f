// The champion file Toolshac.Cmp: one 9774-byte ChampionRecord.  Each
// operation opens the file, does its work and closes it; failures end the
// program with the run-time error report.
#pragma once

#include "game/records/records.h"

// Opens the champion file, reads its one record, closes it.  A missing file or
// one shorter than the record is a run-time error.
ChampionRecord read_champion_record();

// Replaces the champion file with `record` as its only record: the bytes go to
// a temporary file that is renamed over the old one, so another node reads
// either the old record or the new one, never half of one.
void write_champion_record(const ChampionRecord& record);

// Creates the champion file with its initial record (start-up, when it cannot
// be opened).
void create_champion_file();
