// toolshac_check: reads the data files of a door directory with the door's
// own codecs and reports whether they are consistent.  Used by the load,
// fault and multi-node scripts.
//
//   toolshac_check DIR [--names NAME...] [--old OLD_DIR [--writers K] [--may-close]]
//                      [--winner-of OLD_DIR] [--standings] [--games NAME=N...]
//                      [--top-ten]
//
// Checks: the roster is a whole number of records; every record decodes with
// sane values; every name is present exactly once; the champion file is one
// whole record whose day champions are players of the roster, "Player's
// Tied" or "Nobody Yet".  With --names, each name given must be in the
// roster.
//
// With --old (a copy of the files taken before nodes ran and were killed):
// every data file is either the old one or a whole new version that a door
// could have written from it: the roster with at most K records rewritten in
// place (each keeping its name) and at most K appended, or emptied by the
// monthly maintenance when --may-close is given; the champion file with at
// most K day champions changed and the all-time record only grown, or closed
// by the maintenance with last month's winner of the old roster; the month
// marker whole.  The day champions may then name a player missing from the
// roster (a node killed between its champion write and its roster write).
//
// With --winner-of: last month's winner in the champion file is the one that
// the maintenance names from the roster of OLD_DIR.
//
// With --standings: every day champion is the one the roster's day scores
// give (a single best player, "Player's Tied" when two or more share the
// best score, "Nobody Yet" when nobody scored), with its score text; the
// all-time record is no lower than any monthly total.
//
// With --games: each NAME is in the roster with N hands ended over the
// month's days (each finished game ends one hand), so a game recorded twice
// or not at all shows.
//
// With --top-ten: prints "top<TAB>rank<TAB>name<TAB>score text" for the
// roster's first ten in the ranking order.
//
// Prints one line per finding and "ok" or "bad"; exit 0 when ok.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/flow/dates.h"
#include "game/records/records.h"
#include "game/standings/ranking.h"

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

struct Options {
    std::string dir;
    std::vector<std::string> names;
    std::string old_dir;
    std::string winner_of;
    int writers = 1;
    bool may_close = false;
    bool standings = false;
    bool top_ten = false;
    std::vector<std::pair<std::string, int>> games;
};

Options parse(int argc, char** argv) {
    Options o;
    o.dir = argv[1];
    bool in_names = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        const bool has_value = i + 1 < argc;
        if (a == "--names") {
            in_names = true;
        } else if (a == "--old" && has_value) {
            o.old_dir = argv[++i];
            in_names = false;
        } else if (a == "--winner-of" && has_value) {
            o.winner_of = argv[++i];
            in_names = false;
        } else if (a == "--writers" && has_value) {
            o.writers = std::stoi(argv[++i]);
            in_names = false;
        } else if (a == "--may-close") {
            o.may_close = true;
            in_names = false;
        } else if (a == "--standings") {
            o.standings = true;
            in_names = false;
        } else if (a == "--top-ten") {
            o.top_ten = true;
            in_names = false;
        } else if (a == "--games") {
            in_names = false;
            for (; i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0; ++i) {
                const std::string pair = argv[i + 1];
                const std::size_t eq = pair.rfind('=');
                if (eq == std::string::npos) {
                    report("--games wants NAME=N, not " + pair);
                    continue;
                }
                o.games.emplace_back(pair.substr(0, eq), std::stoi(pair.substr(eq + 1)));
            }
        } else if (in_names) {
            o.names.push_back(a);
        } else {
            report("unknown argument " + a);
        }
    }
    return o;
}

std::string_view record_bytes(const std::string& roster, std::size_t i) {
    return std::string_view(roster).substr(i * kPlayerRecordSize, kPlayerRecordSize);
}

// Last month's winner as the maintenance names it from a roster.
struct Winner {
    std::string name = "Nobody";
    int32_t score = 0;
    std::string score_text = "0";
};

