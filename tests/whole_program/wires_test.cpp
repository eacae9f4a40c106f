// The door on real wires, run as the built program: a caller on a pty (/S),
// on a socket handed over as /H:3, and over TCP through socat to /S.  Each
// plays to the main menu and back to the BBS; each hang-up (at the menu, in
// a hand, in a chat) ends the door with code 0, nothing recorded and the
// terminal given back.  The caller's screen is rebuilt by libvterm.
//
// Also, in-process on the memory wire: the start-up steps a caller sees
// (RIP probe, starting colours, FOSSIL warning, multitasker notice, UTF-8).
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "door/door_session.h"
#include "platform/core/clock.h"
#include "platform/pc/multiplexer.h"
#include "platform/pc/pc_fossil.h"
#include "tests/support/caller_screen.h"
#include "tests/support/test_machine.h"

namespace fs = std::filesystem;

namespace {

// ---- the door's directory ------------------------------------------------------

std::string door_sys() {
    const char* lines[] = {"COM1:", "38400", "8",          "1",           "38400", "Y",   "Y",
                           "Y",     "Y",     "John Smith", "Springfield", "555",   "555", "PW",
                           "30",    "12",    "01/15/26",   "2700",        "45",    "GR"};
    std::string text;
    for (const char* l : lines) text += std::string(l) + "\r\n";
    return text;
}

// The sample setup with a DOOR.SYS caller on COM1, plus `extra` keyword lines.
void remote_setup(TestMachine& m, const std::vector<std::string>& extra = {}) {
    m.use_sample_setup();
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    const std::size_t at = cfg.find("BBSTYPE LOCAL");
    ASSERT_NE(std::string::npos, at);
    cfg.replace(at, 13, "BBSTYPE DOORSYS");
    for (const std::string& line : extra) cfg += line + "\r\n";
    m.write_file("TOOLSHAC.CFG", cfg);
    m.write_file("DOOR.SYS", door_sys());
}

// The door's files (not the test's own door.err and door.code) as names and
// contents, printed short when they differ.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshot(const TestMachine& m) {
    Snapshot s;
    for (const auto& e : fs::directory_iterator(m.dir())) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != "door.err" && name != "door.code")
            s[name] = m.read_file(name);
    }
    return s;
}

std::string differences(const Snapshot& a, const Snapshot& b) {
    std::string out;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) out += name + " changed or went; ";
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out += name + " appeared; ";
    return out;
}

// ---- the built program --------------------------------------------------------

std::string door_binary() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "Toolshac").string();
}

struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        grantpt(master);
        unlockpt(master);
        slave = ptsname(master);
    }
    ~Pty() { close_master(); }
    void close_master() {
        if (master >= 0) ::close(master);
        master = -1;
    }
};

