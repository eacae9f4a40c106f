// PCBOARD.SYS records built byte by byte, and the Microsoft Binary Format
// reals in them.
#include <array>

#include "door/config/config_test_support.h"
#include "door/config/drop_files.h"
#include "door/config/mbf.h"

namespace {

using namespace config_test;

using Mbf = std::array<uint8_t, 4>;

// The reals used below, worked out by hand.  A value v = 1.f x 2^e is
// stored as byte 3 = e + 129, byte 2 = sign bit and the top 7 bits of f,
// bytes 1 and 0 the remaining 16 bits of f.
//   3600 = 111000010000b = 1.11000010000b x 2^11: byte 3 = 140 = 8Ch,
//          f = .1100001b -> byte 2 = 1100001b = 61h.
//   1800 = 3600 / 2: the same fraction, byte 3 = 139 = 8Bh.
//   90.5 = 1011010.1b = 1.0110101b x 2^6: byte 3 = 135 = 87h, byte 2 = 35h.
//   -60  = -(111100b) = -(1.111b x 2^5): byte 3 = 134 = 86h,
//          byte 2 = 80h (sign) | 1110000b = F0h.
//   1    = 1.0 x 2^0: byte 3 = 129 = 81h, all fraction bits 0.
//   2^126 x 1.99999988 (the largest): byte 3 = FFh, fraction all ones.
constexpr Mbf k3600 = {0x00, 0x00, 0x61, 0x8C};
constexpr Mbf k1800 = {0x00, 0x00, 0x61, 0x8B};
constexpr Mbf k90_5 = {0x00, 0x00, 0x35, 0x87};
constexpr Mbf kMinus60 = {0x00, 0x00, 0xF0, 0x86};
constexpr Mbf kOne = {0x00, 0x00, 0x00, 0x81};
constexpr Mbf kZero = {0x00, 0x00, 0x00, 0x00};
constexpr Mbf kHuge = {0xFF, 0xFF, 0x7F, 0xFF};
// An exponent byte of 0 is zero whatever the other bytes hold.
constexpr Mbf kDirtyZero = {0x12, 0x34, 0xD6, 0x00};

// Given the reals above, we expect their values.
TEST(Mbf, Values) {
    EXPECT_EQ(3600.0, mbf_single_value(k3600.data()));
    EXPECT_EQ(1800.0, mbf_single_value(k1800.data()));
    EXPECT_EQ(90.5, mbf_single_value(k90_5.data()));
    EXPECT_EQ(-60.0, mbf_single_value(kMinus60.data()));
    EXPECT_EQ(1.0, mbf_single_value(kOne.data()));
    EXPECT_EQ(0.0, mbf_single_value(kZero.data()));
    EXPECT_EQ(0.0, mbf_single_value(kDirtyZero.data()));
    EXPECT_NEAR(1.7014117e38, mbf_single_value(kHuge.data()), 1e31);
}

// A 128-byte record of spaces with fields put in at their offsets.
struct Record {
    std::string bytes = std::string(128, ' ');
    Record& text(std::size_t offset, const std::string& t) {
        bytes.replace(offset, t.size(), t);
        return *this;
    }
    Record& real(std::size_t offset, const Mbf& m) {
        for (std::size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(m[i]);
        return *this;
    }
    Record& byte(std::size_t offset, uint8_t b) {
        bytes[offset] = static_cast<char>(b);
        return *this;
    }
};

// PCBoard 12: speed at 10, name over 14-38, graphics at 57, the time
// reals at 72, 76, 80.
Record pcboard_12(const std::string& speed, const std::string& name, const Mbf& a, const Mbf& b,
                  const Mbf& c) {
    Record r;
    r.text(0, "-1").text(10, speed).text(14, name).text(57, "1");
    r.real(72, a).real(76, b).real(80, c);
    return r;
}

struct Pcb12Case {
    const char* what;
    Record record;
    std::string first, last;
    bool local;
    int graphics;
    uint32_t baud;
    int time;
};

void PrintTo(const Pcb12Case& c, std::ostream* os) {
    *os << c.what;
}

const Pcb12Case kPcb12[] = {
    {"3600 + 0 - 1800 seconds is 30 minutes",
     pcboard_12("24", "JOHN Q PUBLIC", k3600, kZero, k1800), "JOHN", "QPUBLIC", false, 3, 2400, 30},
    {"61.5 minutes round up to 62", pcboard_12("96", "ANN LEE", k3600, k90_5, kZero), "ANN", "LEE",
     false, 3, 9600, 62},
    {"a negative total is 0", pcboard_12("12", "ANN LEE", kZero, kZero, k3600), "ANN", "LEE", false,
     3, 1200, 0},
    {"a negative real counts", pcboard_12("19", "ANN LEE", k1800, kMinus60, kZero), "ANN", "LEE",
     false, 3, 19200, 29},
    {"more than 255 minutes is 255", pcboard_12("4 ", "ANN LEE", kHuge, kZero, kZero), "ANN", "LEE",
     false, 3, 4800, 255},
    {"huge on both sides", pcboard_12("4 ", "ANN LEE", kHuge, kZero, kHuge), "ANN", "LEE", false, 3,
     4800, 0},
    {"L is local at 300", pcboard_12("L ", "ANN LEE", k3600, kZero, kZero), "ANN", "LEE", true, 3,
     300, 60},
    {"an unknown speed is 300", pcboard_12("38", "ANN LEE", k3600, kZero, kZero), "ANN", "LEE",
     false, 3, 300, 60},
    {"NUL ends the first name and is dropped",
     pcboard_12("24", std::string("BOB\0SMITH\0JR", 12), k3600, kZero, kZero), "BOB", "SMITHJR",
     false, 3, 2400, 60},
    {"graphics 0 is plain text",
     [] {
         Record r = pcboard_12("24", "ANN LEE", k3600, kZero, kZero);
         r.text(57, "0");
         return r;
     }(),
     "ANN", "LEE", false, 1, 2400, 60},
    {"the name stops at 25 characters",
     pcboard_12("24", "A " + std::string(23, 'B') + "CDE", k3600, kZero, kZero), "A",
     std::string(23, 'B'), false, 3, 2400, 60},
};

class Pcboard12 : public testing::TestWithParam<Pcb12Case> {};

// Given the record, we expect the caller's fields; the port stays as
// configured.
TEST_P(Pcboard12, ReadsTheRecord) {
    const Pcb12Case& c = GetParam();
    ScratchDir dir;
    dir.write("PCBOARD.SYS", c.record.bytes);
    door_session.bbs_type = BbsType::pcboard_12;
    door_session.com_port = 3;
    door_session.local_mode = true;
    read_drop_file();
    EXPECT_EQ(c.first, door_session.user_first_name);
    EXPECT_EQ(c.last, door_session.user_last_name);
    EXPECT_EQ(c.local, door_session.local_mode);
    EXPECT_EQ(c.graphics, static_cast<int>(door_session.graphics_mode));
    EXPECT_EQ(c.baud, door_session.baud_rate);
    EXPECT_EQ(c.time, door_session.time_allowed);
    EXPECT_EQ(3, door_session.com_port);
}

INSTANTIATE_TEST_SUITE_P(Records, Pcboard12, testing::ValuesIn(kPcb12));

// PCBoard 14/15: graphics at 11, speed 13-17, "Local" 18-22, first name
// 25-39, full name 84-108, minutes 109-110 (little-endian), port 125, the
// RIP bit in 127.
Record pcboard_15(char graphics, const std::string& speed, const std::string& local,
                  uint16_t minutes, char port, uint8_t flags) {
    Record r;
    r.text(0, "-1").byte(11, static_cast<uint8_t>(graphics)).text(13, speed).text(18, local);
    r.text(25, "MARY").text(84, "MARY ANN  LEE");
    r.byte(109, static_cast<uint8_t>(minutes & 0xFF)).byte(110, static_cast<uint8_t>(minutes >> 8));
    r.byte(125, static_cast<uint8_t>(port)).byte(127, flags);
    return r;
}

struct Pcb15Case {
    const char* what;
    int bbs_type;
    Record record;
    std::string first, last;
    bool local;
    int graphics;
    uint32_t baud;
    int com;
    int time;
};

void PrintTo(const Pcb15Case& c, std::ostream* os) {
    *os << c.what;
}

const Pcb15Case kPcb15[] = {
    {"PCBoard 14, colour, 300 minutes", 10, pcboard_15('Y', "2400 ", "     ", 300, '2', 0), "MARY",
     "ANN  LEE", false, 3, 2400, 2, 300},
    {"PCBoard 14 ignores the RIP bit", 10, pcboard_15('Y', "38400", "     ", 45, '1', 2), "MARY",
     "ANN  LEE", false, 3, 38400, 1, 45},
    {"PCBoard 15 honours the RIP bit", 6, pcboard_15('N', "38400", "     ", 45, '1', 2), "MARY",
     "ANN  LEE", false, 5, 38400, 1, 45},
    {"PCBoard 15 without the bit", 6, pcboard_15('7', "38400", "     ", 45, '1', 0xFD), "MARY",
     "ANN  LEE", false, 1, 38400, 1, 45},
    {"Local at offset 18", 10, pcboard_15('Y', "38400", "Local", 45, '1', 0), "MARY", "ANN  LEE",
     true, 3, 0, 0, 45},
    {"local in lower case is no local", 10, pcboard_15('Y', "38400", "local", 45, '1', 0), "MARY",
     "ANN  LEE", false, 3, 38400, 1, 45},
    {"port 0 is local", 10, pcboard_15('Y', "9600 ", "     ", 45, '0', 0), "MARY", "ANN  LEE", true,
     3, 9600, 0, 45},
    {"an unknown graphics code is plain text", 10, pcboard_15('X', "9600 ", "     ", 45, '2', 0),
     "MARY", "ANN  LEE", false, 1, 9600, 2, 45},
    {"negative minutes", 10, pcboard_15('Y', "9600 ", "     ", 0xFFF6, '2', 0), "MARY", "ANN  LEE",
     false, 3, 9600, 2, -10},
};

class Pcboard15 : public testing::TestWithParam<Pcb15Case> {};

TEST_P(Pcboard15, ReadsTheRecord) {
    const Pcb15Case& c = GetParam();
    ScratchDir dir;
    dir.write("PCBOARD.SYS", c.record.bytes);  // read as PCBoard.Sys: case ignored
    door_session.bbs_type = static_cast<BbsType>(c.bbs_type);
    read_drop_file();
    EXPECT_EQ(c.first, door_session.user_first_name);
    EXPECT_EQ(c.last, door_session.user_last_name);
    EXPECT_EQ(c.local, door_session.local_mode);
    EXPECT_EQ(c.graphics, static_cast<int>(door_session.graphics_mode));
    EXPECT_EQ(c.baud, door_session.baud_rate);
    EXPECT_EQ(c.com, door_session.com_port);
    EXPECT_EQ(c.time, door_session.time_allowed);
}

INSTANTIATE_TEST_SUITE_P(Records, Pcboard15, testing::ValuesIn(kPcb15));

// Given names of spaces and NULs, we expect them stripped at both ends but
// never below one character, and a full name without a space to give no
// last name; a NUL left as that one character is a control byte, which the
// name filter removes like any other.
TEST(Pcboard15Names, StrippedNeverBelowOneCharacter) {
    ScratchDir dir;
    Record r = pcboard_15('Y', "2400 ", "     ", 30, '1', 0);
    r.text(25, std::string("\0 joe\0\0", 7) + std::string(8, ' '));
    r.text(84, "JOE" + std::string(22, '\0'));
    dir.write("PCBoard.Sys", r.bytes);
    door_session.bbs_type = BbsType::pcboard_14;
    read_drop_file();
    EXPECT_EQ("JOE", door_session.user_first_name);
    EXPECT_EQ("", door_session.user_last_name);

    r.text(25, std::string(15, ' ')).text(84, "X " + std::string(23, '\0'));
    dir.write("PCBoard.Sys", r.bytes);
    read_drop_file();
    EXPECT_EQ(" ", door_session.user_first_name);
    EXPECT_EQ("", door_session.user_last_name);
}

// Given a PCBOARD.SYS of 10 bytes, we expect the general input/output error
// report (run-time error 100), for both record formats.
TEST(PcboardShortFile, RuntimeError100) {
    for (int type : {4, 6, 10}) {
        ScratchDir dir;
        dir.write("PCBOARD.SYS", "0123456789");
        door_session.bbs_type = static_cast<BbsType>(type);
        EXPECT_EQ(100, exit_code_of(read_drop_file)) << type;
        EXPECT_EQ("Runtime error 100", screen_lines()[0]);
    }
}

}  // namespace