Winner winner_of_roster(const std::string& roster) {
    Winner w;
    const std::size_t n = roster.size() / kPlayerRecordSize;
    if (n == 0) return w;
    RankingTable table;
    for (std::size_t i = 0; i < n; ++i)
        table.push_back(
            {static_cast<int32_t>(i), decode_player_record(record_bytes(roster, i)).month_score});
    rank_by_score(table, static_cast<int32_t>(n) - 1);
    const PlayerRecord top =
        decode_player_record(record_bytes(roster, static_cast<std::size_t>(table[0].position)));
    w.score = top.month_score;
    w.score_text = score_text(top.month_score);
    w.name = (n >= 2 && table[0].score == table[1].score) ? "Player's Tied" : top.name;
    return w;
}

bool has_winner(const ChampionRecord& c, const Winner& w) {
    return c.last_month_name == w.name && c.last_month_score == w.score &&
           c.last_month_score_text == w.score_text;
}

std::string winner_line(const std::string& name, int32_t score, const std::string& text) {
    return name + " " + std::to_string(score) + " (\"" + text + "\")";
}

// ---- the state of one directory -----------------------------------------

// Checks the roster on its own; returns the names in it.
std::set<std::string> check_roster(const std::string& roster) {
    std::set<std::string> names;
    if (roster.size() % kPlayerRecordSize != 0)
        report("roster size " + std::to_string(roster.size()) +
               " is not a whole number of records");
    const std::size_t count = roster.size() / kPlayerRecordSize;
    for (std::size_t i = 0; i < count; ++i) {
        const PlayerRecord p = decode_player_record(record_bytes(roster, i));
        const std::string where = "record " + std::to_string(i) + " (" + p.name + ")";
        if (p.name.empty()) report(where + ": empty name");
        if (!names.insert(p.name).second) report(where + ": name present more than once");
        if (p.days_played < 0 || p.days_played > 31) report(where + ": days_played out of range");
        if (p.month_score < 0) report(where + ": negative month score");
        for (const DayEntry& d : p.days)
            if (d.score < 0 || d.hand_number < 0 || d.free_hands < 0)
                report(where + ": bad day entry");
    }
    return names;
}

void check_day_champions(const ChampionRecord& c, const std::set<std::string>& names) {
    for (std::size_t d = 0; d < c.day_champions.size(); ++d) {
        const std::string& n = c.day_champions[d].name;
        if (n != "Nobody Yet" && n != "Player's Tied" && !names.count(n))
            report("day " + std::to_string(d + 1) + " champion " + n + " is no player");
    }
}

bool is_month_name(const std::string& name) {
    for (int m = 1; m <= 12; ++m)
        if (name == month_name_of(m)) return true;
    return false;
}

void check_marker(const std::string& marker) {
    if (marker.size() != kMonthMarkerSize) {
        report("month marker is " + std::to_string(marker.size()) + " bytes");
        return;
    }
    const MonthMarker m = decode_month_marker(marker);
    if (!is_month_name(m.month_name)) report("month marker names no month: " + m.month_name);
    if (m.day < 1 || m.day > 31) report("month marker day " + std::to_string(m.day));
}

// ---- standings from the roster ------------------------------------------

std::vector<PlayerRecord> players_of(const std::string& roster) {
    std::vector<PlayerRecord> players;
    for (std::size_t i = 0; i < roster.size() / kPlayerRecordSize; ++i)
        players.push_back(decode_player_record(record_bytes(roster, i)));
    return players;
}

void check_standings(const ChampionRecord& c, const std::vector<PlayerRecord>& players) {
    for (std::size_t d = 0; d < c.day_champions.size(); ++d) {
        DayChampion best{"Nobody Yet", 0, "0"};
        for (const PlayerRecord& p : players) {
            const int32_t score = p.days[d].score;
            if (score > best.score)
                best = {p.name.substr(0, kChampionNameCapacity), score, score_text(score)};
            else if (score == best.score && score != 0)
                best.name = "Player's Tied";
        }
        const DayChampion& is = c.day_champions[d];
        if (is.name != best.name || is.score != best.score || is.score_text != best.score_text)
            report("day " + std::to_string(d + 1) + " champion " +
                   winner_line(is.name, is.score, is.score_text) + ", the roster gives " +
                   winner_line(best.name, best.score, best.score_text));
    }
    for (const PlayerRecord& p : players)
        if (p.month_score > c.record_score)
            report("all-time record " + std::to_string(c.record_score) + " below " + p.name +
                   "'s " + std::to_string(p.month_score));
    if (c.record_score_text != score_text(c.record_score))
        report("all-time record's text " + c.record_score_text + " for " +
               std::to_string(c.record_score));
}

