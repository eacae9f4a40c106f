// The record formats against files built byte by byte from the offset
// tables: the codecs must read every field from its place and write the same
// bytes back.
#include "game/records/records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/records/champion_file.h"
#include "game/records/month_marker.h"
#include "platform/core/program_end.h"
#include "platform/core/text_screen.h"
#include "tests/support/test_machine.h"

namespace {

// A record image written at explicit offsets, independent of the codecs.
struct Image {
    std::string bytes;
    explicit Image(std::size_t size) : bytes(size, '\0') {}
    void u8(std::size_t at, uint8_t v) { bytes.at(at) = static_cast<char>(v); }
    void i16(std::size_t at, int16_t v) {
        u8(at, static_cast<uint8_t>(v & 0xFF));
        u8(at + 1, static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF));
    }
    void i32(std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(at + i, static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    }
    void text(std::size_t at, const std::string& t) {
        u8(at, static_cast<uint8_t>(t.size()));
        bytes.replace(at + 1, t.size(), t);
    }
};

// A player image: day 1 and day 31 set, every other day (false, 0, 1, 0).
std::string golden_player(const std::string& name, int32_t month_score) {
    Image im(318);
    im.i16(0, 5);  // days_played
    for (int d = 1; d <= 31; ++d) im.i16(2 + 9 * (d - 1) + 5, 1);
    im.u8(2, 1);              // day 1 started
    im.i32(3, 25400);         // day 1 score
    im.i16(7, 3);             // day 1 hand_number
    im.i16(9, 1);             // day 1 free_hands
    im.u8(272, 1);            // day 31 started
    im.i32(273, 0x12345678);  // day 31 score
    im.i16(277, -2);          // day 31 hand_number
    im.i16(279, 0x0102);      // day 31 free_hands
    im.text(281, name);
    im.i32(302, month_score);
    im.i32(306, 7);   // hands_won
    im.i32(310, 2);   // free_hands_won
    im.i16(314, 1);   // make_up_used
    im.i16(316, 31);  // last_day
    return im.bytes;
}

// Given a player image, we expect every field from its offset and the same
// bytes back.
TEST(PlayerRecordFormat, ReadsEveryFieldAndWritesTheSameBytes) {
    const std::string bytes = golden_player("JOHN SMITH", 1234600);
    const PlayerRecord r = decode_player_record(bytes);
    EXPECT_EQ(5, r.days_played);
    EXPECT_TRUE(day_entry(r, 1).started);
    EXPECT_EQ(25400, day_entry(r, 1).score);
    EXPECT_EQ(3, day_entry(r, 1).hand_number);
    EXPECT_EQ(1, day_entry(r, 1).free_hands);
    EXPECT_FALSE(day_entry(r, 2).started);
    EXPECT_EQ(1, day_entry(r, 2).hand_number);
    EXPECT_TRUE(day_entry(r, 31).started);
    EXPECT_EQ(0x12345678, day_entry(r, 31).score);
    EXPECT_EQ(-2, day_entry(r, 31).hand_number);
    EXPECT_EQ(0x0102, day_entry(r, 31).free_hands);
    EXPECT_EQ("JOHN SMITH", r.name);
    EXPECT_EQ(1234600, r.month_score);
    EXPECT_EQ(7, r.hands_won);
    EXPECT_EQ(2, r.free_hands_won);
    EXPECT_EQ(1, r.make_up_used);
    EXPECT_EQ(31, r.last_day);
    EXPECT_EQ(bytes, encode_player_record(r));
}

// Given a new record, we expect every day (false, 0, 1, 0) on disk.
TEST(PlayerRecordFormat, NewRecordImage) {
    Image im(318);
    for (int d = 1; d <= 31; ++d) im.i16(2 + 9 * (d - 1) + 5, 1);
    im.text(281, "ANN LEE");
    EXPECT_EQ(im.bytes, encode_player_record(new_player_record("ANN LEE")));
}

struct NameCase {
    std::string name;
    uint8_t length_byte;
    std::string stored;
};

// Given names of 20 and more characters, we expect the field full (length 20)
// and nothing written past it.
TEST(PlayerRecordFormat, NameFieldCapacity) {
    const NameCase cases[] = {
        {"ABCDEFGHIJKLMNOPQRST", 20, "ABCDEFGHIJKLMNOPQRST"},
        {"ABCDEFGHIJKLMNOPQRSTUVW", 20, "ABCDEFGHIJKLMNOPQRST"},
        {"", 0, ""},
    };
    for (const NameCase& c : cases) {
        PlayerRecord r = new_player_record(c.name);
        r.month_score = -1;  // all bytes 0xFF right after the name field
        const std::string bytes = encode_player_record(r);
        ASSERT_EQ(318u, bytes.size());
        EXPECT_EQ(c.length_byte, static_cast<uint8_t>(bytes[281])) << c.name;
        EXPECT_EQ(c.stored, bytes.substr(282, c.length_byte));
        EXPECT_EQ(std::string(4, '\xFF'), bytes.substr(302, 4));
        EXPECT_EQ(c.stored, decode_player_record(bytes).name);
    }
}

// Given a length byte above the field's capacity, we expect the text cut at
// the capacity, never bytes of the next field.
TEST(PlayerRecordFormat, OversizedLengthByteReadsAsCapacity) {
    std::string bytes = golden_player("JOHN SMITH", 0);
    bytes[281] = static_cast<char>(200);
    const PlayerRecord r = decode_player_record(bytes);
    EXPECT_EQ(20u, r.name.size());
    EXPECT_EQ("JOHN SMITH", r.name.substr(0, 10));
}

std::string golden_champion() {
    Image im(9774);
    for (int d = 1; d <= 31; ++d) {
        const std::size_t at = 282 * (d - 1);
        im.text(at, "Nobody Yet");
        im.text(at + 26, "0");
    }
    im.text(282 * 4, "ABCDEFGHIJKLMNOPQRSTU");  // day 5: a 21-character name
    im.i32(282 * 4 + 22, 25400);
    im.text(282 * 4 + 26, "25,400");
    im.text(282 * 30, "Player's Tied");  // day 31
    im.i32(282 * 30 + 22, 800);
    im.text(282 * 30 + 26, "800");
    im.text(8742, "MARY JONES");
    im.text(8998, "1,234,600");
    im.i32(9254, 1234600);
    im.text(9258, "BOB BROWN");
    im.text(9514, "2,000,100");
    im.i32(9770, 2000100);
    return im.bytes;
}

// Given a champion image, we expect every field from its offset and the same
// bytes back.
TEST(ChampionRecordFormat, ReadsEveryFieldAndWritesTheSameBytes) {
    const std::string bytes = golden_champion();
    const ChampionRecord r = decode_champion_record(bytes);
    EXPECT_EQ("Nobody Yet", day_champion(r, 1).name);
    EXPECT_EQ("0", day_champion(r, 1).score_text);
    EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTU", day_champion(r, 5).name);
    EXPECT_EQ(25400, day_champion(r, 5).score);
    EXPECT_EQ("25,400", day_champion(r, 5).score_text);
    EXPECT_EQ("Player's Tied", day_champion(r, 31).name);
    EXPECT_EQ(800, day_champion(r, 31).score);
    EXPECT_EQ("MARY JONES", r.last_month_name);
    EXPECT_EQ("1,234,600", r.last_month_score_text);
    EXPECT_EQ(1234600, r.last_month_score);
    EXPECT_EQ("BOB BROWN", r.record_name);
    EXPECT_EQ("2,000,100", r.record_score_text);
    EXPECT_EQ(2000100, r.record_score);
    EXPECT_EQ(bytes, encode_champion_record(r));
}

// Given a text of 255 characters and one longer, we expect the long-text
// fields full, and the next field untouched.
TEST(ChampionRecordFormat, LongTextsCutAt255) {
    ChampionRecord r = initial_champion_record();
    r.last_month_name = std::string(300, 'x');
    r.last_month_score_text = std::string(255, 'y');
    const std::string bytes = encode_champion_record(r);
    EXPECT_EQ(255, static_cast<uint8_t>(bytes[8742]));
    EXPECT_EQ(255, static_cast<uint8_t>(bytes[8998]));
    EXPECT_EQ(std::string(4, '\0'), bytes.substr(9254, 4));
    const ChampionRecord back = decode_champion_record(bytes);
    EXPECT_EQ(std::string(255, 'x'), back.last_month_name);
    EXPECT_EQ(std::string(255, 'y'), back.last_month_score_text);
}

// Given no champion file, we expect the created one to be exactly 9774 bytes
// of the initial record.
TEST(ChampionFile, FreshFileIsTheInitialRecord) {
    TestMachine m;
    create_champion_file();
    const std::string bytes = m.read_file("Toolshac.Cmp");
    ASSERT_EQ(9774u, bytes.size());
    Image im(9774);
    for (int d = 1; d <= 31; ++d) {
        im.text(282 * (d - 1), "Nobody Yet");
        im.text(282 * (d - 1) + 26, "0");
    }
    im.text(8742, "Nobody");
    im.text(8998, "0");
    im.text(9258, "Nobody");
    im.text(9514, "0");
    EXPECT_EQ(im.bytes, bytes);
}

// Given a champion file image on disk, we expect read and write to give the
// same file back.
TEST(ChampionFile, ReadAndWriteBackIdentically) {
    TestMachine m;
    m.write_file("Toolshac.Cmp", golden_champion());
    write_champion_record(read_champion_record());
    EXPECT_EQ(golden_champion(), m.read_file("Toolshac.Cmp"));
}

int error_code_of(void (*op)()) {
    try {
        op();
    } catch (const ProgramEnd& end) {
        return end.code;
    }
    return 0;
}

struct BadChampion {
    const char* what;
    std::size_t size;
    int code;
};

// Given a short or missing champion file, we expect the run-time error with
// its number (100 short read, 2 not found) and the file left as it was.
TEST(ChampionFile, ShortOrMissingFileIsARuntimeError) {
    const BadChampion cases[] = {
        {"100 bytes", 100, 100}, {"9773 bytes", 9773, 100}, {"missing", 0, 2}};
    for (const BadChampion& c : cases) {
        TestMachine m;
        screen_reset();
        if (c.size) m.write_file("Toolshac.Cmp", std::string(c.size, 'z'));
        EXPECT_EQ(c.code, error_code_of([] { read_champion_record(); })) << c.what;
        if (c.size) {
            EXPECT_EQ(std::string(c.size, 'z'), m.read_file("Toolshac.Cmp"));
        }
    }
}

// Given a marker image, we expect its three fields and the same bytes back.
TEST(MonthMarkerFormat, ReadsAndWritesTheSameBytes) {
    TestMachine m;
    Image im(260);
    im.text(0, "September");
    im.i16(256, 30);
    im.i16(258, -12345);
    m.write_file("Toolshac.log", im.bytes);
    const MonthMarker marker = read_month_marker();
    EXPECT_EQ("September", marker.month_name);
    EXPECT_EQ(30, marker.day);
    EXPECT_EQ(-12345, marker.reserved);
    write_month_marker(marker);
    EXPECT_EQ(im.bytes, m.read_file("Toolshac.log"));
}

// Given a marker shorter than its record, we expect run-time error 100.
TEST(MonthMarkerFormat, ShortMarkerIsARuntimeError) {
    TestMachine m;
    screen_reset();
    m.write_file("Toolshac.log", std::string(259, '\0'));
    EXPECT_EQ(100, error_code_of([] { read_month_marker(); }));
}

// Given try_open on a missing file, a folder and a real file, we expect false,
// false, true.
TEST(TryOpen, OnlyAnOpenableFileCounts) {
    TestMachine m;
    EXPECT_FALSE(try_open("Toolshac.Dat", 318));
    std::filesystem::create_directory("Toolshac.Cmp");
    EXPECT_FALSE(try_open("Toolshac.Cmp", 9774));
    m.write_file("Toolshac.Dat", "");
    EXPECT_TRUE(try_open("Toolshac.Dat", 318));
}

}  // namespace
