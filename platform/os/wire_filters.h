// What the line does to the bytes between the door and the caller, apart
// from carrying them: the telnet filter, the UTF-8 input decoder and the
// UTF-8/telnet output form.  Plain records and operations; no I/O here
// (replies to the telnet peer are appended to a string the wire writes).
#pragma once

#include <cstdint>
#include <string>

// Telnet, as a server that has the line handed to it: commands from the
// peer are taken out of the data; option requests are answered (the door
// will ECHO, suppress go-ahead and talk binary; everything else is
// refused); IAC IAC is a data FFh; CR LF and CR NUL are one CR.
//
// Each option of each end is in one of the four states of RFC 1143: a
// request that changes nothing, and the peer's answer to a request of
// ours, get no answer, so two ends never argue in a loop.
enum class TelnetOption : uint8_t { no, yes, want_no, want_yes };

struct TelnetFilter {
    enum class State : uint8_t { data, after_cr, iac, option, sub, sub_iac } state = State::data;
    uint8_t command = 0;          // WILL/WONT/DO/DONT waiting for its option
    bool seen_command = false;    // the peer has sent a telnet command
    TelnetOption us[256] = {};    // options at this end
    TelnetOption peer[256] = {};  // options at the peer's end
};

inline constexpr uint8_t kTelnetIac = 255, kTelnetDont = 254, kTelnetDo = 253, kTelnetWont = 252,
                         kTelnetWill = 251, kTelnetSb = 250, kTelnetSe = 240;
inline constexpr uint8_t kTelnetBinary = 0, kTelnetEcho = 1, kTelnetSga = 3;

// Feeds one byte from the peer.  Returns the data byte it stands for, or -1
// when it was part of a command.  Replies go to `reply`.
int telnet_input(TelnetFilter& t, uint8_t byte, std::string& reply);
// Asks the peer: this end will do `option` (WILL), or the peer should (DO).
// Appends the request unless the option is on or asked for already.
void telnet_offer(TelnetFilter& t, uint8_t option, std::string& request);
void telnet_ask_peer(TelnetFilter& t, uint8_t option, std::string& request);

// UTF-8 from the caller back into CP437.
struct Utf8Decoder {
    uint8_t pending[4] = {};
    uint8_t have = 0;
    uint8_t need = 0;
};

// Feeds one byte; appends the CP437 bytes it completes ('?' for a broken
// sequence or a character CP437 does not have).
void utf8_input(Utf8Decoder& d, uint8_t byte, std::string& out);

// True for the CP437 bytes a terminal takes as controls (NUL, BEL, BS, TAB,
// LF, FF, CR, ESC): these go out unchanged in UTF-8 mode, every other byte
// as its glyph (so the card suits 3-6 arrive as ♥♦♣♠).
bool is_terminal_control(uint8_t byte);

// Appends one door byte in line form.
void line_form(uint8_t byte, bool utf8, bool telnet, std::string& out);
