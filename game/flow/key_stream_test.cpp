// A million random caller keys through the real key dispatch of the play
// loop (moves, prompts, redraws, score card, quit, make-up days and game
// over), visit after visit, with the rules of the hand and the scores
// checked after every key.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "tests/support/key_stream_rig.h"

namespace {

// The plain build runs the million in a few seconds; the sanitizer build
// (unoptimised, every access checked) is some twenty times slower and runs a
// tenth of them.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kKeyCount = 100'000;
#else
constexpr std::size_t kKeyCount = 1'000'000;
#endif

// Keys as a caller presses them: mostly moves, now and then a screen, a
// prompt's answer or a stray byte.
struct WeightedKey {
    char key;  // 0: any byte
    int weight;
};

constexpr WeightedKey kKeys[] = {
    {'\r', 300}, {'2', 180}, {'4', 180}, {' ', 80}, {'5', 60}, {'C', 30}, {'A', 10}, {'R', 10},
    {'S', 3},    {'H', 3},   {'Q', 3},   {'Y', 8},  {'N', 8},  {'q', 1},  {'a', 2},  {0, 20},
};

std::string random_keys(std::size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    int total = 0;
    for (const WeightedKey& k : kKeys) total += k.weight;
    std::uniform_int_distribution<int> pick(0, total - 1);
    std::uniform_int_distribution<int> any_byte(1, 255);
    std::string keys;
    keys.reserve(count);
    while (keys.size() < count) {
        int p = pick(rng);
        for (const WeightedKey& k : kKeys) {
            if (p < k.weight) {
                keys += k.key ? k.key : static_cast<char>(any_byte(rng));
                break;
            }
            p -= k.weight;
        }
    }
    return keys;
}

// Given a million random keys (a tenth under the sanitizers), we expect after every key the 52
// codes split between the stock, the hands and the cards played, every row's held equal to
// top_index + 1 with its window, and scores that only grow; visits end only at a game over or when
// the keys run out.  Every third visit is of a caller whose drop-file name
// line carries control sequences; after each game over the files and the
// bulletins hold no control byte.
TEST(KeyStream, RandomCallerKeysKeepTheRulesAfterEveryKey) {
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    const std::string dir = key_stream::enter_data_dir();
    const std::string keys = random_keys(kKeyCount, 20261215);

    key_stream::set_up_door();
    key_stream::type_keys(reinterpret_cast<const uint8_t*>(keys.data()), keys.size());
    long passes = 0;
    int visits = 0, games_over = 0;
    int16_t most_played = 0;
    std::string fault;
    while (!keyboard_script_empty() && fault.empty()) {
        key_stream::set_up_door(false);
        ++visits;
        const std::string number = std::to_string(visits);
        const std::string name =
            visits % 3 == 0 ? key_stream::caller_name_through_the_edge(
                                  "Keys\x1b]0;" + number + "\x07 \x1b[2J\x7f" + number + "\x1bZ")
                            : "KEYS " + number;
        key_stream::start_visit(name, visits % 2 == 0);
        const int code =
            key_stream::play_passes(passes, 2'000'000, [&](const std::string& f, long at) {
                fault =
                    f + " after pass " + std::to_string(at) + " of visit " + std::to_string(visits);
            });
        most_played = std::max(most_played, game_state.cards_played);
        if (code == 0) {
            ++games_over;
            if (fault.empty()) fault = key_stream::check_stored_texts();
        }
        ASSERT_TRUE(code == 0 || code == key_stream::kKeysUsedUp)
            << "visit " << visits << " ended with " << code;
    }
    set_idle_hook(nullptr);
    std::filesystem::current_path(old_cwd);
    std::filesystem::remove_all(dir);

    EXPECT_EQ("", fault);
    EXPECT_GT(passes, static_cast<long>(kKeyCount / 2));
    EXPECT_GT(games_over, static_cast<int>(kKeyCount / 100'000));
    RecordProperty("passes", std::to_string(passes));
    std::printf("%ld passes, %d visits, %d games over, at most %d cards played in a hand\n", passes,
                visits, games_over, most_played);
}

}  // namespace
