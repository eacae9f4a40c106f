// Record codecs: every field at its fixed offset, little-endian integers,
// texts as a length byte and the field's full capacity (zeros after the text).
#include "game/records/records.h"

#include <algorithm>

#include "door/config/config_text.h"
#include "door/terminal/call_guard.h"
#include "platform/pc/files.h"

namespace {

// ---- writing into a record buffer of fixed size -------------------------

void put_u8(std::string& out, std::size_t at, uint8_t value) {
    // There is no bounds check: each encoder first makes `out` as long as the whole record, and
    // `at` must lie inside it.
    out[at] = static_cast<char>(value);
}

// The value passes through uint16_t so that the shift works on plain bits: -2 becomes 0xFFFE and
// is stored as FE FF.
void put_i16(std::string& out, std::size_t at, int16_t value) {
    const auto v = static_cast<uint16_t>(value);
    put_u8(out, at, static_cast<uint8_t>(v & 0xFF));
    put_u8(out, at + 1, static_cast<uint8_t>(v >> 8));
}

// The lowest byte goes first whatever the machine's own order: 1000 is 0x3E8 and is stored as E8
// 03 00 00.
void put_i32(std::string& out, std::size_t at, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) put_u8(out, at + i, static_cast<uint8_t>(v >> (8 * i)));
}

void put_bool(std::string& out, std::size_t at, bool value) {
    put_u8(out, at, value ? 1 : 0);
}

