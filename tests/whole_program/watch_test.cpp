// toolwatch's socket in whole runs of the door: a watcher attached over the
// door's real Unix socket sees the local screen after every screen of a
// game, its keys act as the sysop's local keys, it hears how the call
// ended; hostile, dying and stuck watchers leave the door and the caller's
// bytes as they are; killed doors' sockets go at the next start.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "door/door_session.h"
#include "platform/core/program_end.h"
#include "platform/watch_socket/watch_protocol.h"
#include "platform/watch_socket/watch_server.h"
#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

namespace {

std::string f_key(int n) {
    return std::string(1, '\0') + static_cast<char>(58 + n);
}

// A watcher on the door's socket, reading without ever waiting.
struct TestWatcher {
    int fd = -1;
    WatchDecoder from_door;
    WatchDoorHello hello;
    bool have_hello = false;
    WatchStatusInfo status;
    bool have_status = false;
    WatchScreen screen;
    int screens = 0;  // whole screens received
    WatchEndInfo end;
    bool ended = false;
    bool closed = false;
    bool bad = false;

    ~TestWatcher() {
        if (fd >= 0) ::close(fd);
    }

    void connect_to_door(WatchMode mode) {
        ASSERT_TRUE(watch_running()) << "the door has no watch socket";
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strcpy(a.sun_path, watch_socket_path().c_str());
        ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a))
            << std::strerror(errno);
        send(watch_encode_hello(WatchHello{kWatchVersion, mode}));
    }

    void send(const std::string& bytes) const {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()),
                  ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    }
    void keys(const std::string& codes) const { send(watch_encode_keys(codes)); }

    // Reads everything there is and applies it.
    void pump() {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno == ECONNRESET))
                closed = true;  // reset: it had unread keys
            if (n <= 0) break;
            watch_decoder_feed(from_door, std::string_view(buf, static_cast<std::size_t>(n)));
        }
        WatchMessage m;
        for (;;) {
            const WatchDecode r = watch_decoder_next(from_door, m);
            if (r == WatchDecode::need_more) return;
            if (r == WatchDecode::bad) {
                bad = true;
                return;
            }
            if (m.type == kWatchDoorHello) have_hello = watch_decode_door_hello(m, hello);
            if (m.type == kWatchStatus) have_status = watch_decode_status(m, status);
            if (m.type == kWatchScreen) ++screens;
            if (m.type == kWatchScreen || m.type == kWatchCells)
                bad |= !watch_apply_screen(m, screen);
            if (m.type == kWatchEnd) ended = watch_decode_end(m, end);
        }
    }

    // The watcher's cells and cursor are the local screen's, all 25 rows.
    void expect_matches_local(const TestMachine& m, const std::string& where) {
        pump();
        ASSERT_FALSE(bad) << where;
        ASSERT_GE(screens, 1) << where;
        for (int y = 1; y <= kScreenRows; ++y)
            for (int x = 1; x <= kScreenColumns; ++x) {
                const Cell& w = screen.cells[y - 1][x - 1];
                const CellView l = m.cell(x, y);
                const int attr = l.fore | l.back << 4 | (l.blink ? 0x80 : 0);
                ASSERT_EQ(l.ch, w.ch)
                    << where << " at (" << x << ", " << y << ")\nlocal: " << m.row_utf8(y);
                ASSERT_EQ(attr, w.attr) << where << " colour at (" << x << ", " << y << ")";
            }
        EXPECT_EQ(text_screen.x, screen.x) << where;
        EXPECT_EQ(text_screen.y, screen.y) << where;
    }
};

// The sample setup with a DOOR.SYS caller, MARY SMITH, on COM1 (45 minutes).
void remote_setup(TestMachine& m) {
    m.use_sample_door_sys_caller();
}

// The caller's screen rebuilt from the bytes sent; the suit glyphs (control
// bytes to an emulator) as stand-ins, as the game tests do.
void expect_caller_row(const TestMachine& m, int y, const std::string& utf8_start) {
    CallerScreen caller;
    caller.feed(m.sent());
    EXPECT_EQ(0u, caller.row_utf8(y).find(utf8_start))
        << "caller's row " << y << ": " << caller.row_utf8(y);
}

// The keys of a game from the title to its end: the title, the menu, the
// board, draws and plays, the colour toggle, the end-of-hand prompt, the quit,
// game over and the score card.
const char* const kGameKeys[] = {" ",  "1", "\r", "4", "2",  "\r", "5", "\r", "a", "a",
                                 "\r", "2", "Q",  "C", "\r", "Q",  "Q", "Y",  " "};

