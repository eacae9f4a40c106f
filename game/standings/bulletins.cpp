// The bulletin files.  Both are built in memory as lines of code page 437 and
// written whole with CR LF line ends, each by a rewrite that another node or
// the BBS never sees half done.  The plain file is written first; a plain
// file that cannot be created is skipped without a word, an ANSI file that
// cannot be created brings the error box.
// Game code: everything goes through the door_* operations.
#include "game/standings/bulletins.h"

#include <string>

#include "door/terminal/terminal.h"
#include "game/flow/dates.h"
#include "game/flow/screens.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"
#include "game/records/roster.h"
#include "game/screen/screen.h"
#include "game/standings/month_titles.h"
#include "game/standings/ranking.h"
#include "game/standings/score_columns.h"
#include "game/standings/standings_text.h"
#include "platform/core/cp437.h"
#include "platform/core/system_log.h"
#include "platform/pc/files.h"

namespace {

using namespace colour;

constexpr int kListedPlayers = 10;
constexpr std::size_t kMaxLine = 255;
constexpr const char* kEsc = "\x1b";

std::string spaces(int n) {
    return std::string(n > 0 ? static_cast<std::size_t>(n) : 0, ' ');
}

std::string esc(std::string_view sequence) {
    return kEsc + std::string(sequence);
}

bool switched_on(const std::string& path) {
    return !path.empty() && path != "NONE" && path != "none";
}

void warn_if_unwritable(const char* which, int line, const std::string& path) {
    if (!switched_on(path)) return;
    const std::string problem = folder_write_problem(path);
    if (problem.empty()) return;
    system_log_warning(std::string("the ") + which + " bulletin " + path + " (line " +
                       std::to_string(line) +
                       " of the configuration) cannot be written: " + problem);
}

// The spaces that start the title in the Score Card's title column.
std::string title_indent() {
    return spaces(score_card_title_column(game_run.month_number) - 1);
}

// The player row is a run of text that reaches the Score Card's columns
// with spaces, for a name of up to 21 characters, a last day with its
// suffix and one-digit counts.  It parts from the screen where the screen
// places a field at its column whatever came before: two-digit hands won
// and free hands end where the screen's one digit stands, one column left
// of the screen's, and a longer count or a last day without a suffix moves
// the rest of the row.

// A count right-aligned in a field as wide as the step between two count
// columns (7) while it has one or two digits.
constexpr int kCountField = kScoreColumns.hands - kScoreColumns.days;

std::string count_field(int64_t count) {
    return spaces(kCountField - (count <= 9 ? 1 : 2)) + std::to_string(count);
}

// ---- player rows ----

// The pieces of one player row, left to right; the ANSI row puts a colour
// before the place, the name, the counts and today's score.
struct RowPieces {
    std::string lead;          // three spaces, two for place 10 and beyond
    std::string place;         // the place and "."
    std::string name_part;     // two spaces, the name padded to 21, a space for a one-digit day
    std::string counts;        // the last day played with its suffix, days, hands won, free hands
    std::string today_spaces;  // the spaces that end today's score in its column
    std::string today_text;    // today's score text
    std::string month_part;    // the monthly total, ending in its column
};

RowPieces row_pieces(int place, const PlayerRecord& p) {
    const ScoreColumns& c = kScoreColumns;
    RowPieces r;
    const int place_column = place >= 10 ? c.place_wide : c.place;
    r.lead = spaces(place_column - 1);
    r.place = std::to_string(place) + ".";
    const int after_place = place_column + static_cast<int>(r.place.size());
    std::string name = shown_text(p.name);
    const int name_length = static_cast<int>(name.size());
    if (name_length < c.name_width) name += spaces(c.name_width - name_length);
    const int last_day_column = p.last_day <= 9 ? c.last_day : c.last_day_wide;
    r.name_part =
        spaces(c.name - after_place) + name + spaces(last_day_column - (c.name + c.name_width));
    std::string last = std::to_string(p.last_day);
    if (p.last_day >= 1 && p.last_day <= 31) last += ordinal_suffix(p.last_day);
    r.counts = last + count_field(p.days_played) + count_field(p.hands_won) +
               count_field(p.free_hands_won);
    // After the free hands' one digit, the spaces bring today's score to
    // end in its column and the month's total in its own.
    r.today_text = score_text(day_entry(p, game_run.today).score);
    r.today_spaces = spaces(c.today_end - c.free_hands - static_cast<int>(r.today_text.size()));
    const std::string month_text = score_text(p.month_score);
    r.month_part =
        spaces(c.month_end - c.today_end - static_cast<int>(month_text.size())) + month_text;
    return r;
}

std::string plain_row(const RowPieces& r) {
    return r.lead + r.place + r.name_part + r.counts + r.today_spaces + r.today_text + r.month_part;
}

std::string ansi_row(const RowPieces& r) {
    return r.lead + esc("[1;37;40m") + r.place + esc("[1;33;40m") + r.name_part + esc("[1;37;40m") +
           r.counts + r.today_spaces + esc("[1;33;40m") + r.today_text + r.month_part;
}

// ---- champion lines ----

std::string champion_indent(int base, const std::string& name, const std::string& score_text) {
    const int length = static_cast<int>(name.size() + score_text.size());
    return spaces(40 - (base + length) / 2);
}

std::string last_month_indent(const ChampionRecord& c) {
    return champion_indent(37, c.last_month_name, c.last_month_score_text);
}

std::string record_indent(const ChampionRecord& c) {
    return champion_indent(31, c.record_name, c.record_score_text);
}

// ---- the two files ----

const std::string kHeading1 = kScoreColumns.heading1;
const std::string kHeading2 = kScoreColumns.heading2;

std::vector<std::string> plain_lines(const std::vector<RowPieces>& rows, const ChampionRecord& c) {
    std::vector<std::string> lines;
    lines.push_back(title_indent() + "* " + game_run.month_name + " Score Card *");
    lines.push_back(repeat("▀"_cp, 79));
    lines.push_back(kHeading1);
    lines.push_back(kHeading2);
    lines.push_back("  " + repeat("─"_cp, 76));
    for (int i = 0; i < kListedPlayers; ++i)
        lines.push_back(i < static_cast<int>(rows.size()) ? plain_row(rows[i]) : std::string());
    lines.push_back(" " + repeat("═"_cp, 78));
    lines.push_back(last_month_indent(c) + "Last Month's High Score Was " + c.last_month_name +
                    " With " + c.last_month_score_text);
    lines.push_back("    " + repeat("─"_cp, 71));
    lines.push_back(record_indent(c) + "Record High Score Is " + c.record_name + " With " +
                    c.record_score_text);
    lines.push_back(" " + repeat("═"_cp, 78));
    lines.push_back(repeat("▄"_cp, 80));
    return lines;
}

std::vector<std::string> ansi_lines(const std::vector<RowPieces>& rows, const ChampionRecord& c) {
    const std::string white = esc("[1;37;40m");
    const std::string grey = esc("[0;37;40m");
    const std::string red = esc("[0;31;40m");
    std::vector<std::string> lines;
    lines.push_back(esc("[40m") + esc("[2J") + esc("[1;1H") + white + title_indent() + esc("[31m") +
                    "* " + esc("[1;33;40m") + game_run.month_name + white + " Score Card" +
                    esc("[31m") + " *");
    lines.push_back(grey + spaces(22));
    lines.push_back(esc("[2;1H") + red + repeat("▀"_cp, 80));
    lines.push_back(esc("[3;1H") + white + kHeading1);
    lines.push_back(esc("[4;1H") + white + kHeading2);
    lines.push_back(esc("[5;3H") + white + red + repeat("─"_cp, 76));
    for (const RowPieces& r : rows) lines.push_back(ansi_row(r));
    lines.push_back(esc("[16;2H") + grey + red + repeat("═"_cp, 78) + " ");
    lines.push_back(esc("[17;1H") + esc("[0;1m") + last_month_indent(c) +
                    "Last Month's High Score Was " + esc("[31m") + c.last_month_name +
                    esc("[0;1m With ") + esc("[33m") + c.last_month_score_text);
    lines.push_back(esc("[18;5H") + grey + red + repeat("─"_cp, 71));
    lines.push_back(esc("[19;1H") + esc("[0;1m") + record_indent(c) + "Record High Score Is " +
                    esc("[31m") + c.record_name + esc("[0;1m With ") + esc("[33m") +
                    c.record_score_text);
    lines.push_back(esc("[20;2H") + grey + red + repeat("═"_cp, 78));
    lines.push_back(esc("[21;1H") + red + repeat("▄"_cp, 80));
    return lines;
}

// The file's bytes: every line cut at 255 characters and ended by CR LF.
std::string file_bytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes.append(line, 0, kMaxLine);
        bytes += "\r\n";
    }
    return bytes;
}

