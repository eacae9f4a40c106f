// toolshac_check: reads the data files of a door directory with the door's
// own codecs and reports whether they are consistent.  Used by the load,
// fault and multi-node scripts.
//
//   toolshac_check DIR [--names NAME...]
//
// Checks: the roster is a whole number of records; every record decodes with
// sane values; every name is present exactly once; the champion file is one
// whole record whose day champions are players of the roster, "Player's
// Tied" or "Nobody Yet".  With --names, each name given must be in the
// roster.  Prints one line per finding and "ok" or "bad"; exit 0 when ok.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/records/records.h"

namespace {

int problems = 0;

void report(const std::string& what) {
    std::printf("%s\n", what.c_str());
    ++problems;
}

bool slurp(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: toolshac_check DIR [--names NAME...]\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<std::string> wanted;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) != "--names") wanted.emplace_back(argv[i]);

    std::string roster;
    std::set<std::string> names;
    if (!slurp(dir + "/Toolshac.Dat", roster)) report("roster missing");
    if (roster.size() % kPlayerRecordSize != 0)
        report("roster size " + std::to_string(roster.size()) + " is not a whole number of records");
    const std::size_t count = roster.size() / kPlayerRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view bytes(roster.data() + i * kPlayerRecordSize, kPlayerRecordSize);
        const PlayerRecord p = decode_player_record(bytes);
        const std::string where = "record " + std::to_string(i) + " (" + p.name + ")";
        if (p.name.empty()) report(where + ": empty name");
        if (!names.insert(p.name).second) report(where + ": name present more than once");
        if (p.days_played < 0 || p.days_played > 31) report(where + ": days_played out of range");
        if (p.month_score < 0) report(where + ": negative month score");
        for (const DayEntry& d : p.days)
            if (d.score < 0 || d.hand_number < 0 || d.free_hands < 0) report(where + ": bad day entry");
    }
    for (const std::string& n : wanted)
        if (!names.count(n)) report("player " + n + " missing from the roster");

    std::string champion;
    if (!slurp(dir + "/Toolshac.Cmp", champion)) report("champion file missing");
    if (champion.size() != kChampionRecordSize)
        report("champion file is " + std::to_string(champion.size()) + " bytes");
    else {
        const ChampionRecord c = decode_champion_record(champion);
        for (std::size_t d = 0; d < c.day_champions.size(); ++d) {
            const std::string& n = c.day_champions[d].name;
            if (n != "Nobody Yet" && n != "Player's Tied" && !names.count(n))
                report("day " + std::to_string(d + 1) + " champion " + n + " is no player");
        }
    }
    std::string marker;
    if (slurp(dir + "/Toolshac.log", marker) && marker.size() != 260)
        report("month marker is " + std::to_string(marker.size()) + " bytes");
    std::printf("%zu players, %s\n", count, problems == 0 ? "ok" : "bad");
    return problems == 0 ? 0 : 1;
}