// text[capacity]: the length byte, then the text; the rest stays zero.
void put_text(std::string& out, std::size_t at, std::size_t capacity, std::string_view text) {
    // A longer text is cut, so it cannot run into the next field: a 25-byte name in the player's
    // 20-byte field is stored as length 20 and its first 20 bytes. The capacity may be at most
    // 255, as the length has one byte.
    const std::size_t length = std::min(text.size(), capacity);
    put_u8(out, at, static_cast<uint8_t>(length));
    std::copy_n(text.data(), length, out.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

// ---- reading from a record's bytes ---------------------------------------

uint8_t get_u8(std::string_view in, std::size_t at) {
    // Past the end of the input a byte reads as zero, so the decoders give zeros and empty texts
    // for a short record instead of reading outside it.
    return at < in.size() ? static_cast<uint8_t>(in[at]) : 0;
}

// The reverse of put_i16: FE FF is joined to 0xFFFE and turned back into -2.
int16_t get_i16(std::string_view in, std::size_t at) {
    const auto v = static_cast<uint16_t>(get_u8(in, at) | (get_u8(in, at + 1) << 8));
    return static_cast<int16_t>(v);
}

int32_t get_i32(std::string_view in, std::size_t at) {
    uint32_t v = 0;
    // Each byte is widened to uint32_t before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(get_u8(in, at + i)) << (8 * i);
    return static_cast<int32_t>(v);
}

// Any non-zero byte reads as true.
bool get_bool(std::string_view in, std::size_t at) {
    return get_u8(in, at) != 0;
}

std::string get_text(std::string_view in, std::size_t at, std::size_t capacity) {
    // The length byte is held to the capacity, so a damaged one, say 200 in a 20-byte name, yields
    // 20 bytes and not the scores stored after the name.
    const std::size_t length = std::min<std::size_t>(get_u8(in, at), capacity);
    std::string text(length, '\0');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(get_u8(in, at + 1 + i));
    return text;
}

// ---- offsets -------------------------------------------------------------

// DayEntry, from the start of the entry.
constexpr std::size_t kEntryStarted = 0;
// The score follows a one-byte flag and so is not aligned; this is one reason the fields are moved
// byte by byte and not by copying a struct. The entry is 1 + 4 + 2 + 2 = 9 bytes.
constexpr std::size_t kEntryScore = 1;
constexpr std::size_t kEntryHandNumber = 5;
constexpr std::size_t kEntryFreeHands = 7;

// PlayerRecord.
constexpr std::size_t kPlayerDaysPlayed = 0;
// 31 entries of 9 bytes fill offsets 2 to 280, which puts the name's length byte at 281.
constexpr std::size_t kPlayerDays = 2;
constexpr std::size_t kPlayerName = 281;
constexpr std::size_t kPlayerMonthScore = 302;
constexpr std::size_t kPlayerHandsWon = 306;
constexpr std::size_t kPlayerFreeHandsWon = 310;
constexpr std::size_t kPlayerMakeUpUsed = 314;
constexpr std::size_t kPlayerLastDay = 316;

// DayChampion, from the start of the entry.
constexpr std::size_t kChampName = 0;
// The name's length byte and its text must fit in the 22 bytes before the score, so
// kChampionNameCapacity may be at most 21.
constexpr std::size_t kChampScore = 22;
constexpr std::size_t kChampScoreText = 26;

// ChampionRecord.
constexpr std::size_t kDayChampions = 0;
// Each long text takes 256 bytes, a length byte and 255 characters: 8742 + 256 = 8998, and 256
// more gives 9254, where the four-byte score begins. The record-holder's fields repeat the pattern
// from 9258.
constexpr std::size_t kLastMonthName = 8742;
constexpr std::size_t kLastMonthScoreText = 8998;
constexpr std::size_t kLastMonthScore = 9254;
constexpr std::size_t kRecordName = 9258;
constexpr std::size_t kRecordScoreText = 9514;
constexpr std::size_t kRecordScore = 9770;

// MonthMarker.
constexpr std::size_t kMarkerMonthName = 0;
constexpr std::size_t kMarkerDay = 256;
constexpr std::size_t kMarkerReserved = 258;

// These tie the offsets to the sizes in records.h: a changed day count, entry size or capacity
// that would move a later field stops the build, where it would otherwise misread the files
// already on disk.
static_assert(kPlayerDays + kDaysInRecord * kDayEntrySize == kPlayerName);
static_assert(kPlayerName + 1 + kPlayerNameCapacity == kPlayerMonthScore);
static_assert(kPlayerLastDay + 2 == kPlayerRecordSize);
static_assert(kChampScoreText + 1 + kLongTextCapacity == kDayChampionSize);
static_assert(kDayChampions + kDaysInRecord * kDayChampionSize == kLastMonthName);
static_assert(kRecordScore + 4 == kChampionRecordSize);
static_assert(kMarkerReserved + 2 == kMonthMarkerSize);

// Days count from 1, array places from 0. A day out of range is moved to the nearest end, so 0
// gives place 0 and 40 gives place 30: the array is never overrun, but a wrong day silently
// reaches another day's entry.
std::size_t day_index(int day) {
    return static_cast<std::size_t>(std::clamp(day, 1, kDaysInRecord) - 1);
}

}  // namespace

// The reference points into `record`, so assigning through it changes the record itself; it must
// not outlive the record.
DayEntry& day_entry(PlayerRecord& record, int day) {
    return record.days[day_index(day)];
}
const DayEntry& day_entry(const PlayerRecord& record, int day) {
    return record.days[day_index(day)];
}
DayChampion& day_champion(ChampionRecord& record, int day) {
    return record.day_champions[day_index(day)];
}
const DayChampion& day_champion(const ChampionRecord& record, int day) {
    return record.day_champions[day_index(day)];
}

// Only the name is set; the scores, days and counters keep the defaults of PlayerRecord.
PlayerRecord new_player_record(const std::string& name) {
    PlayerRecord record;
    record.name = name;
    return record;
}

ChampionRecord initial_champion_record() {
    return ChampionRecord{};
}

std::string encode_player_record(const PlayerRecord& record) {
    // Starting from zeros gives unused text bytes a fixed value, so equal records encode to equal
    // bytes.
    std::string out(kPlayerRecordSize, '\0');
    put_i16(out, kPlayerDaysPlayed, record.days_played);
    for (std::size_t d = 0; d < record.days.size(); ++d) {
        const DayEntry& entry = record.days[d];
        // Day 3 is d = 2, so its entry starts at 2 + 9 * 2 = 20 and its score at 21.
        const std::size_t at = kPlayerDays + kDayEntrySize * d;
        put_bool(out, at + kEntryStarted, entry.started);
        put_i32(out, at + kEntryScore, entry.score);
        put_i16(out, at + kEntryHandNumber, entry.hand_number);
        put_i16(out, at + kEntryFreeHands, entry.free_hands);
    }
    put_text(out, kPlayerName, kPlayerNameCapacity, record.name);
    put_i32(out, kPlayerMonthScore, record.month_score);
    put_i32(out, kPlayerHandsWon, record.hands_won);
    put_i32(out, kPlayerFreeHandsWon, record.free_hands_won);
    put_i16(out, kPlayerMakeUpUsed, record.make_up_used);
    put_i16(out, kPlayerLastDay, record.last_day);
    return out;
}

// Must mirror encode_player_record field for field: one added on one side only is lost when a
// record is read and written back.
PlayerRecord decode_player_record(std::string_view in) {
    PlayerRecord record;
    record.days_played = get_i16(in, kPlayerDaysPlayed);
    for (std::size_t d = 0; d < record.days.size(); ++d) {
        DayEntry& entry = record.days[d];
        const std::size_t at = kPlayerDays + kDayEntrySize * d;
        entry.started = get_bool(in, at + kEntryStarted);
        entry.score = get_i32(in, at + kEntryScore);
        entry.hand_number = get_i16(in, at + kEntryHandNumber);
        entry.free_hands = get_i16(in, at + kEntryFreeHands);
    }
    record.name = get_text(in, kPlayerName, kPlayerNameCapacity);
    record.month_score = get_i32(in, kPlayerMonthScore);
    record.hands_won = get_i32(in, kPlayerHandsWon);
    record.free_hands_won = get_i32(in, kPlayerFreeHandsWon);
    record.make_up_used = get_i16(in, kPlayerMakeUpUsed);
    record.last_day = get_i16(in, kPlayerLastDay);
    return record;
}

// Takes the four bytes straight from the record, without decoding the 31 days or building the
// name.
int32_t month_score_of_record(std::string_view in) {
    return get_i32(in, kPlayerMonthScore);
}

// `day` counts from 1 and is clamped like everywhere else: for day 3 the score is read at 2 + 9 *
// 2 + 1 = 21.
int32_t day_score_of_record(std::string_view in, int day) {
    return get_i32(in, kPlayerDays + kDayEntrySize * day_index(day) + kEntryScore);
}

// Picks out one day and the totals from the raw bytes, leaving the other 30 days undecoded. The
// name is copied as bytes with its length beside it, so no string is built for a row.
StandingsRow standings_row_of_record(std::string_view in, int day) {
    StandingsRow row;
    const std::size_t entry = kPlayerDays + kDayEntrySize * day_index(day);
    row.started = get_bool(in, entry + kEntryStarted);
    row.day_score = get_i32(in, entry + kEntryScore);
    // Held to the capacity before the loop uses it, so a damaged length byte cannot carry the copy
    // beyond the name field.
    row.name_length =
        static_cast<uint8_t>(std::min<std::size_t>(get_u8(in, kPlayerName), kPlayerNameCapacity));
    for (std::size_t i = 0; i < row.name_length; ++i)
        row.name_bytes[i] = static_cast<char>(get_u8(in, kPlayerName + 1 + i));
    row.days_played = get_i16(in, kPlayerDaysPlayed);
    row.last_day = get_i16(in, kPlayerLastDay);
    row.month_score = get_i32(in, kPlayerMonthScore);
    row.hands_won = get_i32(in, kPlayerHandsWon);
    row.free_hands_won = get_i32(in, kPlayerFreeHandsWon);
    return row;
}

// update_champion_record compares this result with the file's bytes to decide whether to write, so
// the output must depend on nothing but the record.
std::string encode_champion_record(const ChampionRecord& record) {
    std::string out(kChampionRecordSize, '\0');
    for (std::size_t d = 0; d < record.day_champions.size(); ++d) {
        const DayChampion& champ = record.day_champions[d];
        // Entries are 282 bytes long: day 5 is d = 4 and starts at 1128, with its score at 1150.
        const std::size_t at = kDayChampions + kDayChampionSize * d;
        put_text(out, at + kChampName, kChampionNameCapacity, champ.name);
        put_i32(out, at + kChampScore, champ.score);
        // The score is kept both as a number and as text. Neither is derived from the other here,
        // so whoever sets a champion must set both.
        put_text(out, at + kChampScoreText, kLongTextCapacity, champ.score_text);
    }
    put_text(out, kLastMonthName, kLongTextCapacity, record.last_month_name);
    put_text(out, kLastMonthScoreText, kLongTextCapacity, record.last_month_score_text);
    put_i32(out, kLastMonthScore, record.last_month_score);
    put_text(out, kRecordName, kLongTextCapacity, record.record_name);
    put_text(out, kRecordScoreText, kLongTextCapacity, record.record_score_text);
    put_i32(out, kRecordScore, record.record_score);
    return out;
}

// The texts are taken as they stand, control bytes included, so that reading and rewriting the
// record does not alter them; with_shown_texts cleans a copy for display.
ChampionRecord decode_champion_record(std::string_view in) {
    ChampionRecord record;
    for (std::size_t d = 0; d < record.day_champions.size(); ++d) {
        DayChampion& champ = record.day_champions[d];
        const std::size_t at = kDayChampions + kDayChampionSize * d;
        champ.name = get_text(in, at + kChampName, kChampionNameCapacity);
        champ.score = get_i32(in, at + kChampScore);
        champ.score_text = get_text(in, at + kChampScoreText, kLongTextCapacity);
    }
    record.last_month_name = get_text(in, kLastMonthName, kLongTextCapacity);
    record.last_month_score_text = get_text(in, kLastMonthScoreText, kLongTextCapacity);
    record.last_month_score = get_i32(in, kLastMonthScore);
    record.record_name = get_text(in, kRecordName, kLongTextCapacity);
    record.record_score_text = get_text(in, kRecordScoreText, kLongTextCapacity);
    record.record_score = get_i32(in, kRecordScore);
    return record;
}

std::string encode_month_marker(const MonthMarker& marker) {
    std::string out(kMonthMarkerSize, '\0');
    put_text(out, kMarkerMonthName, kLongTextCapacity, marker.month_name);
    put_i16(out, kMarkerDay, marker.day);
    // The reserved value is carried through both ways, so a marker read and written back keeps it.
    put_i16(out, kMarkerReserved, marker.reserved);
    return out;
}

MonthMarker decode_month_marker(std::string_view in) {
    MonthMarker marker;
    marker.month_name = get_text(in, kMarkerMonthName, kLongTextCapacity);
    marker.day = get_i16(in, kMarkerDay);
    marker.reserved = get_i16(in, kMarkerReserved);
    return marker;
}

// The one place that decides what a stored text looks like on a screen; with_shown_texts applies
// it to the champion texts.
std::string shown_text(std::string_view text) {
    return without_control_bytes(text);
}

// `c` is taken by value, so the caller's record stays as it was. The result is meant for showing:
// writing it to the file would lose the bytes taken out.
ChampionRecord with_shown_texts(ChampionRecord c) {
    for (DayChampion& day : c.day_champions) {
        day.name = shown_text(day.name);
        day.score_text = shown_text(day.score_text);
    }
    c.last_month_name = shown_text(c.last_month_name);
    c.last_month_score_text = shown_text(c.last_month_score_text);
    c.record_name = shown_text(c.record_name);
    c.record_score_text = shown_text(c.record_score_text);
    return c;
}

// Asks for both reading and writing, so a read-only file gives false. The record size is not used,
// and the file's length is not checked.
bool try_open(const std::string& name, std::size_t /*record_size*/) {
    DosFile file;
    if (!try_open_read_write(name, file)) return false;
    file_close(file);
    return true;
}

int64_t data_lock_wait_ms() {
    // A caller whose time is up still gets one minute: 0 minutes left gives 60,000 ms, 15 give
    // 900,000. The 64-bit type of the maximum keeps the product from overflowing.
    return std::max<int64_t>(door_minutes_left(), 1) * 60'000;
}

bool data_file_missing(const std::string& name) {
    DosFile file;
    int error = 0;
    // Opened for writing too, so a file the door could read but not update is noticed here and not
    // taken as usable.
    if (try_open_read_write(name, file, &error)) {
        file_close(file);
        return false;
    }
    // Only "file not found" counts as missing. With any other error a file may well be there, and
    // answering true would let start-up try to make a new one in its place; the run ends instead.
    if (error != kFileNotFound) dos_runtime_error(error, name, file_failure_reason());
    return true;
}

// A missing file is no error: replace_file then creates it. The check matters because a rename
// needs rights on the folder, not on the old file, and could replace one that this node may not
// open.
void rewrite_data_file(const std::string& name, std::string_view bytes) {
    data_file_missing(name);  // a file there that cannot be opened ends the run
    replace_file(name, bytes);
}