// A child with `terminal` (a pty slave path, or "" for /dev/null) as its
// controlling terminal and standard input/output, and `socket_fd` as fd 3.
pid_t start_door(const std::string& dir, const std::vector<std::string>& args,
                 const std::string& terminal, int socket_fd = -1) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setsid();
    int fd = ::open(terminal.empty() ? "/dev/null" : terminal.c_str(), O_RDWR);
    if (!terminal.empty()) ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, 0);
    dup2(fd, 1);
    const int err = ::open((dir + "/door.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    if (socket_fd >= 0) dup2(socket_fd, 3);
    // Nothing else of the test's: a caller's pty master kept open here would
    // keep the line up after the caller hung up.
    for (int i = socket_fd >= 0 ? 4 : 3; i < 256; ++i) ::close(i);
    if (chdir(dir.c_str()) != 0) _exit(120);
    std::vector<std::string> all = {door_binary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(121);
}

// The exit code, or -1 when the child has not ended within the bound.
int wait_exit(pid_t pid, int bound_ms = 20000) {
    for (int waited = 0; waited < bound_ms; waited += 10) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// The caller's end of a wire: what arrives is fed to a terminal emulator.
class Caller {
  public:
    explicit Caller(int fd, bool answer_rip = true) : fd_(fd), answer_rip_(answer_rip) {
        fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~Caller() {
        if (fd_ >= 0) ::close(fd_);
    }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;
    // Reads until `text` shows on the caller's screen; false after the bound.
    bool wait_for(const std::string& text, int bound_ms = 20000) {
        for (int waited = 0; waited < bound_ms; waited += 20) {
            pump(20);
            if (shows(text)) return true;
        }
        return false;
    }
    bool shows(const std::string& text) const {
        for (int y = 1; y <= 25; ++y)
            if (screen_.row_utf8(y).find(text) != std::string::npos) return true;
        return false;
    }
    void send(const std::string& bytes) const {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(fd_, bytes.data(), bytes.size()));
    }
    // Reads until the other end closes; false after the bound.
    bool wait_for_close(int bound_ms = 20000) {
        char buf[4096];
        for (int waited = 0; waited < bound_ms; waited += 20) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
        }
        return false;
    }
    void hang_up() {
        ::close(fd_);
        fd_ = -1;
    }
    const std::string& received() const { return received_; }

  private:
    void pump(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return;
        char buf[4096];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return;
        const std::string chunk(buf, static_cast<std::size_t>(n));
        received_ += chunk;
        screen_.feed(chunk);
        // A terminal that does not do RIP but answers at once (14 bytes end the probe).
        if (answer_rip_ && !rip_answered_ && received_.find("\x1b[!") != std::string::npos) {
            rip_answered_ = true;
            send("\x1b[?62;1;2;6;9c");  // a VT220's device attributes
        }
    }
    int fd_;
    bool answer_rip_;
    bool rip_answered_ = false;
    std::string received_;
    CallerScreen screen_;
};

const char kF2[] = "\x1bOQ";

enum class HangUp { never, at_menu, in_hand, in_chat };

// Plays a caller from the title to where it hangs up (or to "Return To
// BBS"); checks the code and that nothing was recorded.
// A client that closes when the door's end closes (as telnet does) is
// `closes_at_end`.
void play(Caller& caller, pid_t door, const TestMachine& m, HangUp where, int sysop_master = -1,
          bool closes_at_end = false) {
    ASSERT_TRUE(caller.wait_for("Press Any Key")) << caller.received();
    caller.send(" ");
    ASSERT_TRUE(caller.wait_for("M A I N   M E N U"));
    if (where == HangUp::never) {
        caller.send("6");
        ASSERT_TRUE(caller.wait_for("Returning To"));
        if (closes_at_end) {
            EXPECT_TRUE(caller.wait_for_close());
            caller.hang_up();
        }
        EXPECT_EQ(0, wait_exit(door));
        return;
    }
    if (where == HangUp::in_hand) {
        caller.send("1");
        ASSERT_TRUE(caller.wait_for("Cards Left"));
    }
    if (where == HangUp::in_chat) {
        ASSERT_GE(sysop_master, 0);
        ASSERT_EQ(3, ::write(sysop_master, kF2, 3));
        ASSERT_TRUE(caller.wait_for("The SYSOP wants to chat with you."));
        caller.send("hello");
    }
    const Snapshot before = snapshot(m);
    caller.hang_up();
    EXPECT_EQ(0, wait_exit(door));
    EXPECT_EQ("", differences(before, snapshot(m))) << "a hang-up records nothing";
}

bool terminal_is_cooked(int fd) {
    termios t{};
    return tcgetattr(fd, &t) == 0 && (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
}

// ---- caller on a pty handed over as standard input/output (/S) ----------------

class PtyWire : public ::testing::TestWithParam<HangUp> {};

// Given a caller on the door's pty, we expect the game on the caller's
// screen, code 0 however the call ends, nothing recorded by a hang-up, and
// the pty back in cooked mode after a normal end.
TEST_P(PtyWire, PlaysAndHangsUp) {
    TestMachine m;
    remote_setup(m);
    Pty pty;
    const pid_t door = start_door(m.dir(), {"TOOLSHAC.CFG", "/S"}, pty.slave);
    // The caller holds the master: closing it is the hang-up.  A second
    // descriptor on the slave lets the test look at the pty's settings.
    const int slave = ::open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
    Caller caller(pty.master, GetParam() != HangUp::never);
    pty.master = -1;
    play(caller, door, m, GetParam());
    if (GetParam() == HangUp::never) {
        EXPECT_TRUE(terminal_is_cooked(slave)) << "the BBS's pty given back as it was";
        EXPECT_EQ(std::string::npos, caller.received().find("\x1b[?1049h"))
            << "no sysop console on the caller's line";
    }
    ::close(slave);
}

INSTANTIATE_TEST_SUITE_P(Wires, PtyWire,
                         ::testing::Values(HangUp::never, HangUp::at_menu, HangUp::in_hand));

// Given /H:7 naming no open socket, we expect the door to take the call on
// standard input/output instead.
TEST(PtyWireFallback, HandleThatIsNoSocket) {
    TestMachine m;
    remote_setup(m);
    Pty pty;
    const pid_t door = start_door(m.dir(), {"TOOLSHAC.CFG", "/H:7"}, pty.slave);
    Caller caller(pty.master);
    pty.master = -1;
    play(caller, door, m, HangUp::never);
}

// ---- caller on a socket handed over as /H:3, sysop on a pty ---------------------

class SocketWire : public ::testing::TestWithParam<HangUp> {};

// Given the caller on an inherited socket and the sysop's console on a pty,
// we expect the same, the chat opened from the sysop's keyboard reaching
// the caller, and the sysop's terminal given back after every end.
TEST_P(SocketWire, PlaysAndHangsUp) {
    TestMachine m;
    remote_setup(m);
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    Pty sysop;
    const pid_t door = start_door(m.dir(), {"TOOLSHAC.CFG", "/H:3"}, sysop.slave, sv[1]);
    ::close(sv[1]);
    // The sysop's console must be drained, or the door blocks writing to it.
    fcntl(sysop.master, F_SETFL, O_NONBLOCK);
    std::string console;
    bool stop = false;
    std::thread drain([&] {
        char buf[4096];
        while (!stop) {
            const ssize_t n = ::read(sysop.master, buf, sizeof buf);
            if (n > 0)
                console.append(buf, static_cast<std::size_t>(n));
            else
                usleep(2000);
        }
    });
    Caller caller(sv[0]);
    play(caller, door, m, GetParam(), sysop.master);
    usleep(50000);
    stop = true;
    drain.join();
    EXPECT_TRUE(terminal_is_cooked(sysop.master)) << "the sysop's terminal given back";
    EXPECT_NE(std::string::npos, console.find("\x1b[?1049h"));
    EXPECT_NE(std::string::npos, console.rfind("\x1b[?1049l")) << "back from the alternate screen";
}

INSTANTIATE_TEST_SUITE_P(Wires, SocketWire,
                         ::testing::Values(HangUp::never, HangUp::at_menu, HangUp::in_hand,
                                           HangUp::in_chat));

// ---- caller on a serial device (a pty stands in for it), COMDEVICE 1 -----------

class SerialDeviceWire : public ::testing::TestWithParam<HangUp> {};

// Given COM1 named by COMDEVICE, we expect the door to open the device
// itself, raw 8N1 at the drop file's 38400 with hardware flow control and
// HUPCL off while it runs, and HUPCL still off after it (DTR stays up for
// the BBS); a hang-up ends it with code 0 and nothing recorded.
TEST_P(SerialDeviceWire, PlaysAndHangsUp) {
    TestMachine m;
    Pty line;
    remote_setup(m, {"COMDEVICE 1 " + line.slave});
    const pid_t door = start_door(m.dir(), {"TOOLSHAC.CFG"}, "");
    Caller caller(line.master, GetParam() != HangUp::never);
    const int master = line.master;
    line.master = -1;
    ASSERT_TRUE(caller.wait_for("Press Any Key")) << caller.received();
    termios t{};
    ASSERT_EQ(0, tcgetattr(master, &t));
    EXPECT_EQ(static_cast<speed_t>(B38400), cfgetospeed(&t));
    EXPECT_TRUE(t.c_cflag & CRTSCTS);
    EXPECT_FALSE(t.c_cflag & (HUPCL | PARENB | CSTOPB));
    EXPECT_FALSE(t.c_lflag & (ECHO | ICANON));
    const int watcher = ::open(line.slave.c_str(), O_RDWR | O_NOCTTY);
    play(caller, door, m, GetParam());
    if (GetParam() == HangUp::never) {
        ASSERT_EQ(0, tcgetattr(watcher, &t));
        EXPECT_FALSE(t.c_cflag & HUPCL) << "DTR left up at close";
        EXPECT_TRUE(t.c_lflag & ICANON) << "the device's own settings back";
    }
    ::close(watcher);
}

INSTANTIATE_TEST_SUITE_P(Wires, SerialDeviceWire,
                         ::testing::Values(HangUp::never, HangUp::at_menu));

// ---- caller on a socket named by DOOR32.SYS ------------------------------------

// Given DOOR32.SYS naming a telnet connection on handle 3 and no switch,
// we expect the door on that socket, to the menu and back.
TEST(Door32Wire, SocketFromTheDropFile) {
    TestMachine m;
    remote_setup(m);
    std::string cfg = m.read_file("TOOLSHAC.CFG");
    cfg.replace(cfg.find("BBSTYPE DOORSYS"), 15, "BBSTYPE DOOR32");
    m.write_file("TOOLSHAC.CFG", cfg);
    m.write_file(
        "DOOR32.SYS",
        "2\r\n3\r\n38400\r\nKestrel 1.0\r\n7\r\nJohn Smith\r\nJohnny\r\n20\r\n45\r\n1\r\n1\r\n");
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    const pid_t door = start_door(m.dir(), {"TOOLSHAC.CFG"}, "", sv[1]);
    ::close(sv[1]);
    Caller caller(sv[0]);
    play(caller, door, m, HangUp::never);
}

// ---- a caller who stops reading ------------------------------------------------------

// Given a socket caller with a small receive buffer who types R a few
// thousand times at the board and then reads nothing, we expect the door
// blocked on its output to honour SIGTERM within a second or two (its last
// flush waits 2 s at most), with code 0 and nothing recorded.
TEST(StalledCaller, SigtermEndsTheDoorBlockedOnItsOutput) {
    TestMachine m;
    remote_setup(m);
    int sv[2];
    ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
    const int small = 4096;
    setsockopt(sv[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    const pid_t door = start_door(m.dir(), {"Toolshac.cfg", "/H:3"}, "", sv[1]);
    ::close(sv[1]);
    Caller caller(sv[0]);
    ASSERT_TRUE(caller.wait_for("Press Any Key")) << caller.received();
    caller.send(" ");
    ASSERT_TRUE(caller.wait_for("M A I N   M E N U"));
    caller.send("1");
    ASSERT_TRUE(caller.wait_for("Cards Left"));
    const Snapshot before = snapshot(m);
    caller.send(std::string(3000, 'R'));
    usleep(1'500'000);  // the door fills the line and waits on it
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_EQ(0, kill(door, SIGTERM));
    EXPECT_EQ(0, wait_exit(door, 10'000));
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    std::printf("SIGTERM to exit, caller not reading: %lld ms\n", static_cast<long long>(took));
    EXPECT_LT(took, 3000);
    EXPECT_EQ("", differences(before, snapshot(m))) << "nothing recorded";
}

// A stalled caller on a long call, with the door's clocks (monotonic too)
// and its waits sped up ten times by libfaketime, so a minute passes in six
// seconds.  The sysop's console on a pty tells the two ends apart: the time
// limit ends a call silently, the stall rule as carrier loss.
struct StalledRun {
    bool reached_the_board = false;
    int code = -1;
    std::string console;
    bool recorded_nothing = false;
};

std::string faketime_library() {
    for (const char* p : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                          "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
                          "/usr/lib/faketime/libfaketime.so.1"})
        if (fs::exists(p)) return p;
    return "";
}

StalledRun stall_a_caller(const std::string& max_time, int reads_at_the_board_ms) {
    StalledRun run;
    TestMachine m;
    remote_setup(m, {max_time});
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0) return run;
    const int small = 4096;
    setsockopt(sv[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    Pty sysop;
    setenv("LD_PRELOAD", faketime_library().c_str(), 1);
    setenv("FAKETIME", "+0 x10", 1);
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    const pid_t door = start_door(m.dir(), {"Toolshac.cfg", "/H:3"}, sysop.slave, sv[1]);
    unsetenv("LD_PRELOAD");
    unsetenv("FAKETIME");
    ::close(sv[1]);
    fcntl(sysop.master, F_SETFL, O_NONBLOCK);
    bool stop = false;
    std::thread drain([&] {
        char buf[4096];
        while (!stop) {
            const ssize_t n = ::read(sysop.master, buf, sizeof buf);
            if (n > 0)
                run.console.append(buf, static_cast<std::size_t>(n));
            else
                usleep(2000);
        }
    });
    Caller caller(sv[0]);
    Snapshot before;
    if (caller.wait_for("Press Any Key")) {
        caller.send(" ");
        if (caller.wait_for("M A I N   M E N U")) {
            caller.send("1");
            if (caller.wait_for("Cards Left")) {
                run.reached_the_board = true;
                caller.wait_for("\x01", reads_at_the_board_ms);  // reads on, then stalls
                before = snapshot(m);
                caller.send(std::string(3000, 'R'));  // and never reads again
                run.code = wait_exit(door, 30'000);
                run.recorded_nothing = differences(before, snapshot(m)).empty();
            }
        }
    }
    if (run.code == -1) wait_exit(door, 0);
    usleep(50000);
    stop = true;
    drain.join();
    return run;
}

// Given a one-minute caller who stops reading at the board 20 s before the
// end, we expect the time limit to end the call while the door waits on its
// output: code 0, no carrier message, before the stall rule would have.
TEST(StalledCaller, TheTimeLimitEndsAStalledOneMinuteCall) {
    if (faketime_library().empty()) GTEST_SKIP() << "libfaketime missing";
    // The sped-up minute is short: on a loaded machine the start-up alone
    // may use it up before the board, so the run is tried again then.
    StalledRun run;
    for (int attempt = 0; attempt < 3 && !run.reached_the_board; ++attempt)
        run = stall_a_caller("MAXTIME 1", 4000);
    ASSERT_TRUE(run.reached_the_board)
        << "the call never reached the board; the console's last bytes: "
        << run.console.substr(run.console.size() > 600 ? run.console.size() - 600 : 0);
    EXPECT_EQ(0, run.code);
    const std::size_t at = run.console.find("Carrier Dropped");
    EXPECT_EQ(std::string::npos, at) << "the time limit, silent: "
                                     << run.console.substr(at == std::string::npos ? 0
                                                           : at > 300              ? at - 300
                                                                                   : 0,
                                                           400);
    EXPECT_TRUE(run.recorded_nothing);
}

// Given a ten-minute caller who stops reading, we expect the stall rule: a
// minute without progress is carrier loss (the local message, code 0,
// nothing recorded), long before the call's end.
TEST(StalledCaller, AMinuteWithoutProgressEndsATenMinuteCall) {
    if (faketime_library().empty()) GTEST_SKIP() << "libfaketime missing";
    const auto t0 = std::chrono::steady_clock::now();
    const StalledRun run = stall_a_caller("MAXTIME 10", 0);
    const auto took =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_EQ(0, run.code);
    EXPECT_NE(std::string::npos, run.console.find("Carrier Dropped")) << "the stall rule";
    EXPECT_TRUE(run.recorded_nothing);
    EXPECT_LT(took, 30) << "a minute and a bit of sped-up time, not ten";
}

// ---- the sysop's lone Escape ----------------------------------------------------------

// Given the sysop's chat on a local call (the console on a pty), we expect a
// lone Escape told from the start of a key sequence 40 ms later and the
// chat closed at once, not at the door's next minute.
TEST(SysopKeys, ALoneEscapeResolvesAfter40Ms) {
    TestMachine m;
    m.use_sample_setup();
    Pty sysop;
    const pid_t door = start_door(m.dir(), {"Toolshac.cfg"}, sysop.slave);
    // The sysop's terminal is read as the caller's is: through an emulator.
    Caller console(dup(sysop.master), false);
    ASSERT_TRUE(console.wait_for("Please enter your name below")) << console.received();
    console.send("\r");
    ASSERT_TRUE(console.wait_for("Press Any Key"));
    console.send(" ");
    ASSERT_TRUE(console.wait_for("M A I N   M E N U"));
    console.send(kF2);
    ASSERT_TRUE(console.wait_for("The SYSOP wants to chat with you."));
    const auto t0 = std::chrono::steady_clock::now();
    console.send("\x1b");
    bool closed = false;
    for (int i = 0; i < 300 && !closed; ++i) {
        console.wait_for("\x01", 10);  // only pumps the screen
        closed = !console.shows("The SYSOP wants to chat with you.");
    }
    const auto took =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0)
            .count();
    EXPECT_TRUE(closed) << "the chat still open 3 s after Escape";
    EXPECT_GE(took, 40) << "a lone Escape waits 40 ms for the rest of a sequence";
    EXPECT_LT(took, 1500);
    console.send("6");
    EXPECT_EQ(0, wait_exit(door));
}

// ---- caller over TCP through socat to /S -------------------------------------------

int free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const int port = ntohs(a.sin_port);
    ::close(s);
    return port;
}

int connect_with_retries(int port) {
    for (int tries = 0; tries < 500; ++tries) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
        ::close(s);
        usleep(20000);
    }
    return -1;
}

class TcpWire : public ::testing::TestWithParam<HangUp> {};

// Given socat listening on TCP and starting the door on a pty for the
// connection, we expect the game over TCP, code 0 at every end, and socat
// and the door both gone once the caller has left.
TEST_P(TcpWire, PlaysAndHangsUp) {
    if (::system("command -v socat >/dev/null 2>&1") != 0) GTEST_SKIP() << "socat not installed";
    TestMachine m;
    remote_setup(m);
    const int port = free_port();
    // The shell outlives the pty's hang-up to note the door's code.
    const std::string exec =
        "SYSTEM:trap '' HUP; " + door_binary() + " TOOLSHAC.CFG /S; echo $? > door.code";
    const pid_t socat = fork();
    if (socat == 0) {
        if (chdir(m.dir().c_str()) != 0) _exit(120);
        const std::string listen =
            "TCP-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr";
        const std::string pty_exec = exec + ",pty";
        // -t: after the caller's end closes, wait for the door to finish.
        execlp("socat", "socat", "-t", "20", listen.c_str(), pty_exec.c_str(),
               static_cast<char*>(nullptr));
        _exit(121);
    }
    const int s = connect_with_retries(port);
    ASSERT_GE(s, 0);
    Caller caller(s);
    // socat's exit follows the door's; the door's own code is in door.code.
    play(caller, socat, m, GetParam(), -1, true);
    for (int waited = 0; waited < 10000 && m.read_file("door.code").empty(); waited += 20)
        usleep(20000);
    EXPECT_EQ("0\n", m.read_file("door.code"));
}

INSTANTIATE_TEST_SUITE_P(Wires, TcpWire,
                         ::testing::Values(HangUp::never, HangUp::at_menu, HangUp::in_hand));

// ---- start-up as the caller sees it (in-process, memory wire) -----------------------

const std::string kRipProbe = "\x1b[0;30m\r\n\x1b[!";

std::string row_with(const TestMachine& m, const std::string& text, int* row) {
    for (int y = 1; y <= 24; ++y)
        if (m.row_utf8(y).find(text) != std::string::npos) {
            *row = y;
            return m.row_utf8(y);
        }
    *row = 0;
    return "";
}

class WireStartUp : public ::testing::Test {
  protected:
    void TearDown() override {
        multiplexer_answer_as(Environment::plain_dos);
        pc_fossil_set_loaded(true);
    }
};

// Given an ANSI caller without RIP and the status colours 7 on 1, we expect
// the probe, the colours put back, then the blue background; locally
// "Checking for RIP" and the green notice "No Multiplexer Detected".
TEST_F(WireStartUp, AnsiCallerGetsTheStatusBackground) {
    TestMachine m;
    remote_setup(m);
    m.caller_types("\x1b[?62;1;2;6;9c");
    int notice_row = 0;
    m.at_step([&] {
        row_with(m, "No Multiplexer Detected", &notice_row);
        if (notice_row) m.expect_text(1, notice_row, "No Multiplexer Detected", 2, 0);
        int rip_row = 0;
        row_with(m, "Checking for RIP", &rip_row);
        EXPECT_GT(rip_row, 0);
        EXPECT_LT(rip_row, notice_row);
    });
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_GT(notice_row, 0);
    EXPECT_EQ(kRipProbe + "\x1b[0m\r\n\x1b[44m", m.sent().substr(0, kRipProbe.size() + 11));
    EXPECT_EQ(GraphicsMode::ansi_colour, door_session.graphics_mode);
}

// Given a RIP terminal, we expect graphics mode 5, "Rip Detected" locally
// and no starting colours sent.
TEST_F(WireStartUp, RipCaller) {
    TestMachine m;
    remote_setup(m);
    m.caller_types("RIPSCRIP015400\r");
    bool seen = false;
    m.at_step([&] {
        int row = 0;
        row_with(m, "Rip Detected", &row);
        seen = row > 0;
    });
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_TRUE(seen);
    EXPECT_EQ(GraphicsMode::rip, door_session.graphics_mode);
    EXPECT_EQ(kRipProbe + "\x1b[0m\r\n", m.sent().substr(0, kRipProbe.size() + 6));
    EXPECT_NE("\x1b[44m", m.sent().substr(kRipProbe.size() + 6, 5));
}

// Given FOSSIL configured and no driver loaded, we expect the warning, a
// 1.5 s pause, and the call carrying on through the BIOS services.
TEST_F(WireStartUp, FossilWithoutDriverWarnsAndCarriesOn) {
    pc_fossil_set_loaded(false);
    TestMachine m;
    remote_setup(m, {"FOSSIL"});
    m.caller_types("\x1b[?62;1;2;6;9c");
    std::vector<std::string> rows;
    int64_t at = 0;
    m.at_step([&] {
        for (int y = 1; y <= 24; ++y) rows.push_back(m.row_utf8(y));
        at = m.elapsed_ms();
    });
    EXPECT_EQ(kWaitingForInput, m.run());
    std::size_t row = 0;
    while (row < rows.size() && rows[row].find("Fossil was not") == std::string::npos) ++row;
    ASSERT_LT(row + 1, rows.size());
    ASSERT_GT(row, 0u);
    EXPECT_EQ(0u,
              rows[row].find("Fossil was not initialized properly! You should change to INTERNAL"));
    EXPECT_EQ(std::string(80, ' '), rows[row - 1]) << "an empty line before the warning";
    EXPECT_EQ(0u, rows[row + 1].find("communications routines."));
    EXPECT_GE(at, 1500);
    EXPECT_NE(std::string::npos, m.sent().find("Press Any Key"));
}

// Given FOSSIL with the driver loaded, we expect no warning and the driver
// initialised once.
TEST_F(WireStartUp, FossilWithDriver) {
    TestMachine m;
    remote_setup(m, {"FOSSIL"});
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_EQ(std::string::npos, m.screen_utf8().find("Fossil was not"));
    EXPECT_EQ(1, pc_fossil_log().initialised);
    EXPECT_NE(std::string::npos, m.sent().find("Press Any Key"));
}

// Given Windows 3.x answering, we expect its notice and its release while
// the door waits.
TEST_F(WireStartUp, WindowsNotice) {
    multiplexer_answer_as(Environment::windows3);
    TestMachine m;
    remote_setup(m);
    m.caller_types("\x1b[?62;1;2;6;9c");
    int row = 0;
    m.at_step([&] { row_with(m, "Windows 3.xx Detected", &row); });
    multiplexer_reset_counts();
    EXPECT_EQ(kWaitingForInput, m.run());
    EXPECT_GT(row, 0);
    EXPECT_GT(multiplexer_releases().windows_release, 0);
    EXPECT_EQ(0, multiplexer_releases().dos_idle);
}

// Given /U, we expect the caller's bytes in UTF-8: the title's blocks as
// their glyphs, escape sequences as they were.
TEST_F(WireStartUp, Utf8Caller) {
    TestMachine m;
    remote_setup(m);
    EXPECT_EQ(kWaitingForInput, m.run({"TOOLSHAC.CFG", "/U"}));
    EXPECT_NE(std::string::npos, m.sent().find("▄▄▄▄"));
    EXPECT_EQ(std::string::npos, m.sent().find("\xDC\xDC"));
    EXPECT_EQ(0u, m.sent().find(kRipProbe));
}

}  // namespace