void check_games(const std::vector<PlayerRecord>& players,
                 const std::vector<std::pair<std::string, int>>& games) {
    for (const auto& [name, count] : games) {
        int hands = -1;
        for (const PlayerRecord& p : players) {
            if (p.name != name) continue;
            hands = 0;
            for (const DayEntry& d : p.days) hands += d.hand_number - 1;
        }
        if (hands < 0)
            report("player " + name + " missing from the roster");
        else if (hands != count)
            report(name + ": " + std::to_string(hands) + " hands recorded for " +
                   std::to_string(count) + " games");
    }
}

void print_top_ten(const std::string& roster) {
    const std::vector<PlayerRecord> players = players_of(roster);
    if (players.empty()) return;
    RankingTable table;
    for (std::size_t i = 0; i < players.size(); ++i)
        table.push_back({static_cast<int32_t>(i), players[i].month_score});
    rank_by_score(table, static_cast<int32_t>(players.size()) - 1);
    for (std::size_t r = 0; r < table.size() && r < 10; ++r) {
        const PlayerRecord& p = players[static_cast<std::size_t>(table[r].position)];
        std::printf("top\t%zu\t%s\t%s\n", r + 1, p.name.c_str(), score_text(p.month_score).c_str());
    }
}

// ---- old or new ---------------------------------------------------------

void check_roster_against(const std::string& now, const std::string& old, const Options& o) {
    if (now == old) return;
    if (now.empty()) {
        if (!o.may_close) report("roster emptied, yet no maintenance could run");
        return;
    }
    const std::size_t n_old = old.size() / kPlayerRecordSize;
    const std::size_t n_now = now.size() / kPlayerRecordSize;
    if (now.size() % kPlayerRecordSize != 0) return;  // reported already
    if (n_now < n_old) {
        report("roster shrank from " + std::to_string(n_old) + " to " + std::to_string(n_now) +
               " records");
        return;
    }
    if (n_now > n_old + static_cast<std::size_t>(o.writers))
        report("roster grew by " + std::to_string(n_now - n_old) + " records");
    int rewritten = 0;
    for (std::size_t i = 0; i < n_old; ++i) {
        if (record_bytes(now, i) == record_bytes(old, i)) continue;
        ++rewritten;
        const std::string was = decode_player_record(record_bytes(old, i)).name;
        const std::string is = decode_player_record(record_bytes(now, i)).name;
        if (was != is) report("record " + std::to_string(i) + " of " + was + " now holds " + is);
    }
    if (rewritten > o.writers) report(std::to_string(rewritten) + " old records rewritten");
}