// Writes one bulletin; false when the file cannot be created (a path of a
// single space never can, as on the PC).
bool write_bulletin(const std::string& path, const std::vector<std::string>& lines) {
    if (path == " ") return false;
    // A folder the door may not add files to, holding a bulletin it may
    // write, still gets the bulletin: written over in place.
    return try_replace_file(path, file_bytes(lines), nullptr, ReplaceFallback::in_place);
}

void show_bulletin_error() {
    draw_message_box(true);
    door_goto(23, 12);
    door_print("   ");
    put("   ERROR", light_red);
    put(" Writing Bulletins!   ", white);
    door_print("  ");
    door_goto(23, 14);
    door_print("   ");
    put(" Please Notify Sysop That The ", yellow);
    door_print("  ");
    door_goto(23, 15);
    door_print("   ");
    put("  Bulletin Path Is Invalid..  ", yellow);
    door_print("  ");
    door_read_key();
}

}  // namespace

BulletinLines build_bulletins() {
    DosFile roster = open_read(kRosterFileName);
    const RankingTable table = rank_roster_by_month(roster);
    std::vector<RowPieces> rows;
    for (std::size_t i = 0; i < table.size() && rows.size() < kListedPlayers; ++i) {
        PlayerRecord player;
        if (!read_ranked_player(roster, table[i].position, player)) continue;
        rows.push_back(row_pieces(static_cast<int>(rows.size()) + 1, player));
    }
    file_close(roster);
    const ChampionRecord champions = with_shown_texts(read_champion_record());
    return {plain_lines(rows, champions), ansi_lines(rows, champions)};
}

