// plain_standings: the yardstick of the standings benchmark, a plain program
// written for it and sharing no code with the door.  For the Score Card and
// the Daily Scores it reads the roster once in 256 KiB blocks, keeping what a
// row shows of each player, stable-sorts the players' numbers by the score
// (highest first), formats each row with the door's cursor moves and colour
// sequences, 11 rows a page (15 for the Daily Scores) with the More prompt
// between pages, and writes in 64 KiB blocks and before each key it reads:
// one key per More prompt and one at the end.  Its bulletins rank with the
// door's diminishing gap sort.  It also writes the benchmark's rosters.
//
//   plain_standings make-roster FILE PLAYERS DAY
//   plain_standings card FILE DAY          the score card
//   plain_standings daily FILE DAY         the daily scores of DAY
//   plain_standings bulletins FILE DAY PLAIN ANSI
//   plain_standings month-end FILE       the month end in the current folder
//
// Roster records are 318 bytes: days played (int16) at 0, 31 day entries of
// 9 bytes from 2 (started, score int32, hand number, free hands), the name
// (length byte + 20) at 281, month total at 302, hands won 306, free hands
// 310, make-up days 314, last day 316; little-endian.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t kRecord = 318;

[[noreturn]] void fail(const char* what) {
    std::perror(what);
    std::exit(1);
}

// ---- records ----

int32_t i32(const char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    return static_cast<int32_t>(v);
}

int16_t i16(const char* p) {
    return static_cast<int16_t>(static_cast<uint8_t>(p[0]) | (static_cast<uint8_t>(p[1]) << 8));
}

void put32(char* p, int32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

void put16(char* p, int16_t value) {
    p[0] = static_cast<char>(value & 0xFF);
    p[1] = static_cast<char>((static_cast<uint16_t>(value) >> 8) & 0xFF);
}

struct Row {
    std::string name;
    int16_t days_played, last_day;
    int32_t month, hands, free_hands;
    bool started;
    int32_t day_score;
};

Row row_of(const char* r, int day) {
    Row row;
    const int length = static_cast<uint8_t>(r[281]) > 20 ? 20 : static_cast<uint8_t>(r[281]);
    row.name.assign(r + 282, static_cast<std::size_t>(length));
    row.days_played = i16(r);
    row.last_day = i16(r + 316);
    row.month = i32(r + 302);
    row.hands = i32(r + 306);
    row.free_hands = i32(r + 310);
    const char* entry = r + 2 + 9 * (day - 1);
    row.started = entry[0] != 0;
    row.day_score = i32(entry + 1);
    return row;
}

// ---- ranking: the gap sort, highest first, equal scores never exchanged ----

struct Entry {
    int32_t position, score;
};

// The roster read in 256 KiB blocks, keeping each record's score: 8 bytes
// a player.
std::vector<Entry> ranked(int fd, int day, bool by_day) {
    std::vector<Entry> t;
    std::vector<char> block(824 * kRecord);
    const std::size_t key = by_day ? 2 + 9 * static_cast<std::size_t>(day - 1) + 1 : 302;
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), at);
        if (n < 0) fail("pread");
        const std::size_t records = static_cast<std::size_t>(n) / kRecord;
        for (std::size_t i = 0; i < records; ++i)
            t.push_back({static_cast<int32_t>(t.size()), i32(block.data() + i * kRecord + key)});
        if (records == 0 || records * kRecord != block.size()) break;
        at += static_cast<off_t>(block.size());
    }
    const int32_t last = static_cast<int32_t>(t.size()) - 1;
    for (int32_t gap = last; gap > 0; gap /= 2)
        for (int32_t i = gap; i <= last; ++i)
            for (int32_t j = i - gap; j >= 0 && t[j].score < t[j + gap].score; j -= gap)
                std::swap(t[j], t[j + gap]);
    return t;
}

// A listed record, read again when it is shown.
Row read_row(int fd, int32_t position, int day) {
    char r[kRecord];
    if (::pread(fd, r, sizeof r, static_cast<off_t>(position) * static_cast<off_t>(kRecord)) !=
        static_cast<ssize_t>(sizeof r))
        fail("pread");
    return row_of(r, day);
}

