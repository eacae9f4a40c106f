// libFuzzer target for the caller's key stream into the play loop: a deal
// (from the clock, or laid out from the input) and then every byte of the
// input as a key through the real key dispatch of the loop, with its
// prompts, screens, quit, make-up days and game over.  After every key the
// hand keeps its rules (the 52 codes split between the stock, the hands and
// the cards played; held = top_index + 1; the window) and the scores only
// grow; a visit ends only at a game over or when the keys run out.
//
// Input: byte 0 chooses colour (bit 0), a caller's name line from the next
// bytes up to a 0 byte or 40 bytes (bit 2), formed into the player's name by
// the drop-file readers' own frame, so that names carrying control bytes
// reach the files, and a deal laid out from the next 51 bytes (bit 1); the
// rest are the caller's keys (the first 4096 bytes count).  After a game over
// the roster, the champion file and both bulletins hold no control byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "game/records/records.h"
#include "tests/support/key_stream_rig.h"

namespace {

// Empty roster and a new champion file, again after a visit recorded a game;
// in a folder of their own (in memory where possible), removed at the end.
void fresh_data_files() {
    static bool made = false;
    static std::string dir;
    if (dir.empty()) {
        dir = key_stream::enter_data_dir();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
    }
    std::error_code ec;
    if (made && std::filesystem::file_size(kRosterFileName, ec) == 0 && !ec) return;
    fuzz::write_file(kChampionFileName, encode_champion_record(initial_champion_record()));
    fuzz::write_file(kRosterFileName, "");
    made = true;
}

}  // namespace

// Longer inputs add little but time: a visit's worth of keys.
constexpr std::size_t kMostKeys = 4096;
// A drop file's name line: two names of at most 30 characters, cut to 20.
constexpr std::size_t kMostNameBytes = 40;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    size = std::min(size, kMostKeys);
    fuzz::set_up_once();
    fresh_data_files();
    key_stream::set_up_door();
    std::size_t at = 1;
    std::string name = "FUZZ CALLER";
    if (data[0] & 4) {
        std::size_t end = at;
        while (end < size && end - at < kMostNameBytes && data[end] != 0) ++end;
        name = key_stream::caller_name_through_the_edge(
            std::string_view(reinterpret_cast<const char*>(data + at), end - at));
        at = std::min(size, end + 1);
    }
    const bool visit_started = fuzz::run_to_end([&] {
        key_stream::start_visit(name, data[0] & 1);
        if (data[0] & 2) {
            key_stream::deal_from_bytes(game_state, data + at, size - at);
            at += std::min<std::size_t>(size - at, kDeckSize - 1);
            paint_window(game_state.main_hand, kMainHandTopRow);
        }
    });
    if (!visit_started) std::abort();  // a new caller always gets a hand
    key_stream::type_keys(data + at, size - at);
    long passes = 0;
    const int code =
        key_stream::play_passes(passes, 1'000'000, [](const std::string& fault, long pass) {
            std::fprintf(stderr, "rule broken after key pass %ld: %s\n", pass, fault.c_str());
            std::abort();
        });
    if (code != 0 && code != key_stream::kKeysUsedUp) std::abort();
    if (code == 0) {
        const std::string dirty = key_stream::check_stored_texts();
        if (!dirty.empty()) {
            std::fprintf(stderr, "after the game of %s: %s\n", name.c_str(), dirty.c_str());
            std::abort();
        }
    }
    set_idle_hook(fuzz::end_when_no_keys);
    return 0;
}
