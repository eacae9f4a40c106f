// Benchmark of the standings on large rosters: the Score Card paged to its
// end, the Daily Scores paged to their end, and both bulletin files, on
// rosters of 1,000, 10,000 and 100,000 players.  Each run goes in its own
// process, so its peak resident memory is its own; the caller is a remote
// one on the memory wire (every ANSI byte is made and sent), every More
// prompt is answered "Y".  Not a test: it prints figures.
//   standings_bench [players...]
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "door/door_session.h"
#include "door/terminal/local_screen.h"
#include "door/terminal/terminal.h"
#include "game/records/champion_file.h"
#include "game/records/records.h"
#include "game/records/session.h"
#include "game/standings/bulletins.h"
#include "game/standings/daily_screens.h"
#include "game/standings/score_card.h"
#include "platform/channels.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/idle_wait.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"
#include "platform/text_screen.h"

namespace {

uint64_t bytes_sent = 0;
uint64_t keys_given = 0;

// Every wait with nothing to read gets a "y": More prompts and the last key.
void answer_yes(int) {
    bytes_sent += wire_memory_take_sent().size();
    if (keyboard_script_empty()) {
        keyboard_script_push("y");
        ++keys_given;
    }
}

void set_up_call() {
    screen_reset();
    console_use_null();
    keyboard_use_script();
    wire_open_memory();
    clock_use_fake(2026, 12, 15, 10, 0, 0);
    door_session = DoorSession{};
    door_hooks = DoorHooks{};
    door_hooks.give_slice = [] { idle_wait(20); };
    terminal_reset();
    local_window_game();
    set_idle_hook(answer_yes);
    game = GameSession{};
    game.month_name = "December";
    game.month_number = 12;
    game.days_in_month = 31;
    game.today = 15;
    game.play_day = 15;
    game.settings.ansi_bulletin = "TOOLSHAC.ANS";
    game.settings.ascii_bulletin = "TOOLSHAC.ASC";
}

// A roster of `count` players with many tied totals; a tenth did not play
// today.  Written in pieces so that the writer holds little memory.
void write_roster(int count) {
    DosFile f = create_file(kRosterFileName);
    uint32_t seed = 12345;
    std::string chunk;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        PlayerRecord p = new_player_record("PLAYER " + std::to_string(i));
        p.month_score = static_cast<int32_t>((seed >> 8) % 5000) * 100;
        p.days[14].started = (seed >> 4) % 10 != 0;
        p.days[14].score = p.days[14].started ? static_cast<int32_t>((seed >> 12) % 400) * 100 : 0;
        p.days_played = static_cast<int16_t>(1 + (seed >> 3) % 15);
        p.last_day = static_cast<int16_t>(1 + (seed >> 5) % 15);
        chunk += encode_player_record(p);
        if (chunk.size() > (1u << 20)) {
            file_write(f, chunk);
            chunk.clear();
        }
    }
    file_write(f, chunk);
    file_close(f);
}

struct Figures {
    double seconds;
    long peak_kib;
    uint64_t bytes_sent;
    uint64_t keys;
};

// Runs `what` in a child process; its time, peak memory and output.
Figures measure(void (*what)()) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        set_up_call();
        const auto start = std::chrono::steady_clock::now();
        try {
            what();
        } catch (const ProgramEnd& end) {
            std::fprintf(stderr, "ended with %d\n", end.code);
            _exit(1);
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        bytes_sent += wire_memory_take_sent().size();
        const Figures f{seconds, 0, bytes_sent, keys_given};
        if (write(pipe_fds[1], &f, sizeof f) != sizeof f) _exit(1);
        _exit(0);
    }
    close(pipe_fds[1]);
    Figures f{};
    if (read(pipe_fds[0], &f, sizeof f) != sizeof f) std::fprintf(stderr, "child failed\n");
    close(pipe_fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    f.peak_kib = usage.ru_maxrss;
    return f;
}

void nothing() {}
void score_card() {
    show_score_card();
}
void daily_scores() {
    show_daily_scores(15);
}
void bulletins() {
    write_bulletins();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes = {1000, 10000, 100000};
    if (argc > 1) {
        sizes.clear();
        for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    }
    char templ[] = "/tmp/standings-bench-XXXXXX";
    if (!mkdtemp(templ)) return 1;
    std::filesystem::current_path(templ);
    write_champion_record(initial_champion_record());

    std::printf("%-9s %-13s %10s %12s %14s %8s\n", "players", "screen", "seconds", "peak KiB",
                "bytes sent", "keys");
    const Figures base = measure(nothing);
    std::printf("%-9s %-13s %10.4f %12ld %14llu %8llu\n", "-", "(set-up only)", base.seconds,
                base.peak_kib, static_cast<unsigned long long>(base.bytes_sent),
                static_cast<unsigned long long>(base.keys));
    struct Case {
        const char* name;
        void (*run)();
    };
    const Case cases[] = {
        {"score card", score_card}, {"daily scores", daily_scores}, {"bulletins", bulletins}};
    for (int players : sizes) {
        write_roster(players);
        for (const Case& c : cases) {
            const Figures f = measure(c.run);
            std::printf("%-9d %-13s %10.4f %12ld %14llu %8llu\n", players, c.name, f.seconds,
                        f.peak_kib, static_cast<unsigned long long>(f.bytes_sent),
                        static_cast<unsigned long long>(f.keys));
        }
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(templ);
    return 0;
}
