// The month marker Toolshac.log: one 260-byte MonthMarker naming the month
// (and day) in which the door last started.  Failures end the program with
// the run-time error report.
#pragma once

#include "game/records/records.h"

// Opens the marker, reads its one record, closes it.  A marker shorter than
// the record is a run-time error.
MonthMarker read_month_marker();

// Creates or replaces the marker with `marker` as its only record (temporary
// file renamed over the old one).
void write_month_marker(const MonthMarker& marker);
