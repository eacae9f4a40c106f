// Reading and rewriting the champion file's one record.
#include "game/records/champion_file.h"

ChampionRecord read_champion_record() {
    DosFile file = open_read(kChampionFileName);
    std::string bytes(kChampionRecordSize, '\0');
    file_read(file, bytes.data(), bytes.size());
    file_close(file);
    return decode_champion_record(bytes);
}

void write_champion_record(const ChampionRecord& record) {
    rewrite_data_file(kChampionFileName, encode_champion_record(record));
}

ChampionUpdate begin_champion_update() {
    ChampionUpdate update;
    update.file = open_read_write(kChampionFileName);
    update.lock = lock_current_file(update.file, LockKind::exclusive, data_lock_wait_ms());
    std::string bytes(kChampionRecordSize, '\0');
    if (file_read_some_at(update.file, 0, bytes.data(), bytes.size()) != bytes.size())
        runtime_error(kReadError);
    update.record = decode_champion_record(bytes);
    return update;
}

void finish_champion_update(ChampionUpdate& update) {
    // The file is open for writing, so it may be written: the rename is the
    // write (rewrite_data_file would open and close it again, which would
    // drop the lock).
    replace_file(kChampionFileName, encode_champion_record(update.record));
    update.lock.release();
    file_close(update.file);
}

void create_champion_file() {
    write_champion_record(initial_champion_record());
}
