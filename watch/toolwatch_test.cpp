// toolwatch against doors' sockets in a scratch door directory: a stand-in
// door (a child process serving the real watch socket around a known
// screen), the list, the attached view with its keys and Ctrl-], the door's
// end, and the choice between several doors of one node.
#include "watch/toolwatch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/text_screen.h"
#include "platform/watch_socket/watch_protocol.h"
#include "platform/watch_socket/watch_server.h"

namespace fs = std::filesystem;

namespace {

struct ScratchDir {
    std::string path;
    ScratchDir() {
        char templ[] = "/tmp/toolwatch-test-XXXXXX";
        path = ::mkdtemp(templ);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A door in a child process: the screen shows a greeting, the socket is
// served until `stop` is written (or `life_ms` passes), every key a watcher
// typed goes back through `keys`.  Ends as an eject.
struct StandInDoor {
    pid_t pid = -1;
    int stop_w = -1, keys_r = -1;

    StandInDoor(const std::string& dir, int node, int life_ms = 10'000) {
        int stop[2], keys[2], ready[2];
        if (::pipe(stop) != 0 || ::pipe(keys) != 0 || ::pipe(ready) != 0) std::abort();
        pid = ::fork();
        if (pid == 0) {
            ::close(stop[1]);
            ::close(keys[0]);
            ::close(ready[0]);
            serve(dir, node, life_ms, stop[0], keys[1], ready[1]);
        }
        ::close(stop[0]);
        ::close(keys[1]);
        ::close(ready[1]);
        stop_w = stop[1];
        keys_r = keys[0];
        char c;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
    }

    [[noreturn]] static void serve(const std::string& dir, int node, int life_ms, int stop_r,
                                   int keys_w, int ready_w) {
        if (::chdir(dir.c_str()) != 0) ::_exit(2);
        screen_reset();
        screen_goto(3, 2);
        screen_write("HELLO WATCHER");
        watch_start(node, "JOHN SMITH", [] { return static_cast<int16_t>(42); });
        watch_set_activity("main menu");
        (void)!::write(ready_w, "r", 1);
        for (int waited = 0; waited < life_ms; waited += 20) {
            pollfd fds[1 + kWatchMaxFds];
            fds[0] = pollfd{stop_r, POLLIN, 0};
            const int n = 1 + watch_poll_fds(fds + 1);
            ::poll(fds, static_cast<nfds_t>(n), 20);
            watch_serve(fds + 1, n - 1);
            while (watch_key_waiting()) {
                const uint8_t k = watch_read_key();
                (void)!::write(keys_w, &k, 1);
            }
            watch_screen_changed();
            if (fds[0].revents) break;
        }
        watch_set_end_cause(WatchEnd::eject);
        watch_stop(0);
        ::_exit(0);
    }

    // Stops the door; returns the keys it was sent.
    std::string finish() {
        if (pid < 0) return "";
        (void)!::write(stop_w, "s", 1);
        ::close(stop_w);
        std::string keys;
        char buf[256];
        for (ssize_t n; (n = ::read(keys_r, buf, sizeof buf)) > 0;)
            keys.append(buf, static_cast<std::size_t>(n));
        ::close(keys_r);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
        return keys;
    }
    ~StandInDoor() { finish(); }
};

struct WatchRun {
    int code = -1;
    std::string out, err;
};

// Runs toolwatch with `input` as the sysop's typing (the pipe stays open
// when `keep_open`, as a terminal would).
// The sysop's typing: pieces, each after a pause (ms), once the screen is
// there; the terminal stays open when `keep_open`.
struct Typing {
    int after_ms;
    std::string bytes;
};

WatchRun toolwatch(std::vector<std::string> args, std::vector<Typing> typing,
                   bool keep_open = true);

WatchRun toolwatch(std::vector<std::string> args, const std::string& input = "",
                   bool keep_open = false, int after_ms = 0) {
    return toolwatch(std::move(args), std::vector<Typing>{{after_ms, input}}, keep_open);
}

WatchRun toolwatch(std::vector<std::string> args, std::vector<Typing> typing, bool keep_open) {
    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) std::abort();
    const bool at_once = typing.size() == 1 && typing[0].after_ms == 0;
    std::thread typist([&] {
        for (const Typing& t : typing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(t.after_ms));
            (void)!::write(in[1], t.bytes.data(), t.bytes.size());
        }
    });
    if (at_once) typist.join();
    if (!keep_open) ::close(in[1]);
    args.insert(args.begin(), "toolwatch");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string cwd = fs::current_path();
    WatchRun r;
    r.code = toolwatch_main(static_cast<int>(args.size()), argv.data(),
                            WatchTerminal{in[0], out[1], err[1]});
    if (typist.joinable()) typist.join();
    fs::current_path(cwd);
    ::close(out[1]);
    ::close(err[1]);
    if (keep_open) ::close(in[1]);
    ::close(in[0]);
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<std::size_t>(n));
    for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;)
        r.err.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    ::close(err[0]);
    return r;
}

// A socket that no door serves any more (bound, never listened on).
void leave_dead_socket(const std::string& dir, int node, int pid) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = dir + "/" + watch_socket_name(node, pid);
    std::strcpy(a.sun_path, path.c_str());
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a));
    ::close(fd);
}

// A socket that accepts connections but never answers (a door stuck
// elsewhere); open for the test's lifetime.
int leave_silent_socket(const std::string& dir, int node, int pid) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::string path = dir + "/" + watch_socket_name(node, pid);
    std::strcpy(a.sun_path, path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0)
        std::abort();
    return fd;
}

