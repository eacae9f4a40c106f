// Roster access by record number, the lookup by name and the write-back of
// the current player's record.
#include "game/records/roster.h"

DosFile open_roster() {
    return open_read_write(kRosterFileName);
}

int16_t roster_count(DosFile& roster) {
    const int64_t records = file_size(roster) / static_cast<int64_t>(kPlayerRecordSize);
    // Positions are 16-bit, so the count stops at 32,767 records: the lookup
    // by name never reaches a later record, and its player checks in as a new
    // player at every visit (each game he quits appends one more record).
    // The standings count every record (roster_whole_records).
    return static_cast<int16_t>(records > INT16_MAX ? INT16_MAX : records);
}

PlayerRecord read_player(DosFile& roster, int position) {
    std::string bytes(kPlayerRecordSize, '\0');
    file_seek(roster, static_cast<int64_t>(position) * static_cast<int64_t>(kPlayerRecordSize));
    file_read(roster, bytes.data(), bytes.size());
    return decode_player_record(bytes);
}

int32_t roster_whole_records(DosFile& roster) {
    return static_cast<int32_t>(file_size(roster) / static_cast<int64_t>(kPlayerRecordSize));
}

static int64_t record_offset(int32_t position) {
    return static_cast<int64_t>(position) * static_cast<int64_t>(kPlayerRecordSize);
}

void read_player_block(DosFile& roster, int32_t first, int32_t count, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(count) * kPlayerRecordSize);
    if (file_read_some_at(roster, record_offset(first), bytes.data(), bytes.size()) != bytes.size())
        runtime_error(kReadError, roster.name, "the file ends inside a record");
}

int32_t read_player_run(DosFile& roster, int32_t first, int32_t count, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(count) * kPlayerRecordSize);
    const std::size_t got =
        file_read_some_at(roster, record_offset(first), bytes.data(), bytes.size());
    return static_cast<int32_t>(got / kPlayerRecordSize);
}

bool read_player_at(DosFile& roster, int32_t position, PlayerRecord& record) {
    char bytes[kPlayerRecordSize];
    if (position < 0 ||
        file_read_some_at(roster, record_offset(position), bytes, sizeof bytes) != sizeof bytes)
        return false;
    record = decode_player_record(std::string_view(bytes, sizeof bytes));
    return true;
}

void write_player(DosFile& roster, int position, const PlayerRecord& record) {
    file_seek(roster, static_cast<int64_t>(position) * static_cast<int64_t>(kPlayerRecordSize));
    file_write(roster, encode_player_record(record));
}

PlayerLookup find_player(DosFile& roster, const std::string& name) {
    const int16_t count = roster_count(roster);
    for (int16_t i = 0; i < count; ++i) {
        if (read_player(roster, i).name == name) return {true, i};
    }
    return {false, count};
}

// Adds the record after the last one.  The append is one write at the end
// as it is at that moment, so new players of several nodes quitting at once
// each get their own record.  A roster ending in a partial record (a file
// of a wrong size) has it overwritten, as a write at the record count does.
static int16_t append_player(DosFile& roster, const PlayerRecord& record) {
    if (file_size(roster) % static_cast<int64_t>(kPlayerRecordSize) != 0) {
        const int16_t position = roster_count(roster);
        write_player(roster, position, record);
        return position;
    }
    const int64_t at = file_append(roster, encode_player_record(record));
    return static_cast<int16_t>(at / static_cast<int64_t>(kPlayerRecordSize));
}

// The record at `position` still belongs to the player named `name`.
static bool holds_player(DosFile& roster, int16_t position, const std::string& name) {
    return position >= 0 && position < roster_count(roster) &&
           read_player(roster, position).name == name;
}

int16_t write_player_back(DosFile& roster, const PlayerRecord& player, int16_t position,
                          bool new_player) {
    if (!new_player && holds_player(roster, position, player.name)) {
        write_player(roster, position, player);
        return position;
    }
    const PlayerLookup found = find_player(roster, player.name);
    if (!found.found) return append_player(roster, player);
    write_player(roster, found.position, player);
    return found.position;
}

void create_empty_roster() {
    rewrite_data_file(kRosterFileName, "");
}
