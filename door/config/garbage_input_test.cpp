// Bad input for every reader: empty files, binary noise, lines of 100,000
// characters, numbers past 16 and 32 bits.  Each run must end in order:
// fields within their widths, no read past a buffer (the sanitizer build
// runs these too).
#include <random>

#include "door/config/config_test_support.h"
#include "door/config/door_config.h"
#include "door/config/drop_files.h"

namespace {

using namespace config_test;

struct Format {
    int bbs_type;
    const char* file;
};

const Format kFormats[] = {
    {3, "DORINFO1.DEF"}, {7, "DORINFO1.DEF"}, {4, "PCBOARD.SYS"}, {6, "PCBoard.Sys"},
    {10, "PCBoard.Sys"}, {5, "chain.txt"},    {8, "info.bbs"},    {9, "callinfo.bbs"},
    {11, "DOOR.SYS"},    {12, "SFDOORS.DAT"}, {13, "JUMPER.DAT"}, {14, "TRIBBS.SYS"},
    {15, "DOOR32.SYS"},
};

std::string noise(std::mt19937& rng, std::size_t size) {
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xFF);
    return s;
}

std::vector<std::string> garbage_files() {
    std::mt19937 rng(20260115);
    std::vector<std::string> files = {
        "",
        "\r\n\r\n\r\n",
        std::string(100000, 'x'),
        crlf(std::vector<std::string>(40, std::string(100000, '9'))),
        crlf(std::vector<std::string>(40, "99999999999999999999")),
        crlf(std::vector<std::string>(40, "65536")),
        crlf(std::vector<std::string>(40, "-2147483649")),
        crlf(std::vector<std::string>(40, "$FFFFFFFFF")),
        crlf(std::vector<std::string>(40, std::string(300, ' ') + "A B C")),
        std::string(128, '\xFF'),
        std::string(128, '\0'),
    };
    for (int i = 0; i < 6; ++i) files.push_back(noise(rng, 64 + i * 700));
    return files;
}

// Given each garbage file as each format's drop file, we expect a return or
// an orderly end (run-time error 100 for a short PCBoard record), and the
// caller fields within their limits.
TEST(GarbageDropFiles, EveryReaderEndsInOrder) {
    const std::vector<std::string> files = garbage_files();
    for (const Format& f : kFormats) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            ScratchDir dir;
            dir.write(f.file, files[i]);
            door_session.bbs_type = static_cast<BbsType>(f.bbs_type);
            door_session.max_time = 60;
            const int code = exit_code_of(read_drop_file);
            const bool record = f.bbs_type == 4 || f.bbs_type == 6 || f.bbs_type == 10;
            if (record && files[i].size() < 128) {
                EXPECT_EQ(100, code) << f.file << " #" << i;
                continue;
            }
            ASSERT_EQ(-1, code) << f.file << " #" << i << ": " << screen_lines()[0];
            const DoorSession& s = door_session;
            EXPECT_LE(s.user_first_name.size(), 30u) << f.file << " #" << i;
            EXPECT_LE(s.user_last_name.size(), 30u) << f.file << " #" << i;
            EXPECT_GE(s.node_number, 1) << f.file << " #" << i;
            EXPECT_LE(s.time_allowed, 60) << f.file << " #" << i;
        }
    }
}

// Given numbers past 32 bits, we expect 0, and past 16 bits the low 16.
TEST(GarbageDropFiles, OverflowingNumbers) {
    ScratchDir dir;
    std::string text = read_fixture("DOOR.SYS");
    text = with_line(text, 5, "99999999999999999999");
    text = with_line(text, 19, "98304");  // 18000h: low 16 bits 8000h, -32768
    dir.write("DOOR.SYS", text);
    door_session.bbs_type = BbsType::door_sys;
    read_drop_file();
    EXPECT_EQ(0u, door_session.baud_rate);
    EXPECT_EQ(-32768, door_session.time_allowed);
}

// Given random bytes and very long lines as the configuration file, we
// expect a return or the "Invalid parameter" end with code 0, and the text
// fields within their widths.
TEST(GarbageConfig, EndsInOrder) {
    std::vector<std::string> files = garbage_files();
    files.push_back(
        crlf({"BBSNAME " + std::string(100000, 'n'), "SYSOPFIRST " + std::string(100000, 'f'),
              "PORT1 " + std::string(100000, 'F') + " 99999999999", "MAXTIME -99999999999"}));
    for (std::size_t i = 0; i < files.size(); ++i) {
        ScratchDir dir;
        dir.write("Toolshac.cfg", files[i]);
        set_args({"Toolshac.cfg", std::string(100000, '/'), "/P:" + std::string(100000, 'p'),
                  "/M:" + std::string(1000, 'm'), "/N:999999999999", "/H:-99999999999"});
        const int code = exit_code_of([] { read_door_config("Toolshac.cfg"); });
        EXPECT_TRUE(code == -1 || code == 0) << "#" << i << " code " << code;
        const DoorSession& s = door_session;
        EXPECT_LE(s.sysop_first_name.size(), 31u);
        EXPECT_LE(s.sysop_last_name.size(), 31u);
        EXPECT_LE(s.bbs_name.size(), 71u);
        EXPECT_LE(s.drop_path.size(), 255u);
    }
}

}  // namespace