// ---- text ----

std::string commas(int32_t v) {
    std::string digits = std::to_string(v < 0 ? -static_cast<int64_t>(v) : v);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return v < 0 ? "-" + out : out;
}

const char* suffix(int d) {
    if (d == 1 || d == 21 || d == 31) return "st";
    if (d == 2 || d == 22) return "nd";
    if (d == 3 || d == 23) return "rd";
    return "th";
}

// A caller's screen in ANSI, as the door writes it: cursor moves as
// ESC [ row ; column f, colours only on change with the door's bold/blink
// prefixes, and the bytes written in 64 KiB blocks (and before each key).
struct Screen {
    std::string out;
    int colour = 7;
    Screen() { out.reserve(kBlock + 256); }
    static constexpr std::size_t kBlock = 65536;
    void at(int x, int y) {
        char b[16];
        char* p = b;
        *p++ = '\x1b';
        *p++ = '[';
        p = digits(p, y);
        *p++ = ';';
        p = digits(p, x);
        *p++ = 'f';
        out.append(b, static_cast<std::size_t>(p - b));
    }
    static char* digits(char* p, int v) {
        if (v >= 10) p = digits(p, v / 10);
        *p++ = static_cast<char>('0' + v % 10);
        return p;
    }
    void fore(int c) {
        if (c == colour) return;
        static const int ansi[8] = {30, 34, 32, 36, 31, 35, 33, 37};
        static const char* prefix[4][4] = {{"", "0;", "0;", "0;"},
                                           {"1;", "", "0;1;", "0;1;"},
                                           {"5;", "0;5;", "", "0;5;"},
                                           {"1;5;", "5;", "1;", ""}};
        out += "\x1b[";
        if (c == 7)
            out += '0';
        else
            out += std::string(prefix[c / 8][colour / 8]) + std::to_string(ansi[c & 7]);
        out += 'm';
        colour = c;
        if (out.size() >= kBlock) flush();
    }
    void text(int x, int y, int c, std::string_view s) {
        fore(c);
        at(x, y);
        out += s;
    }
    void clear_eol(int x, int y) {
        at(x, y);
        out += "\x1b[K";
    }
    void flush() {
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::write(1, out.data() + done, out.size() - done);
            if (n <= 0) fail("write");
            done += static_cast<std::size_t>(n);
        }
        out.clear();
    }
};

char read_key() {
    char c = 0;
    if (::read(0, &c, 1) != 1) std::exit(0);
    return c;
}

// The More prompt; true to go on.
bool more(Screen& s) {
    s.text(35, 23, 14, "More ");
    s.text(40, 23, 7, "[");
    s.text(41, 23, 15, "Y/N");
    s.text(44, 23, 7, "]");
    s.text(45, 23, 15, " ?");
    s.flush();
    for (;;) {
        const char k = read_key();
        if (k == 'y' || k == 'Y' || k == '\r') return true;
        if (k == 'n' || k == 'N') return false;
    }
}

void press_any_key(Screen& s) {
    s.text(32, 23, 15, "* ");
    s.text(34, 23, 14, "Press Any Key ");
    s.text(48, 23, 15, "*");
    s.flush();
    read_key();
}

// What a listed row shows of a player, kept from the one read of the roster.
struct Listed {
    char name[20];
    uint8_t name_length;
    bool started;
    int16_t days_played, last_day;
    int32_t month, hands, free_hands, day_score;
};