// Given a watcher attached at the title, we expect its cells, colours and
// cursor to equal the local screen's after every screen of a whole game, and
// to hear at the end that the caller quit.
TEST(WatchRun, WatcherSeesEveryScreenOfAWholeGame) {
    TestMachine m;
    remote_setup(m);
    TestWatcher w;
    m.wait_for_text("Press Any Key");
    m.at_step([&w] { w.connect_to_door(WatchMode::attach); }).wait_ms(20);
    m.at_step([&] {
        w.expect_matches_local(m, "title");
        EXPECT_TRUE(w.have_hello);
        EXPECT_EQ(1, w.hello.node);
        EXPECT_EQ(static_cast<uint32_t>(::getpid()), w.hello.pid);
        ASSERT_TRUE(w.have_status);
        EXPECT_EQ("MARY SMITH", w.status.caller);
        EXPECT_EQ("title screen", w.status.activity);
        EXPECT_EQ(45, w.status.minutes_left);
    });
    int step = 0;
    for (const char* k : kGameKeys) {
        m.caller_types(k).wait_ms(7000);
        const std::string where = "after key " + std::to_string(step++) + " '" + k + "'";
        m.at_step([&m, &w, where] { w.expect_matches_local(m, where); });
    }
    EXPECT_EQ(0, m.run());
    w.pump();
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(WatchEnd::caller_quit, w.end.cause);
    EXPECT_EQ(1, w.screens) << "one whole screen at the attach, changes after it";
    EXPECT_NE(std::string::npos, m.screen_utf8().find("Returning To"));
    w.expect_matches_local(m, "the end");
    // The socket is gone with the door.
    EXPECT_FALSE(watch_running());
    for (const char* name : {"Toolshac.watch.1."})
        for (const auto& e : std::filesystem::directory_iterator(m.dir()))
            EXPECT_NE(0u, e.path().filename().string().rfind(name, 0)) << e.path();
}

// Given the same game with and without a watcher (one that never reads, one
// that reads), we expect the caller to get exactly the same bytes.
TEST(WatchRun, CallerBytesAreTheSameWithOrWithoutWatchers) {
    auto play = [](bool watched) {
        TestMachine m;
        remote_setup(m);
        TestWatcher reader, sleeper;
        m.wait_for_text("Press Any Key");
        if (watched)
            m.at_step([&] {
                reader.connect_to_door(WatchMode::attach);
                sleeper.connect_to_door(WatchMode::attach);
            });
        for (const char* k : kGameKeys) {
            m.caller_types(k).wait_ms(7000);
            if (watched) m.at_step([&reader] { reader.pump(); });
        }
        EXPECT_EQ(0, m.run());
        if (watched) {
            EXPECT_GE(reader.screens, 1);
        }
        return m.sent();
    };
    const std::string alone = play(false);
    const std::string watched = play(true);
    EXPECT_GT(alone.size(), 1000u);
    EXPECT_EQ(alone, watched);
}

// Given the sysop's keys typed at a watcher at the menu, we expect them to
// act as local keys: F7 and F8 move the minutes, F2 opens a chat whose text
// both screens show beside the caller's, F10 ejects with code 0 and the
// watcher hears of the eject.
TEST(WatchRun, WatcherKeysAreTheSysopsLocalKeys) {
    TestMachine m;
    remote_setup(m);
    TestWatcher w;
    m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N");
    m.at_step([&w] { w.connect_to_door(WatchMode::attach); }).wait_ms(20);
    m.at_step([&w] { w.keys(f_key(7) + f_key(7) + f_key(8)); }).wait_ms(1000);
    m.at_step([&] {
        EXPECT_EQ(5, door_session.time_adjust);
        m.expect_text(77, 25, "50", 7, 1);
        w.expect_matches_local(m, "after F7 F7 F8");
    });
    m.at_step([&w] { w.keys(f_key(2)); }).wait_ms(200);
    m.at_step([&w] { w.keys("hi caller"); }).wait_ms(200);
    m.caller_types(" yo").wait_ms(200);
    m.at_step([&] {
        m.expect_text(1, 19, " The SYSOP wants to chat with you.", 0, 6);
        m.expect_text(1, 20, "»", -1, -1);
        m.expect_text(2, 20, "hi caller", 11, 0);
        m.expect_text(12, 20, "yo", 14, 0);
        expect_caller_row(m, 20, "»hi caller yo");
        w.expect_matches_local(m, "in the chat");
        w.pump();
        EXPECT_TRUE(w.have_status);
    });
    m.at_step([&w] { w.keys("\x1b"); }).wait_ms(200);
    m.at_step([&w] { w.keys(f_key(10)); });
    EXPECT_EQ(0, m.run());
    m.expect_text(1, 24, "The SYSOP has terminated the game", 15, 0);
    expect_caller_row(m, 24, "The SYSOP has terminated the game");
    w.pump();
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(WatchEnd::eject, w.end.cause);
    w.expect_matches_local(m, "after the eject");
}