void warn_about_bulletin_folders() {
    warn_if_unwritable("ANSI", 3, game_run.settings.ansi_bulletin);
    warn_if_unwritable("plain", 4, game_run.settings.ascii_bulletin);
}

namespace {

// An old bulletin held under its fcntl lock; the lock goes before the file.
struct HeldBulletin {
    DosFile file;
    FileLock lock;
};

// Nodes write the bulletins one at a time: each holds the old bulletin's
// lock while it reads the standings and puts the new one in place, so the
// node that writes last wrote from the latest standings, and a bulletin
// written over in place never mixes two nodes' bytes.  A bulletin not there
// yet has nothing to lock (the first goes into place by one rename), and one
// this node may not write is left to the write's own error.
void hold_bulletin(const std::string& path, HeldBulletin& held) {
    if (path == " " || !file_exists(path) || !try_open_read_write(path, held.file)) return;
    held.lock = lock_current_file(held.file, LockKind::exclusive, data_lock_wait_ms());
}

}  // namespace

void write_bulletins() {
    const bool plain_on = switched_on(game_run.settings.ascii_bulletin);
    const bool ansi_on = switched_on(game_run.settings.ansi_bulletin);
    if (!plain_on && !ansi_on) return;
    HeldBulletin plain_held, ansi_held;
    if (plain_on) hold_bulletin(game_run.settings.ascii_bulletin, plain_held);
    if (ansi_on) hold_bulletin(game_run.settings.ansi_bulletin, ansi_held);
    const BulletinLines lines = build_bulletins();
    if (plain_on) write_bulletin(game_run.settings.ascii_bulletin, lines.plain);
    if (ansi_on && !write_bulletin(game_run.settings.ansi_bulletin, lines.ansi))
        show_bulletin_error();
}