// The roster read once in 256 KiB blocks; the rows' order: by the score
// (the month total, or the day's score), highest first, ties in roster order.
std::vector<Listed> read_listed(int fd, int day, bool by_day, std::vector<int32_t>& order) {
    std::vector<Listed> rows;
    struct stat st {};
    if (::fstat(fd, &st) == 0) rows.reserve(static_cast<std::size_t>(st.st_size) / kRecord);
    std::vector<char> block(824 * kRecord);
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), at);
        if (n < 0) fail("pread");
        const std::size_t records = static_cast<std::size_t>(n) / kRecord;
        for (std::size_t i = 0; i < records; ++i) {
            const char* r = block.data() + i * kRecord;
            Listed l;
            l.name_length = static_cast<uint8_t>(r[281]) > 20 ? 20 : static_cast<uint8_t>(r[281]);
            std::memcpy(l.name, r + 282, 20);
            l.days_played = i16(r);
            l.last_day = i16(r + 316);
            l.month = i32(r + 302);
            l.hands = i32(r + 306);
            l.free_hands = i32(r + 310);
            const char* entry = r + 2 + 9 * (day - 1);
            l.started = entry[0] != 0;
            l.day_score = i32(entry + 1);
            rows.push_back(l);
        }
        if (records == 0 || records * kRecord != block.size()) break;
        at += static_cast<off_t>(block.size());
    }
    // The sort moves (score, number) pairs, 8 bytes each.
    std::vector<std::pair<int32_t, int32_t>> keyed(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        keyed[i] = {by_day ? rows[i].day_score : rows[i].month, static_cast<int32_t>(i)};
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    order.resize(keyed.size());
    for (std::size_t i = 0; i < keyed.size(); ++i) order[i] = keyed[i].second;
    return rows;
}

std::string_view name_of(const Listed& l) {
    return std::string_view(l.name, l.name_length);
}

void score_card(int roster, int day) {
    Screen s;
    s.out += "\x1b[2J";
    s.text(29, 1, 12, "* ");
    s.text(31, 1, 15, "Score Card *");
    std::vector<int32_t> order;
    const std::vector<Listed> rows = read_listed(roster, day, false, order);
    int row = 6;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && i % 11 == 0) {
            if (!more(s)) return;
            s.clear_eol(35, 23);
            for (int y = 6; y <= 16; ++y) s.clear_eol(3, y);
            row = 6;
        }
        const Listed& r = rows[static_cast<std::size_t>(order[i])];
        const int place = static_cast<int>(i + 1);
        s.text(place > 9 ? 3 : 4, row, 15, std::to_string(place) + ".");
        s.text(8, row, 14, name_of(r));
        std::string last = std::to_string(r.last_day);
        if (r.last_day >= 1 && r.last_day <= 31) last += suffix(r.last_day);
        s.text(r.last_day > 9 ? 29 : 30, row, 15, last);
        s.text(r.days_played > 9 ? 38 : 39, row, 15, std::to_string(r.days_played));
        s.text(46, row, 15, std::to_string(r.hands));
        s.text(53, row, 15, std::to_string(r.free_hands));
        if (r.day_score < 1000000) {
            const std::string today = commas(r.day_score);
            s.text(66 - static_cast<int>(today.size()), row, 14, today);
        }
        if (r.month < 100000000) {
            const std::string month = commas(r.month);
            s.text(79 - static_cast<int>(month.size()), row, 14, month);
        }
        ++row;
    }
    press_any_key(s);
}

void daily_scores(int roster, int day) {
    Screen s;
    s.out += "\x1b[2J";
    s.text(27, 1, 12, "* ");
    s.text(29, 1, 15, "Daily Scores *");
    std::vector<int32_t> order;
    const std::vector<Listed> rows = read_listed(roster, day, true, order);
    int row = 6;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && i % 15 == 0) {
            if (!more(s)) return;
            for (int y = 6; y <= 20; ++y) s.clear_eol(20, y);
            row = 6;
        }
        const Listed& r = rows[static_cast<std::size_t>(order[i])];
        s.text(20, row, 15, name_of(r));
        if (!r.started) {
            s.text(49, row, 12, "Not Played");
        } else {
            const std::string text = commas(r.day_score);
            s.text(59 - static_cast<int>(text.size()), row, 12, text + "\r\n");
        }
        ++row;
    }
    press_any_key(s);
}