// Given a directory with only a dead door's socket, we expect the line
// saying no node runs, and exit 0.
TEST(Toolwatch, ListWithoutNodesSaysSo) {
    ScratchDir d;
    leave_dead_socket(d.path, 2, 999999);
    const WatchRun r = toolwatch({"-d", d.path});
    EXPECT_EQ(0, r.code);
    EXPECT_EQ("No nodes running in " + d.path + "\n", r.out);
}

// Given a running door, we expect its line: node, caller, minutes left,
// activity, idle time and process.
TEST(Toolwatch, ListShowsEachNode) {
    ScratchDir d;
    StandInDoor door(d.path, 4);
    const WatchRun r = toolwatch({"-d", d.path});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("Node  Caller")) << r.out;
    const std::string line =
        "   4  JOHN SMITH                  42  main menu                 0:00    " +
        std::to_string(door.pid) + "\n";
    EXPECT_NE(std::string::npos, r.out.find(line)) << r.out;
}

// Given an attach, the sysop typing "x", F7 (as xterm sends it) and Ctrl-],
// we expect the door's screen drawn, the keys delivered as PC key codes,
// and the detach reported with exit 0 while the door goes on.
TEST(Toolwatch, AttachDrawsTheScreenSendsKeysAndDetaches) {
    ScratchDir d;
    StandInDoor door(d.path, 4);
    const WatchRun r = toolwatch({"-d", d.path, "-c", "utf8", "4"}, "x\x1b[18~\x1d", true, 200);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("HELLO WATCHER")) << r.out << "\nERR:" << r.err;
    EXPECT_NE(std::string::npos, r.out.find("\x1b[2;16H")) << "cursor where the door's is";
    EXPECT_NE(std::string::npos, r.out.find("toolwatch: detached from node 4; the call goes on.\n"))
        << r.out;
    EXPECT_EQ(std::string("x\0\x41", 3), door.finish());
}

// Given a lone Escape, we expect it to reach the door as the key 27 once no
// sequence follows it.
TEST(Toolwatch, LoneEscapeIsAKey) {
    ScratchDir d;
    StandInDoor door(d.path, 4);
    const WatchRun r = toolwatch({"-d", d.path, "4"}, {{200, "\x1b"}, {300, "a\x1b"}, {5, "\x1d"}});
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(
        "\x1b"
        "a\x1b",
        door.finish())
        << "the second one just before Ctrl-]";
}

// Given an attached watcher when the door ends, we expect the cause said
// and exit 0.
TEST(Toolwatch, DoorEndIsReported) {
    ScratchDir d;
    StandInDoor door(d.path, 5, 300);
    const WatchRun r = toolwatch({"-d", d.path, "5"}, "", true);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_NE(std::string::npos,
              r.out.find("toolwatch: node 5 ended: the sysop ejected the caller.\n"))
        << r.out;
}

// Given two doors that both run as node 3, we expect them listed with
// their processes and a hint for -p, exit 1; -p picks one.
TEST(Toolwatch, SeveralDoorsOfOneNodeNeedAProcess) {
    ScratchDir d;
    StandInDoor door(d.path, 3);
    StandInDoor twin(d.path, 3);
    WatchRun r = toolwatch({"-d", d.path, "3"});
    EXPECT_EQ(1, r.code);
    EXPECT_NE(std::string::npos, r.err.find("several doors run as node 3")) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("pid " + std::to_string(door.pid))) << r.err;
    EXPECT_NE(std::string::npos, r.err.find("pid " + std::to_string(twin.pid))) << r.err;
    r = toolwatch({"-d", d.path, "-p", std::to_string(door.pid)}, "\x1d", true, 200);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_NE(std::string::npos, r.out.find("HELLO WATCHER"));
}

// Given a socket of a door's name whose listener is not the process its
// name gives (this test, listening as process 424242), we expect it
// skipped with a note, in the list and when attaching: the real door of
// the node is the one attached to, and the fake one never locks it out.
TEST(Toolwatch, AListenerNotTheNamedProcessIsSkipped) {
    ScratchDir d;
    StandInDoor door(d.path, 3);
    const int fake = leave_silent_socket(d.path, 3, 424242);
    const std::string note =
        "toolwatch: skipped Toolshac.watch.3.424242: the listener is process " +
        std::to_string(::getpid()) + ", not 424242 as its name says\n";
    WatchRun r = toolwatch({"-d", d.path});
    EXPECT_EQ(0, r.code);
    EXPECT_EQ(note, r.err);
    EXPECT_EQ(std::string::npos, r.out.find("424242")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("JOHN SMITH")) << r.out;
    r = toolwatch({"-d", d.path, "3"}, "\x1d", true, 200);
    EXPECT_EQ(0, r.code) << r.err;
    EXPECT_EQ(note, r.err.substr(0, note.size()));
    EXPECT_NE(std::string::npos, r.out.find("HELLO WATCHER"));
    ::close(fake);
}

// Given bad command lines and a missing node, we expect a message and exit
// 1; --help prints the usage with exit 0.
TEST(Toolwatch, CommandLineMistakes) {
    ScratchDir d;
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--help"}, 0, "Usage: toolwatch"},
        {{"-d", d.path, "256"}, 1, "bad node number: 256"},
        {{"-d", d.path, "-x"}, 1, "unknown argument: -x"},
        {{"-d", d.path, "-c", "latin1"}, 1, "unknown character set"},
        {{"-d", d.path, "7"}, 1, "no door runs as node 7 in " + d.path},
        {{"-d", d.path + "/missing"}, 1, "cannot open the door directory"},
    };
    for (const Case& c : cases) {
        const WatchRun r = toolwatch(c.args);
        EXPECT_EQ(c.code, r.code) << c.args.back();
        EXPECT_NE(std::string::npos, (r.out + r.err).find(c.says))
            << c.args.back() << ": " << r.out << r.err;
    }
}

}  // namespace
