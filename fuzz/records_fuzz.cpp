// libFuzzer target for the data-file codecs: any bytes, as a roster record, a
// champion record or a month marker, must decode without reading outside the
// input, and what one decode gives must encode to a record of the exact size
// that decodes to the same values again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/records/records.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

bool same(const PlayerRecord& a, const PlayerRecord& b) {
    if (a.days_played != b.days_played || a.name != b.name || a.month_score != b.month_score ||
        a.hands_won != b.hands_won || a.free_hands_won != b.free_hands_won ||
        a.make_up_used != b.make_up_used || a.last_day != b.last_day)
        return false;
    for (std::size_t d = 0; d < a.days.size(); ++d) {
        const DayEntry& x = a.days[d];
        const DayEntry& y = b.days[d];
        if (x.started != y.started || x.score != y.score || x.hand_number != y.hand_number ||
            x.free_hands != y.free_hands)
            return false;
    }
    return true;
}

bool same(const ChampionRecord& a, const ChampionRecord& b) {
    for (std::size_t d = 0; d < a.day_champions.size(); ++d) {
        const DayChampion& x = a.day_champions[d];
        const DayChampion& y = b.day_champions[d];
        if (x.name != y.name || x.score != y.score || x.score_text != y.score_text) return false;
    }
    return a.last_month_name == b.last_month_name &&
           a.last_month_score_text == b.last_month_score_text &&
           a.last_month_score == b.last_month_score && a.record_name == b.record_name &&
           a.record_score_text == b.record_score_text && a.record_score == b.record_score;
}

void player(std::string_view bytes) {
    const PlayerRecord r = decode_player_record(bytes);
    check(r.name.size() <= kPlayerNameCapacity);
    const std::string again = encode_player_record(r);
    check(again.size() == kPlayerRecordSize);
    check(same(r, decode_player_record(again)));
    check(again == encode_player_record(decode_player_record(again)));
}

void champion(std::string_view bytes) {
    const ChampionRecord r = decode_champion_record(bytes);
    for (const DayChampion& d : r.day_champions) check(d.name.size() <= kChampionNameCapacity);
    const std::string again = encode_champion_record(r);
    check(again.size() == kChampionRecordSize);
    check(same(r, decode_champion_record(again)));
}

void marker(std::string_view bytes) {
    const MonthMarker m = decode_month_marker(bytes);
    check(m.month_name.size() <= kLongTextCapacity);
    const std::string again = encode_month_marker(m);
    check(again.size() == kMonthMarkerSize);
    const MonthMarker back = decode_month_marker(again);
    check(back.month_name == m.month_name && back.day == m.day && back.reserved == m.reserved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The input is read as each record in turn, as a whole (of any length:
    // the decoders must cope with short and long inputs) and cut to the
    // record's exact size, as the file readers pass it.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    player(bytes);
    champion(bytes);
    marker(bytes);
    player(bytes.substr(0, kPlayerRecordSize));
    champion(bytes.substr(0, kChampionRecordSize));
    marker(bytes.substr(0, kMonthMarkerSize));
    return 0;
}
