// DoorSession: the door layer's one state record for the whole run.  Door
// start-up sets its start values, the configuration reader its settings, the
// drop-file reader the caller's data; the other door operations and the game
// read it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// COM ports 1-4 as the PC's BIOS sets them up: I/O base address and IRQ.
// The configuration's PORT1-PORT4 lines change them.
inline constexpr std::array<uint16_t, 4> kStandardPortBase = {0x3F8, 0x2F8, 0x3E8, 0x2E8};
inline constexpr std::array<uint8_t, 4> kStandardPortIrq = {4, 3, 4, 3};

// The BBS software of BBSTYPE; it chooses the drop-file reader.  The codes
// are those the door has always used (2 is given by no BBSTYPE value and
// reads no drop file).
enum class BbsType : uint8_t {
    local = 1,        // LOCAL: no drop file, the local logon
    quick = 3,        // QUICK: DORINFOn.DEF, graphics counted one higher
    pcboard_12 = 4,   // PCB12: PCBOARD.SYS
    wwiv = 5,         // WWIV: chain.txt
    pcboard_15 = 6,   // PCB15: PCBoard.Sys, which may ask for RIP
    rbbs = 7,         // RBBS: DORINFOn.DEF
    phoenix = 8,      // PHOENIX: info.bbs
    callinfo = 9,     // CALLINFO: callinfo.bbs
    pcboard_14 = 10,  // PCB14: PCBoard.Sys
    door_sys = 11,    // WC30, DOORSYS: DOOR.SYS
    spitfire = 12,    // SPITFIRE: SFDOORS.DAT
    two_am = 13,      // 2AM: JUMPER.DAT
    tribbs = 14,      // TRIBBS: TRIBBS.SYS
    door32 = 15,      // DOOR32: DOOR32.SYS
};

// The caller's display level from the drop file.  A DORINFO file may give
// other values (its number plus one); they are kept as they come.
enum class GraphicsMode : uint8_t {
    plain = 1,        // plain text
    ansi = 2,         // ANSI, as DORINFO and JUMPER.DAT report it
    ansi_colour = 3,  // ANSI colour
    rip = 5,          // RIP
};

// How the caller's bytes travel on Linux (the wire behind the port).
enum class WireChoice : uint8_t {
    serial_port,  // the COM port of the drop file (stand-in UART or FOSSIL)
    stdio,        // standard input/output handed over by the BBS (/S)
    socket,       // an inherited socket handle (/H:n)
    memory,       // tests
};

// The caller was handed over by the BBS on a descriptor (standard
// input/output or a socket): remote whatever the drop file says about its
// port.  A new wire must answer here (no default: the compiler asks).
constexpr bool caller_is_remote(WireChoice wire) {
    switch (wire) {
        case WireChoice::stdio:
        case WireChoice::socket:
            return true;
        case WireChoice::serial_port:
        case WireChoice::memory:
            return false;
    }
    return false;
}

struct DoorSession {
    std::string user_first_name;  // at most 30, upper case
    std::string user_last_name;
    uint8_t node_number = 1;
    bool local_mode = false;
    GraphicsMode graphics_mode = GraphicsMode::ansi_colour;
    uint32_t baud_rate = 0;
    uint8_t com_port = 0;
    int16_t time_allowed = 0;
    int16_t time_adjust = 0;
    ClockTime start_time;
    // The call clock's start on the monotonic clock (ms), and how far into
    // its second the wall clock was then; -1 until the clock is started.
    int64_t start_monotonic_ms = -1;
    int start_second_ms = 0;
    bool chat_happened = false;
    BbsType bbs_type = BbsType::local;
    // BBSNAME, at most 71 characters; until a line sets it, the name
    // toolsetup shows as its example, after the publisher the title screen
    // names ("Kestrel Ware Presents").
    std::string bbs_name = "Kestrel Ware BBS";
    // SYSOPFIRST and SYSOPLAST, at most 31 characters each; until a line
    // sets them, the default sysop name.
    std::string sysop_first_name = "TAVO";
    std::string sysop_last_name = "REN";
    uint16_t max_time = 999;
    bool status_enabled = true;
    uint8_t status_fore = 7;
    uint8_t status_back = 1;
    bool local_color = true;
    bool local_screen_off = false;
    bool quick_graphics = false;
    bool use_fossil = false;
    bool fossil_external = false;
    uint32_t lock_baud = 0;
    std::string drop_path;
    std::string drop_file;  // /P: named an existing file: that file is the drop file
    std::array<uint16_t, 4> port_base = kStandardPortBase;  // COM ports 1-4
    std::array<uint8_t, 4> port_irq = kStandardPortIrq;
    bool local_rip = false;
    bool network_release = false;
    uint8_t multitasker = 0;
    bool last_key_remote = false;

    // Status line state (call guard).
    bool help_shown = false;
    bool status_redraw = true;
    bool time_limit_on = false;  // set at the end of start-up
    bool port_open = false;      // the link was opened (the exit handler closes it)

    // Set by the game while this node runs the monthly maintenance: the door's
    // abnormal ends then delete the lock file, so other nodes are not left
    // waiting for it.
    bool holds_lock = false;
    std::string lock_file;  // door_lock_file_name's choice; empty until made

    // Linux wires (additions beyond the PC's serial port).
    WireChoice wire_choice = WireChoice::serial_port;
    int socket_handle = -1;     // /H:n, or the handle of DOOR32.SYS
    bool telnet_stdio = false;  // /T: the stdio caller is a telnet client
    bool utf8_caller = false;   // /U: UTF-8 to and from the caller instead of CP437
    std::string com_device[4];  // COMDEVICE n path; empty: /dev/ttyS(n-1)
};

extern DoorSession door_session;

// The node a number names: 0 (no node given) is node 1.
inline uint8_t node_or_first(int node) {
    return static_cast<uint8_t>(node == 0 ? 1 : node);
}

// The maintenance lock file: no extension, in the current directory.
inline constexpr const char* kLockFileName = "Toolshac";
// The lock's name when the door program itself, called Toolshac on Linux,
// sits in the door directory under the lock's name.
inline constexpr const char* kProgramLockFileName = "Toolshac.lck";

// The lock file this run uses: kLockFileName, or kProgramLockFileName when a
// program occupies that name (every node sees the same program file, so
// all agree).  Decided at the first call of the run; the system log says so
// once when the other name is used.
const std::string& door_lock_file_name();

// Deletes the lock file when this node holds it (abnormal ends).
void door_delete_lock_if_held();
