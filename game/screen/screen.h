// The small pieces every game screen is painted with: the PC colours by
// name, text at a cell in a colour, the colour or plain choice, runs of one
// glyph, clearing the rest of a row, the Y/N answer and the pause of a
// message.  Game code: everything goes through the door_* operations; this
// file includes nothing of the game but its session values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The PC text colours: 0-7 for a background, 0-15 for a foreground.
namespace colour {
inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_red = 12;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
}  // namespace colour

// `in_colour` when the game is shown in colour (game_run.color_display), else
// `plain`.
int shade(int in_colour, int plain);

// Sets the colour and prints `text` where the cursor stands.
void put(std::string_view text, int fore, int back = colour::black);
// The same at (x, y).
void put_at(int x, int y, std::string_view text, int fore, int back = colour::black);
// Prints `text` at (x, y) in the colour in effect.
void print_at(int x, int y, std::string_view text);

// `count` copies of `glyph` (one or more CP437 bytes); none for count <= 0.
std::string repeat(std::string_view glyph, int count);

// A "[K]eyword" piece of a prompt at (x, y): the brackets in light grey, the
// key in white, the rest in yellow (white in the plain version).
void key_choice(int x, int y, std::string_view key, std::string_view rest);

// Clears row `row` from `column` to its end.
void clear_from(int column, int row);

// Reads keys until Y or y (true) or N or n (false); other keys are ignored.
bool read_yes_no();

// Keeps a message up for 3 seconds, or 1 second when a key comes during the
// first second; one key typed meanwhile is read and thrown away.
void pause_message();
