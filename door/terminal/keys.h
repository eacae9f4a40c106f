// The key codes the door reads, by name.  Keys arrive as the PC keyboard
// and a caller's terminal give them: one byte, or 0 followed by a scan code
// for an extended key (the sysop's function keys).
#pragma once

#include <cstdint>

namespace key {
// Ctrl-A and Ctrl-N: door_read_key swallows them.
inline constexpr uint8_t kCtrlA = 1;
inline constexpr uint8_t kCtrlN = 14;
// What a sysop chat hands the waiting game code when it ends: Ctrl-C, which
// no screen takes as a choice, so the game only sees chat_happened and redraws.
inline constexpr uint8_t kChatEnded = 3;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
// The byte before a scan code.
inline constexpr uint8_t kExtended = 0;
// Scan codes of F1..F10; a function key's number is its code less kF1 - 1.
inline constexpr uint8_t kF1 = 59;
inline constexpr uint8_t kF10 = 68;
}  // namespace key
