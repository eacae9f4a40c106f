// Roster access by record number, the lookup by name and the write-back of
// the current player's record, each under the roster's lock: a write under
// a write lock over the whole file, a read under a read lock over what it
// reads, so no node ever reads a record half written, whatever the file
// system shows of a write in progress.
#include "game/records/roster.h"

#include <algorithm>

#include "platform/os/file_lock.h"

namespace {

// Records per read while looking a player up: about 256 KiB.
constexpr int64_t kScanRecords = 824;

int64_t record_offset(int64_t position) {
    return position * static_cast<int64_t>(kPlayerRecordSize);
}

int64_t whole_records(DosFile& roster) {
    return file_size(roster) / static_cast<int64_t>(kPlayerRecordSize);
}

// The bytes of `count` records from `first` on, as far as the file holds
// them now; the caller holds a lock over them.
std::string read_records(DosFile& roster, int64_t first, int64_t count) {
    std::string bytes(static_cast<std::size_t>(count) * kPlayerRecordSize, '\0');
    bytes.resize(file_read_some_at(roster, record_offset(first), bytes.data(), bytes.size()));
    return bytes;
}

// A shared lock over exactly the records read.
FileLock lock_records_for_reading(DosFile& roster, int64_t first, int64_t count) {
    return FileLock(roster.fd, LockKind::shared, roster.name, data_lock_wait_ms(),
                    {record_offset(first), record_offset(count)});
}

// The lookup on a locked roster: block by block from record 0.
PlayerLookup find_locked(DosFile& roster, const std::string& name) {
    const int16_t count = roster_count(roster);
    for (int64_t first = 0; first < count; first += kScanRecords) {
        const int64_t records = std::min<int64_t>(kScanRecords, count - first);
        const std::string block = read_records(roster, first, records);
        if (block.size() != static_cast<std::size_t>(records) * kPlayerRecordSize)
            dos_runtime_error(kReadError, roster.name, "the file ends inside a record");
        for (int64_t i = 0; i < records; ++i) {
            const std::string_view bytes = std::string_view(block).substr(
                static_cast<std::size_t>(i) * kPlayerRecordSize, kPlayerRecordSize);
            if (decode_player_record(bytes).name != name) continue;
            PlayerLookup found{true, static_cast<int16_t>(first + i), {}};
            found.record = decode_player_record(bytes);
            return found;
        }
    }
    return {false, count, {}};
}

PlayerRecord read_locked(DosFile& roster, int64_t position) {
    const std::string bytes = read_records(roster, position, 1);
    if (bytes.size() != kPlayerRecordSize)
        dos_runtime_error(kReadError, roster.name, "the file ends inside a record");
    return decode_player_record(bytes);
}

void write_locked(DosFile& roster, int64_t position, const PlayerRecord& record) {
    file_seek(roster, record_offset(position));
    file_write(roster, encode_player_record(record));
}

// Adds the record after the last whole one.  Under the write lock no other
// node's write is in progress, so a partial last record is one that was
// never finished (a node that died in the middle of it, or a file of a
// wrong size): the new record takes its place.
int16_t append_locked(DosFile& roster, const PlayerRecord& record) {
    const int64_t position = whole_records(roster);
    write_locked(roster, position, record);
    return static_cast<int16_t>(position);
}

// The record at `position` still belongs to the player named `name`.
bool holds_player(DosFile& roster, int16_t position, const std::string& name) {
    return position >= 0 && position < roster_count(roster) &&
           read_locked(roster, position).name == name;
}

}  // namespace

DosFile open_roster() {
    return open_read_write(kRosterFileName);
}

int16_t roster_count(DosFile& roster) {
    const int64_t records = whole_records(roster);
    // Positions are 16-bit, so the count stops at 32,767 records: the lookup
    // by name never reaches a later record, and its player checks in as a new
    // player at every visit (each game he quits appends one more record).
    // The standings count every record (roster_whole_records).
    return static_cast<int16_t>(records > INT16_MAX ? INT16_MAX : records);
}

PlayerRecord read_player(DosFile& roster, int position) {
    if (position < 0) dos_runtime_error(kReadError, roster.name, "a record before the first");
    const FileLock lock = lock_records_for_reading(roster, position, 1);
    return read_locked(roster, position);
}

int32_t roster_whole_records(DosFile& roster) {
    return static_cast<int32_t>(whole_records(roster));
}

void read_player_block(DosFile& roster, int32_t first, int32_t count, std::string& bytes) {
    bytes.clear();
    if (count <= 0) return;
    if (first < 0) dos_runtime_error(kReadError, roster.name, "a record before the first");
    const FileLock lock = lock_records_for_reading(roster, first, count);
    bytes = read_records(roster, first, count);
    if (bytes.size() != static_cast<std::size_t>(count) * kPlayerRecordSize)
        dos_runtime_error(kReadError, roster.name, "the file ends inside a record");
}

int32_t read_player_run(DosFile& roster, int32_t first, int32_t count, std::string& bytes) {
    bytes.clear();
    if (count <= 0 || first < 0) return 0;
    const FileLock lock = lock_records_for_reading(roster, first, count);
    bytes = read_records(roster, first, count);
    return static_cast<int32_t>(bytes.size() / kPlayerRecordSize);
}

bool read_player_at(DosFile& roster, int32_t position, PlayerRecord& record) {
    if (position < 0) return false;
    const FileLock lock = lock_records_for_reading(roster, position, 1);
    const std::string bytes = read_records(roster, position, 1);
    if (bytes.size() != kPlayerRecordSize) return false;
    record = decode_player_record(bytes);
    return true;
}

void write_player(DosFile& roster, int position, const PlayerRecord& record) {
    const FileLock lock = lock_current_file(roster, LockKind::exclusive, data_lock_wait_ms());
    write_locked(roster, position, record);
}

PlayerLookup find_player(DosFile& roster, const std::string& name) {
    const FileLock lock(roster.fd, LockKind::shared, roster.name, data_lock_wait_ms());
    return find_locked(roster, name);
}

int16_t write_player_back(DosFile& roster, const PlayerRecord& player, int16_t position,
                          bool new_player) {
    // One lock from the look at the roster to the write: no other node adds
    // or rewrites a record in between, and the file locked is the roster
    // now at its name (not one the monthly maintenance has replaced).
    const FileLock lock = lock_current_file(roster, LockKind::exclusive, data_lock_wait_ms());
    if (!new_player && holds_player(roster, position, player.name)) {
        write_locked(roster, position, player);
        return position;
    }
    const PlayerLookup found = find_locked(roster, player.name);
    if (!found.found) return append_locked(roster, player);
    write_locked(roster, found.position, player);
    return found.position;
}

void create_empty_roster() {
    DosFile roster;
    int error = 0;
    if (!try_open_read_write(kRosterFileName, roster, &error)) {
        if (error != kFileNotFound)
            dos_runtime_error(error, kRosterFileName, file_failure_reason());
        replace_file(kRosterFileName, "");
        return;
    }
    // Emptied under the write lock: a write in progress on the old file ends
    // first, and a node waiting for the lock finds the new file at the name.
    {
        const FileLock lock = lock_current_file(roster, LockKind::exclusive, data_lock_wait_ms());
        replace_file(kRosterFileName, "");
    }
    file_close(roster);
}

bool create_missing_roster() {
    return create_file_if_missing(kRosterFileName, "");
}