void check_champion_against(const ChampionRecord& now, const std::string& now_bytes,
                            const std::string& old_bytes, const std::string& old_roster,
                            const Options& o) {
    if (now_bytes == old_bytes) return;
    if (old_bytes.size() != kChampionRecordSize) return;  // no old one: any whole record is new
    const ChampionRecord old = decode_champion_record(old_bytes);
    if (now.record_score < old.record_score) report("all-time record went down");
    if (now.record_score == old.record_score &&
        (now.record_name != old.record_name || now.record_score_text != old.record_score_text))
        report("all-time record changed without a higher score");
    bool all_reset = true;
    int changed = 0;
    std::string lower;
    for (std::size_t d = 0; d < now.day_champions.size(); ++d) {
        const DayChampion& a = now.day_champions[d];
        const DayChampion& b = old.day_champions[d];
        if (a.name != "Nobody Yet" || a.score != 0 || a.score_text != "0") all_reset = false;
        if (a.name != b.name || a.score != b.score || a.score_text != b.score_text) {
            ++changed;
            if (a.score < b.score) lower += " " + std::to_string(d + 1);
        }
    }
    const bool last_month_same = now.last_month_name == old.last_month_name &&
                                 now.last_month_score == old.last_month_score &&
                                 now.last_month_score_text == old.last_month_score_text;
    if (last_month_same && changed <= o.writers) {  // a game's result
        if (!lower.empty()) report("day champion's score went down on day" + lower);
        return;
    }
    if (!o.may_close) {
        report("champion file changed beyond a game's result (" + std::to_string(changed) +
               " day champions, last month " + (last_month_same ? "kept" : "changed") + ")");
        return;
    }
    // Closed by the maintenance: the days reset, last month's winner named
    // from the old roster, the record kept.
    const Winner w = winner_of_roster(old_roster);
    if (!all_reset) report("champion file closed, yet not every day champion is reset");
    if (!has_winner(now, w))
        report("champion file closed with last month's winner " +
               winner_line(now.last_month_name, now.last_month_score, now.last_month_score_text) +
               ", the old roster gives " + winner_line(w.name, w.score, w.score_text));
    if (now.record_score != old.record_score) report("maintenance changed the all-time record");
}

void check_marker_against(const std::string& now, const std::string& old) {
    if (now == old) return;
    if (!old.empty() && now.empty()) report("month marker removed");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: toolshac_check DIR [--names NAME...] [--old OLD_DIR [--writers K] "
                     "[--may-close]] [--winner-of OLD_DIR] [--standings] [--games NAME=N...] "
                     "[--top-ten]\n");
        return 2;
    }
    const Options o = parse(argc, argv);

    std::string roster;
    if (!slurp(o.dir + "/Toolshac.Dat", roster)) report("roster missing");
    const std::set<std::string> names = check_roster(roster);
    for (const std::string& n : o.names)
        if (!names.count(n)) report("player " + n + " missing from the roster");

    std::string champion;
    ChampionRecord champions;
    const bool champion_whole =
        slurp(o.dir + "/Toolshac.Cmp", champion) && champion.size() == kChampionRecordSize;
    std::string old_champion;
    const bool had_champion = o.old_dir.empty() || slurp(o.old_dir + "/Toolshac.Cmp", old_champion);
    if (champion.empty()) {
        if (had_champion) report("champion file missing or empty");
    } else if (!champion_whole)
        report("champion file is " + std::to_string(champion.size()) + " bytes");
    else
        champions = decode_champion_record(champion);

    std::string marker;
    if (slurp(o.dir + "/Toolshac.log", marker)) check_marker(marker);

    if (!o.old_dir.empty()) {
        std::string old_roster, old_marker;
        slurp(o.old_dir + "/Toolshac.Dat", old_roster);
        slurp(o.old_dir + "/Toolshac.Cmp", old_champion);
        slurp(o.old_dir + "/Toolshac.log", old_marker);
        check_roster_against(roster, old_roster, o);
        if (champion_whole)
            check_champion_against(champions, champion, old_champion, old_roster, o);
        check_marker_against(marker, old_marker);
    } else if (champion_whole) {
        check_day_champions(champions, names);
    }

    if (!o.winner_of.empty() && champion_whole) {
        std::string old_roster;
        if (!slurp(o.winner_of + "/Toolshac.Dat", old_roster))
            report("no roster in " + o.winner_of);
        const Winner w = winner_of_roster(old_roster);
        if (!has_winner(champions, w))
            report("last month's winner is " +
                   winner_line(champions.last_month_name, champions.last_month_score,
                               champions.last_month_score_text) +
                   ", the roster of last month gives " +
                   winner_line(w.name, w.score, w.score_text));
    }
    if (o.standings && champion_whole) check_standings(champions, players_of(roster));
    check_games(players_of(roster), o.games);
    if (o.top_ten) print_top_ten(roster);
    std::printf("%zu players, %s\n", roster.size() / kPlayerRecordSize,
                problems == 0 ? "ok" : "bad");
    return problems == 0 ? 0 : 1;
}