// Given each way a call ends with a watcher attached at the menu, we expect
// the watcher to be told that way: hang-up, time up (F8 down to nothing),
// SIGTERM, a run-time error's exit code.
TEST(WatchRun, WatcherHearsHowTheCallEnded) {
    struct Case {
        const char* what;
        std::function<void(TestMachine&)> end_it;
        int code;
        WatchEnd cause;
        const char* text;
    } cases[] = {
        {"hang-up", [](TestMachine& m) { m.hang_up(); }, 0, WatchEnd::hang_up, ""},
        {"time up",
         [](TestMachine& m) {
             std::string down;  // 45 minutes, nine times five taken
             for (int i = 0; i < 9; ++i) down += f_key(8);
             m.type(down);
         },
         0, WatchEnd::time_up, ""},
        {"SIGTERM", [](TestMachine& m) { m.at_step([] { request_termination(SIGTERM); }); }, 0,
         WatchEnd::signal, ""},
        {"run-time error", [](TestMachine& m) { m.at_step([] { end_program(5); }); }, 5,
         WatchEnd::error, "exit code 5"},
    };
    for (const Case& c : cases) {
        TestMachine m;
        remote_setup(m);
        TestWatcher w;
        m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N");
        m.at_step([&w] { w.connect_to_door(WatchMode::attach); }).wait_ms(20);
        c.end_it(m);
        EXPECT_EQ(c.code, m.run()) << c.what;
        w.pump();
        EXPECT_TRUE(w.ended) << c.what;
        EXPECT_EQ(c.cause, w.end.cause) << c.what;
        EXPECT_EQ(c.text, w.end.text) << c.what;
        EXPECT_TRUE(w.closed) << c.what;
        EXPECT_FALSE(watch_running()) << c.what;
    }
}

