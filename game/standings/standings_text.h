// Small pieces shared by the standings screens: coloured prompt pieces, the
// More prompt, "Press Any Key", runs of one CP437 character and right-aligned
// score texts.  Game code: everything goes through the door_* operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// `count` copies of one CP437 byte.
std::string repeat_char(char byte, int count);

// Prints `text` in foreground `fore` on background 0.
void print_in(int fore, std::string_view text);

// The More prompt at (35, 23): "More " in `more_fore`, "[Y/N]" and " ?".
void print_more_prompt(int more_fore);

// Reads keys until Y, y or Enter (true) or N, n (false); others are ignored.
bool read_more_answer();

// At (32, 23): "*" in 12, " Press Any Key " in 15, "*" in 12.
void print_press_any_key_stars();

// Column where a score text starts so that it ends in `end_column`, chosen
// by the text's length (a text of 1 character ends there, "0" included).
int right_aligned_column(std::string_view score_text, int end_column);
