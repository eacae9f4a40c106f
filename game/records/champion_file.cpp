// Reading and rewriting the champion file's one record.
#include "game/records/champion_file.h"

#include "platform/files.h"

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

void create_champion_file() {
    write_champion_record(initial_champion_record());
}
