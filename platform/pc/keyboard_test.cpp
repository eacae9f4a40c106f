// The keyboard stand-in's scripted source.
#include "platform/pc/keyboard.h"

#include <gtest/gtest.h>

namespace {

// Pushes three codes into the scripted queue and reads them back in order until none is left.
TEST(Keyboard, ScriptDeliversCodesInOrder) {
    keyboard_use_script();
    // The explicit length keeps the scan code behind the zero byte.
    keyboard_script_push(std::string("a\0\x3b", 3));
    EXPECT_TRUE(keyboard_key_waiting());
    EXPECT_EQ('a', keyboard_read_key());
    EXPECT_EQ(0, keyboard_read_key());
    EXPECT_EQ(59, keyboard_read_key());
    EXPECT_FALSE(keyboard_key_waiting());
}

}  // namespace