// Given the status line off and a watcher attached at the menu, we expect
// the time limit to end the call all the same and the watcher to be told
// the time was up, not that the caller quit.
TEST(WatchRun, TimeUpWithTheStatusLineOffIsToldAsTimeUp) {
    TestMachine m;
    remote_setup(m);
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    const std::size_t at = cfg.find("STATUS ON");
    ASSERT_NE(std::string::npos, at);
    cfg.replace(at, 9, "STATUS OFF");
    m.write_file("TOOLSHAC.CFG", cfg);
    TestWatcher w;
    m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N");
    m.at_step([&w] { w.connect_to_door(WatchMode::attach); }).wait_ms(20);
    m.wait_ms(60 * 60'000);
    EXPECT_EQ(0, m.run());
    w.pump();
    EXPECT_TRUE(w.ended);
    EXPECT_EQ(WatchEnd::time_up, w.end.cause);
}

// Given one watcher that sends garbage and one that dies in the middle of a
// message, we expect each to be closed alone: a third watcher goes on
// seeing the screens and the game goes on to its end.
TEST(WatchRun, HostileAndDyingWatchersCloseAlone) {
    TestMachine m;
    remote_setup(m);
    TestWatcher good, hostile, dying;
    m.wait_for_text("Press Any Key").at_step([&] {
        good.connect_to_door(WatchMode::attach);
        hostile.connect_to_door(WatchMode::attach);
        dying.connect_to_door(WatchMode::attach);
    });
    m.wait_ms(20).at_step([&] {
        hostile.send(std::string("Z\x05\x00garbage", 10));
        const std::string keys = watch_encode_keys("abc");
        dying.send(keys.substr(0, 3));
        ::close(dying.fd);
        dying.fd = -1;
    });
    m.wait_ms(20).at_step([&] {
        hostile.pump();
        EXPECT_TRUE(hostile.closed);
        EXPECT_TRUE(hostile.ended);
        EXPECT_EQ(WatchEnd::bad_message, hostile.end.cause);
        EXPECT_EQ(1, watch_attached_count());
    });
    for (const char* k : {" ", "1", "\r", "4"}) {
        m.caller_types(k).wait_ms(7000);
        m.at_step([&m, &good, k] { good.expect_matches_local(m, std::string("after ") + k); });
    }
    m.caller_types("Q").caller_types("Q").caller_types("N");
    EXPECT_EQ(0, m.run());
    good.pump();
    EXPECT_EQ(WatchEnd::caller_quit, good.end.cause);
}

// Given a watcher that floods the door with more keys than it can take, we
// expect that watcher sent away and the door still at its menu.
TEST(WatchRun, KeyFloodSendsTheWatcherAway) {
    TestMachine m;
    remote_setup(m);
    TestWatcher flood;
    m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N");
    m.at_step([&flood] { flood.connect_to_door(WatchMode::attach); }).wait_ms(20);
    m.at_step([&flood] { flood.keys(std::string(20 * 256, 'x')); }).wait_ms(500);
    m.at_step([&] {
        flood.pump();
        EXPECT_TRUE(flood.ended);
        EXPECT_EQ(WatchEnd::bad_message, flood.end.cause);
        EXPECT_TRUE(flood.closed);
        m.expect_text(32, 10, "M A I N   M E N U");
    });
    m.caller_types("6");
    EXPECT_EQ(0, m.run());
}

// Given a watcher that reads nothing while the board is redrawn in other
// colours a hundred times (far more than its socket and queue hold), we
// expect the door to go on without waiting, and the watcher, once it reads
// again, to be brought back to the local screen with a whole screen.
TEST(WatchRun, StuckWatcherIsResynchronisedNotWaitedFor) {
    TestMachine m;
    remote_setup(m);
    TestWatcher w;
    m.wait_for_text("Press Any Key").at_step([&w] { w.connect_to_door(WatchMode::attach); });
    m.caller_types(" ").wait_for_text("M A I N").caller_types("1").wait_for_text("Cards In Hand");
    for (int i = 0; i < 100; ++i) m.caller_types("a").wait_ms(50);
    for (int i = 0; i < 20; ++i) m.at_step([&w] { w.pump(); }).wait_ms(10);
    m.at_step([&] {
        w.expect_matches_local(m, "after the resynchronisation");
        EXPECT_GE(w.screens, 2) << "a second whole screen after the changes were dropped";
    });
    m.caller_types("Q").caller_types("Q").caller_types("N");
    EXPECT_EQ(0, m.run());
}

// Given the list query, we expect the hello and the status with the
// caller's name, the activity, the minutes and the idle time, then the end
// of the connection.
TEST(WatchRun, ListQueryGivesTheStatusAndCloses) {
    TestMachine m;
    remote_setup(m);
    TestWatcher w;
    m.wait_for_text("Press Any Key").caller_types(" ").wait_for_text("M A I N").wait_ms(95'000);
    m.at_step([&w] { w.connect_to_door(WatchMode::list); }).wait_ms(20);
    m.at_step([&w] {
        w.pump();
        EXPECT_TRUE(w.have_hello);
        ASSERT_TRUE(w.have_status);
        EXPECT_EQ("MARY SMITH", w.status.caller);
        EXPECT_EQ("main menu", w.status.activity);
        EXPECT_EQ(44, w.status.minutes_left);
        EXPECT_GE(w.status.idle_seconds, 95u);
        EXPECT_LT(w.status.idle_seconds, 100u);
        EXPECT_TRUE(w.closed);
        EXPECT_EQ(0, w.screens);
    });
    m.caller_types("6");
    EXPECT_EQ(0, m.run());
}

// Given a socket left by a killed door of node 1 (nobody listens on it, its
// process is gone), we expect the next door to remove it and to listen on
// its own socket, 0600, removed again at the end.
TEST(WatchRun, StaleSocketOfAKilledDoorIsRemoved) {
    TestMachine m;
    remote_setup(m);
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string stale = watch_socket_name(1, dead);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strcpy(a.sun_path, stale.c_str());
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
    ::close(fd);
    ASSERT_TRUE(m.has_file(stale));
    m.wait_for_text("Press Any Key").at_step([&] {
        EXPECT_FALSE(m.has_file(stale));
        struct stat st {};
        ASSERT_EQ(0, ::lstat(watch_socket_path().c_str(), &st));
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        EXPECT_EQ(watch_socket_name(1, ::getpid()), watch_socket_path());
    });
    m.caller_types(" ").wait_for_text("M A I N").caller_types("6");
    EXPECT_EQ(0, m.run());
    EXPECT_FALSE(m.has_file(watch_socket_name(1, ::getpid())));
}

}  // namespace
