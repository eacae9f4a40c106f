// toolshac_make_roster: writes a roster of N players with made-up scores, and
// optionally a month marker of another month, into a door directory; for
// benchmarks and fault tests.
//
//   toolshac_make_roster DIR N [MARKER_MONTH_NAME]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/records/records.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: toolshac_make_roster DIR N [MARKER_MONTH_NAME]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const long count = std::strtol(argv[2], nullptr, 10);
    std::ofstream roster(dir + "/Toolshac.Dat", std::ios::binary);
    uint32_t seed = 12345;
    for (long i = 0; i < count; ++i) {
        PlayerRecord p = new_player_record("PLAYER " + std::to_string(i));
        seed = seed * 1103515245u + 12345u;
        p.days_played = static_cast<int16_t>(1 + seed % 20);
        p.month_score = static_cast<int32_t>((seed >> 8) % 200000);
        p.days[0].started = true;
        p.days[0].score = p.month_score;
        p.last_day = 1;
        roster << encode_player_record(p);
    }
    if (argc > 3) {
        MonthMarker m;
        m.month_name = argv[3];
        m.day = 1;
        std::ofstream(dir + "/Toolshac.log", std::ios::binary) << encode_month_marker(m);
    }
    return roster ? 0 : 1;
}