// Written to a temporary file, flushed to disk and renamed over the old one.
void replace(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail(temp.c_str());
    if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        fail("write");
    if (::fsync(fd) != 0 || ::close(fd) != 0) fail("fsync");
    if (::rename(temp.c_str(), path.c_str()) != 0) fail("rename");
}

std::string pad(int n) {
    return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
}

void bulletins(int roster, int day, const char* plain_path, const char* ansi_path) {
    const std::vector<Entry> t = ranked(roster, day, false);
    std::string plain = pad(28) + "* Score Card *\r\n", ansi = "\x1b[40m\x1b[2J\x1b[1;1H" + plain;
    for (int line = 0; line < 4; ++line) {
        plain += std::string(78, '\xC4') + "\r\n";
        ansi += "\x1b[" + std::to_string(line + 2) + ";1H\x1b[0;31;40m" + std::string(78, '\xC4') +
                "\r\n";
    }
    for (std::size_t i = 0; i < 10; ++i) {
        if (i >= t.size()) {
            plain += "\r\n";
            continue;
        }
        const Row r = read_row(roster, t[i].position, day);
        const int place = static_cast<int>(i + 1);
        std::string name = r.name + pad(21 - static_cast<int>(r.name.size()));
        std::string last = std::to_string(r.last_day);
        if (r.last_day >= 1 && r.last_day <= 31) last += suffix(r.last_day);
        auto count = [](int64_t v) { return pad(v <= 9 ? 6 : 5) + std::to_string(v); };
        const std::string today = commas(r.day_score), month = commas(r.month);
        const std::string lead = place >= 10 ? "  " : "   ";
        const std::string counts =
            last + count(r.days_played) + count(r.hands) + count(r.free_hands);
        const std::string name_part = "  " + name + (r.last_day <= 9 ? " " : "");
        plain += lead + std::to_string(place) + "." + name_part + counts +
                 pad(12 - static_cast<int>(today.size())) + today +
                 pad(13 - static_cast<int>(month.size())) + month + "\r\n";
        ansi += lead + "\x1b[1;37;40m" + std::to_string(place) + "." + "\x1b[1;33;40m" + name_part +
                "\x1b[1;37;40m" + counts + pad(12 - static_cast<int>(today.size())) +
                "\x1b[1;33;40m" + today + pad(13 - static_cast<int>(month.size())) + month + "\r\n";
    }
    for (int line = 0; line < 6; ++line) {
        plain += std::string(78, '\xCD') + "\r\n";
        ansi += "\x1b[" + std::to_string(line + 16) + ";1H\x1b[0;31;40m" + std::string(78, '\xCD') +
                "\r\n";
    }
    replace(plain_path, plain);
    replace(ansi_path, ansi);
    const std::string done = "Returning To BBS\r\n";
    if (::write(1, done.data(), done.size()) < 0) fail("write");
    read_key();
}

