// A search for a winning key sequence of one dealt hand, for the whole-game
// tests: a small model of the moves on plain vectors.  The door itself then
// plays the keys; a model that strayed from the real moves would not win.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace hand_solver {

struct Hand {
    std::vector<int> main, split, stock;  // stock.back() is the next card to draw
    bool split_active = false;
    bool main_done = false;
    bool pointer_on_split = false;
    bool won = false;
};

inline bool same_suit(int a, int b) {
    return a / 13 == b / 13;
}
inline bool same_rank(int a, int b) {
    return a != b && a % 13 == b % 13;
}

inline std::vector<int>& active(Hand& h) {
    return h.split_active && h.pointer_on_split ? h.split : h.main;
}

inline void refill(Hand& h, std::vector<int>& row) {
    while (row.size() < 4 && !h.stock.empty()) {
        row.push_back(h.stock.back());
        h.stock.pop_back();
    }
}

// The emptied-hand rule after a play of four.
inline void emptied(Hand& h, bool was_split_hand) {
    if (!h.split_active) {
        h.won = true;
    } else if (!was_split_hand) {
        h.main_done = true;
    } else if (h.main_done) {
        h.won = true;
    } else {
        h.split_active = false;
    }
}

// Applies one key; false when it changes nothing.
inline bool apply(Hand& h, char key) {
    std::vector<int>& row = active(h);
    const bool on_split = &row == &h.split;
    const std::size_t n = row.size();
    switch (key) {
        case '\r':
            if (!h.stock.empty()) {
                row.push_back(h.stock.back());
                h.stock.pop_back();
                return true;
            }
            if (n < 4) return false;
            row.push_back(row.front());
            row.erase(row.begin());
            return true;
        case '2':
            if (n < 4 || !same_suit(row[n - 4], row[n - 1])) return false;
            row.erase(row.begin() + static_cast<long>(n - 3),
                      row.begin() + static_cast<long>(n - 1));
            refill(h, row);
            return true;
        case '4':
            if (n < 4 || !same_rank(row[n - 4], row[n - 1])) return false;
            row.resize(n - 4);
            refill(h, row);
            if (row.empty()) emptied(h, on_split);
            return true;
        case ' ': {
            std::vector<int>& m = h.main;
            const std::size_t k = m.size();
            if (h.split_active || k < 4 || !same_rank(m[k - 3], m[k - 2])) return false;
            h.split = {m[k - 2], m[k - 1]};
            m.resize(k - 2);
            refill(h, m);
            refill(h, h.split);
            h.split_active = true;
            h.pointer_on_split = false;
            return true;
        }
        case '5':
            if (!h.split_active) return false;
            if (!h.pointer_on_split) {
                h.pointer_on_split = true;
                return true;
            }
            if (h.main_done) return false;
            h.pointer_on_split = false;
            return true;
    }
    return false;
}

inline uint64_t state_hash(const Hand& h) {
    uint64_t x = 1469598103934665603ull;
    auto mix = [&](uint64_t v) { x = (x ^ v) * 1099511628211ull; };
    for (int c : h.main) mix(static_cast<uint64_t>(c) + 1);
    mix(200);
    for (int c : h.split) mix(static_cast<uint64_t>(c) + 1);
    mix(300 + h.stock.size());
    mix(h.split_active * 4 + h.main_done * 2 + (h.split_active && h.pointer_on_split));
    return x;
}

struct Search {
    std::unordered_set<uint64_t> seen;
    std::string keys;
    long nodes = 0;
    long limit = 0;

    bool dfs(const Hand& h) {
        if (h.won) return true;
        if (++nodes > limit) return false;
        if (!seen.insert(state_hash(h)).second) return false;
        for (char key : {'4', '2', ' ', '\r', '5'}) {
            Hand next = h;
            if (!apply(next, key)) continue;
            keys.push_back(key);
            if (dfs(next)) return true;
            keys.pop_back();
            if (nodes > limit) return false;
        }
        return false;
    }
};

// The keys that win the hand, or "" when none was found within `limit` states.
inline std::string solve(const Hand& start, long limit) {
    Search s;
    s.limit = limit;
    return s.dfs(start) ? s.keys : std::string();
}

}  // namespace hand_solver
