// Reading and rewriting the champion file's one record.
#include "game/records/champion_file.h"

#include "platform/os/file_lock.h"
#include "platform/pc/files.h"

namespace {

// The record's bytes.  A file shorter than its record is a damaged one (no
// write of the door leaves it so): the line says how the sysop gets going
// again, since start-up makes a new file only where none is.
std::string read_record_bytes(DosFile& file) {
    std::string bytes(kChampionRecordSize, '\0');
    if (file_read_some_at(file, 0, bytes.data(), bytes.size()) != bytes.size())
        dos_runtime_error(kReadError, file.name,
                          "shorter than its " + std::to_string(kChampionRecordSize) +
                              "-byte record: put it back from a backup, or remove it and the "
                              "next start makes a new one (without its champions)");
    return bytes;
}

}  // namespace

ChampionRecord read_champion_record() {
    DosFile file = open_read(kChampionFileName);
    const std::string bytes = read_record_bytes(file);
    file_close(file);
    return decode_champion_record(bytes);
}

void write_champion_record(const ChampionRecord& record) {
    rewrite_data_file(kChampionFileName, encode_champion_record(record));
}

namespace {

std::string changed(const std::string& bytes, const std::function<void(ChampionRecord&)>& change) {
    ChampionRecord record = decode_champion_record(bytes);
    change(record);
    return encode_champion_record(record);
}

// A prepared file not renamed into place is removed however the update ends.
struct DroppedUnlessCommitted {
    PreparedReplacement& prepared;
    ~DroppedUnlessCommitted() { drop_replacement(prepared); }
};

}  // namespace

void update_champion_record(const std::function<void(ChampionRecord&)>& change) {
    DosFile file = open_read_write(kChampionFileName);
    const std::string before = read_record_bytes(file);
    std::string after = changed(before, change);
    // Written whether or not the game changed a champion: a disk that takes
    // no new file ends the run here, before the roster changes.
    PreparedReplacement prepared;
    const DroppedUnlessCommitted guard{prepared};
    prepare_replacement(kChampionFileName, after, prepared);
    FileLock lock = lock_current_file(file, LockKind::exclusive, data_lock_wait_ms());
    const std::string now = read_record_bytes(file);
    if (now != before) {
        after = changed(now, change);
        drop_replacement(prepared);
        // Most games change no champion: nothing is then written under the lock.
        if (after != now) prepare_replacement(kChampionFileName, after, prepared);
    }
    if (after != now) commit_replacement(prepared);
    lock.release();
    file_close(file);
}

void create_champion_file() {
    write_champion_record(initial_champion_record());
}

bool create_missing_champion_file() {
    return create_file_if_missing(kChampionFileName,
                                  encode_champion_record(initial_champion_record()));
}