// The month end: the roster read once in 256 KiB blocks for the highest
// total and whether two records hold it; then the lock file, the champion
// file (last month's winner, 31 empty days, the record kept), the roster
// emptied and the month marker, each written whole.  Champion file: 31 days
// of 282 bytes (name text[21], score, score text[255]), then last month's
// name text[255], score text text[255] and score, and the record's the same
// way; month marker: month name text[255], day, reserved.
void month_end(const char* roster_path) {
    const int lock = ::open("Toolshac", O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (lock < 0 || ::close(lock) != 0) fail("lock");
    const int fd = ::open(roster_path, O_RDONLY);
    if (fd < 0) fail(roster_path);
    std::vector<char> block(824 * kRecord);
    long count = 0, top_at = 0;
    int32_t top = 0;
    bool tied = false;
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), at);
        if (n < 0) fail("pread");
        const std::size_t records = static_cast<std::size_t>(n) / kRecord;
        for (std::size_t i = 0; i < records; ++i, ++count) {
            const int32_t score = i32(block.data() + i * kRecord + 302);
            if (count == 0 || score > top) {
                top = score;
                top_at = count;
                tied = false;
            } else if (score == top) {
                tied = true;
            }
        }
        if (records == 0 || records * kRecord != block.size()) break;
        at += static_cast<off_t>(block.size());
    }
    std::string winner = "Nobody";
    if (count > 0) {
        const Row r = read_row(fd, static_cast<int32_t>(top_at), 1);
        winner = tied ? "Player's Tied" : r.name;
    }
    ::close(fd);
    std::string champions;
    if (const int c = ::open("Toolshac.Cmp", O_RDONLY); c >= 0) {
        champions.resize(9774);
        if (::read(c, champions.data(), champions.size()) != 9774) fail("Toolshac.Cmp");
        ::close(c);
    } else {
        champions.assign(9774, '\0');
    }
    auto text = [&](std::size_t at, std::size_t capacity, const std::string& t) {
        const std::size_t n = std::min(t.size(), capacity);
        champions[at] = static_cast<char>(n);
        std::memset(&champions[at + 1], 0, capacity);
        std::memcpy(&champions[at + 1], t.data(), n);
    };
    for (int d = 0; d < 31; ++d) {
        text(282 * d, 21, "Nobody Yet");
        put32(&champions[282 * d + 22], 0);
        text(282 * d + 26, 255, "0");
    }
    text(8742, 255, winner);
    text(8998, 255, count > 0 ? commas(top) : "0");
    put32(&champions[9254], top);
    replace("Toolshac.Cmp", champions);
    replace(roster_path, "");
    std::string marker(260, '\0');
    marker[0] = 8;
    std::memcpy(&marker[1], "December", 8);
    put16(&marker[256], 1);
    replace("Toolshac.log", marker);
    if (::unlink("Toolshac") != 0) fail("unlink");
}

// Players with many tied totals; a tenth did not play DAY.
void make_roster(const char* path, long players, int day) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail(path);
    uint32_t seed = 12345;
    std::string chunk;
    char r[kRecord];
    for (long i = 0; i < players; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::memset(r, 0, sizeof r);
        for (int d = 0; d < 31; ++d) put16(r + 2 + 9 * d + 5, 1);
        const std::string name = "PLAYER " + std::to_string(i);
        r[281] = static_cast<char>(name.size());
        std::memcpy(r + 282, name.data(), name.size());
        const bool played = (seed >> 4) % 10 != 0;
        char* entry = r + 2 + 9 * (day - 1);
        entry[0] = played ? 1 : 0;
        put32(entry + 1, played ? static_cast<int32_t>((seed >> 12) % 400) * 100 : 0);
        put16(entry + 5, played ? 2 : 1);
        put16(r, static_cast<int16_t>(1 + (seed >> 3) % 15));
        put32(r + 302, static_cast<int32_t>((seed >> 8) % 5000) * 100);
        put32(r + 306, static_cast<int32_t>((seed >> 20) % 12));
        put32(r + 310, static_cast<int32_t>((seed >> 24) % 3));
        put16(r + 316, static_cast<int16_t>(day));
        chunk.append(r, sizeof r);
        if (chunk.size() > (1u << 20) || i + 1 == players) {
            if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size()))
                fail("write");
            chunk.clear();
        }
    }
    if (::close(fd) != 0) fail("close");
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "month-end" && argc == 3) {
        month_end(argv[2]);
        return 0;
    }
    if (mode == "make-roster" && argc == 5) {
        make_roster(argv[2], std::atol(argv[3]), std::atoi(argv[4]));
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: plain_standings make-roster FILE PLAYERS DAY | card FILE DAY | "
                     "daily FILE DAY | bulletins FILE DAY PLAIN ANSI\n");
        return 2;
    }
    const int day = std::atoi(argv[3]);
    if (day < 1 || day > 31) return 2;
    read_key();  // the key that opens the screen (or ends the game)
    const int roster = ::open(argv[2], O_RDONLY);
    if (roster < 0) fail(argv[2]);
    if (mode == "card")
        score_card(roster, day);
    else if (mode == "daily")
        daily_scores(roster, day);
    else if (mode == "bulletins" && argc == 6)
        bulletins(roster, day, argv[4], argv[5]);
    else
        return 2;
    return 0;
}
