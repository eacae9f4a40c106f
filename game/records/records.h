// The game's record formats: the roster's PlayerRecord (318 bytes), the
// champion file's ChampionRecord (9774 bytes) and the month marker (260 bytes),
// with their initial contents and their codecs.  The codecs write and read each
// field at its fixed offset, little-endian, with texts as a length byte followed
// by the field's full capacity; nothing here copies struct memory or touches a
// file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The data files, in the door's current directory.
inline constexpr const char* kRosterFileName = "Toolshac.Dat";
inline constexpr const char* kChampionFileName = "Toolshac.Cmp";
inline constexpr const char* kMonthMarkerFileName = "Toolshac.log";

inline constexpr std::size_t kDayEntrySize = 9;
inline constexpr std::size_t kPlayerRecordSize = 318;
inline constexpr std::size_t kDayChampionSize = 282;
inline constexpr std::size_t kChampionRecordSize = 9774;
inline constexpr std::size_t kMonthMarkerSize = 260;
inline constexpr int kDaysInRecord = 31;

// Capacities of the text fields (characters after the length byte).
inline constexpr std::size_t kPlayerNameCapacity = 20;
inline constexpr std::size_t kChampionNameCapacity = 21;
inline constexpr std::size_t kLongTextCapacity = 255;

// One day of a player's month (9 bytes).
struct DayEntry {
    bool started = false;     // the player has started this day
    int32_t score = 0;        // the day's score
    int16_t hand_number = 1;  // hand in play or next; 1 for a day not yet played
    int16_t free_hands = 0;   // free hands earned that day
};

// One player's month in the roster (318 bytes).  days[d - 1] is day d.
struct PlayerRecord {
    int16_t days_played = 0;
    std::array<DayEntry, kDaysInRecord> days{};
    std::string name;  // text[20], upper case: the record's key
    int32_t month_score = 0;
    int32_t hands_won = 0;
    int32_t free_hands_won = 0;
    int16_t make_up_used = 0;
    int16_t last_day = 0;
};

// The champion of one day (282 bytes).
struct DayChampion {
    std::string name = "Nobody Yet";  // text[21]
    int32_t score = 0;
    std::string score_text = "0";  // text[255]
};

// The champion file's only record (9774 bytes).  day_champions[d - 1] is day d.
struct ChampionRecord {
    std::array<DayChampion, kDaysInRecord> day_champions{};
    std::string last_month_name = "Nobody";   // text[255]
    std::string last_month_score_text = "0";  // text[255]
    int32_t last_month_score = 0;
    std::string record_name = "Nobody";   // text[255]
    std::string record_score_text = "0";  // text[255]
    int32_t record_score = 0;
};

// The month marker's only record (260 bytes).
struct MonthMarker {
    std::string month_name;  // text[255]: "January" ... "December"
    int16_t day = 0;
    int16_t reserved = 0;  // carried over unchanged on every rewrite
};

// The day entry of day d (1 to 31).
DayEntry& day_entry(PlayerRecord& record, int day);
const DayEntry& day_entry(const PlayerRecord& record, int day);
DayChampion& day_champion(ChampionRecord& record, int day);
const DayChampion& day_champion(const ChampionRecord& record, int day);

// A fresh roster record: every day (false, 0, 1, 0), the name, all totals 0.
PlayerRecord new_player_record(const std::string& name);
// The initial champion record: 31 "Nobody Yet" champions, "Nobody" as last
// month's winner and record holder, every score 0 and every score text "0".
ChampionRecord initial_champion_record();

// Codecs.  Encoders give exactly the record's size; texts longer than their
// field are cut, and the bytes after a text are zeros.  Decoders are given
// the record's bytes (callers read exactly the record's size; missing bytes
// would read as zeros, extra bytes are ignored); a length byte above the
// field's capacity reads as the full capacity.
std::string encode_player_record(const PlayerRecord& record);
PlayerRecord decode_player_record(std::string_view bytes);
// The two ranking keys read straight from a roster record's bytes, without
// decoding the rest: the monthly total and the score of day `day` (1 to 31).
int32_t month_score_of_record(std::string_view bytes);
int32_t day_score_of_record(std::string_view bytes, int day);
// What a standings row shows of a player, read straight from a roster
// record's bytes: the record's fields as decode_player_record gives them,
// with the one day entry of day `day` (1 to 31).  A few dozen bytes, so a
// listing can keep one for every player of a big roster.
struct StandingsRow {
    std::array<char, kPlayerNameCapacity> name_bytes{};
    uint8_t name_length = 0;
    bool started = false;  // of day `day`
    int16_t days_played = 0;
    int16_t last_day = 0;
    int32_t day_score = 0;  // of day `day`
    int32_t month_score = 0;
    int32_t hands_won = 0;
    int32_t free_hands_won = 0;
    std::string_view name() const { return {name_bytes.data(), name_length}; }
};
StandingsRow standings_row_of_record(std::string_view bytes, int day);
std::string encode_champion_record(const ChampionRecord& record);
ChampionRecord decode_champion_record(std::string_view bytes);
std::string encode_month_marker(const MonthMarker& marker);
MonthMarker decode_month_marker(std::string_view bytes);

// A text read back from the roster or the champion file (which an older
// version or another tool may have written) as it may be sent to a caller
// or written into a bulletin: without control characters.
std::string shown_text(std::string_view text);
// The champion record with every text in it made a shown_text.
ChampionRecord with_shown_texts(ChampionRecord champions);

// Opens an existing data file for reading and writing and closes it again:
// false when it does not exist or cannot be opened so (start-up then creates
// it).  The record size is that of the file's records; POSIX files need it
// only to read, so it is not used here.
bool try_open(const std::string& name, std::size_t record_size);

// How long a node waits for another node's lock on a data file: the
// caller's time left, and at least a minute.  Nodes hold these locks only
// for one read or write, so a wait that long means a node stuck while it
// held one; the wait then ends the run with the run-time error report.
// True when no file is at `name`; a file there that cannot be opened for
// reading and writing ends the run with its error.
bool data_file_missing(const std::string& name);
int64_t data_lock_wait_ms();

// Replaces a data file with `bytes` as a whole (a temporary file renamed over
// the old one).  A file of that name that may not be written (read-only, a
// folder) ends the program with the run-time error of opening it, as creating
// it over such a file would fail: the rename alone would replace it anyway.
void rewrite_data_file(const std::string& name, std::string_view bytes);
