// Telnet filter, UTF-8 decoder and the line form of the door's bytes.
#include "platform/os/wire_filters.h"

#include "platform/core/cp437.h"

namespace {

bool we_offer(uint8_t option) {
    return option == kTelnetEcho || option == kTelnetSga || option == kTelnetBinary;
}
bool we_accept_from_peer(uint8_t option) {
    return option == kTelnetSga || option == kTelnetBinary;
}

void send_option(std::string& reply, uint8_t command, uint8_t option) {
    reply += static_cast<char>(kTelnetIac);
    reply += static_cast<char>(command);
    reply += static_cast<char>(option);
}

using Option = TelnetOption;

// The peer's WILL or WONT for an option at its end, or DO or DONT for one at
// ours: `on` is what it asks for or announces, `agree` whether this end
// accepts the option, `yes` and `no` the answers (DO and DONT, or WILL and
// WONT).
void negotiate_one(Option& state, bool on, bool agree, uint8_t yes, uint8_t no, uint8_t option,
                   std::string& reply) {
    switch (state) {
        case Option::no:
            if (!on) return;  // off already: nothing changes, no answer
            if (agree) {
                state = Option::yes;
                send_option(reply, yes, option);
            } else {
                send_option(reply, no, option);
            }
            return;
        case Option::yes:
            if (on) return;  // on already
            state = Option::no;
            send_option(reply, no, option);
            return;
        case Option::want_no:
            state = Option::no;  // our request answered (either way it is off)
            return;
        case Option::want_yes:
            state = on ? Option::yes : Option::no;  // our request answered
            return;
    }
}

void negotiate(TelnetFilter& t, uint8_t command, uint8_t option, std::string& reply) {
    switch (command) {
        case kTelnetDo:
        case kTelnetDont:
            negotiate_one(t.us[option], command == kTelnetDo, we_offer(option), kTelnetWill,
                          kTelnetWont, option, reply);
            break;
        case kTelnetWill:
        case kTelnetWont:
            negotiate_one(t.peer[option], command == kTelnetWill, we_accept_from_peer(option),
                          kTelnetDo, kTelnetDont, option, reply);
            break;
        default:
            break;
    }
}

void ask(Option& state, uint8_t command, uint8_t option, std::string& request) {
    if (state == Option::yes || state == Option::want_yes) return;
    state = Option::want_yes;
    send_option(request, command, option);
}

constexpr uint8_t kCr = 13, kLf = 10;

}  // namespace

int telnet_input(TelnetFilter& t, uint8_t b, std::string& reply) {
    using S = TelnetFilter::State;
    switch (t.state) {
        case S::after_cr:
            t.state = S::data;
            if (b == kLf || b == 0) return -1;
            [[fallthrough]];
        case S::data:
            if (b == kTelnetIac) {
                t.state = S::iac;
                return -1;
            }
            if (b == kCr) t.state = S::after_cr;
            return b;
        case S::iac:
            t.seen_command = true;
            if (b == kTelnetIac) {
                t.state = S::data;
                return kTelnetIac;
            }
            if (b >= kTelnetWill && b <= kTelnetDont) {
                t.command = b;
                t.state = S::option;
            } else {
                t.state = b == kTelnetSb ? S::sub : S::data;  // NOP, AYT, GA...: nothing to do
            }
            return -1;
        case S::option:
            negotiate(t, t.command, b, reply);
            t.state = S::data;
            return -1;
        case S::sub:
            if (b == kTelnetIac) t.state = S::sub_iac;
            return -1;
        case S::sub_iac:
            t.state = b == kTelnetSe ? S::data : S::sub;
            return -1;
    }
    return -1;
}

void telnet_offer(TelnetFilter& t, uint8_t option, std::string& request) {
    ask(t.us[option], kTelnetWill, option, request);
}

void telnet_ask_peer(TelnetFilter& t, uint8_t option, std::string& request) {
    ask(t.peer[option], kTelnetDo, option, request);
}

void utf8_input(Utf8Decoder& d, uint8_t b, std::string& out) {
    if (d.need != 0) {
        if ((b & 0xC0) == 0x80) {
            d.pending[d.have++] = b;
            if (d.have < d.need) return;
            const cp437::Utf8Char c =
                cp437::decode_utf8(reinterpret_cast<const char*>(d.pending), d.have);
            const int cp = c.length == d.have ? cp437::from_code_point(c.code) : -1;
            out += cp < 0 ? '?' : static_cast<char>(cp);
            d.need = d.have = 0;
            return;
        }
        out += '?';  // the sequence broke off; this byte starts afresh
        d.need = d.have = 0;
    }
    if (b < 0x80) {
        out += static_cast<char>(b);
    } else if (b >= 0xC2 && b <= 0xF4) {
        d.pending[0] = b;
        d.have = 1;
        d.need = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    } else {
        out += '?';  // a continuation byte on its own, or never valid
    }
}

bool is_terminal_control(uint8_t b) {
    return b == 0 || b == 7 || b == 8 || b == 9 || b == 10 || b == 12 || b == 13 || b == 27;
}

void line_form(uint8_t b, bool utf8, bool telnet, std::string& out) {
    if (utf8 && (b >= 0x7F || (b < 0x20 && !is_terminal_control(b)))) {
        cp437::append_utf8(out, b, true);
        return;
    }
    out += static_cast<char>(b);
    if (telnet && b == kTelnetIac) out += static_cast<char>(kTelnetIac);
}
