// Reading and rewriting the month marker's one record.
#include "game/records/month_marker.h"

#include "platform/pc/files.h"

MonthMarker read_month_marker() {
    DosFile file = open_read(kMonthMarkerFileName);
    std::string bytes(kMonthMarkerSize, '\0');
    // The whole record is asked for at once, so the decoder finds each field at its fixed offset.
    file_read(file, bytes.data(), bytes.size());
    file_close(file);
    return decode_month_marker(bytes);
}

// An existing marker that cannot be opened ends the run in rewrite_data_file before anything is
// replaced.
void write_month_marker(const MonthMarker& marker) {
    rewrite_data_file(kMonthMarkerFileName, encode_month_marker(marker));
}
