// Small pieces shared by the standings screens, over the game's screen
// helpers: the More prompt between pages, "Press Any Key" and right-aligned
// score texts.  Game code: everything goes through the door_* operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/screen/screen.h"

// The More prompt at (35, 23): "More " in `more_fore`, "[Y/N]" and " ?".
void print_more_prompt(int more_fore);

// Reads keys until Y, y or Enter (true) or N, n (false); others are ignored.
bool read_more_answer();

// The rows a page of a listing fills, cleared for the next page.
struct ListedRows {
    int column;  // cleared from here to the end of each row
    int first_row;
    int rows;
    bool prompt_row;  // the More prompt's row is cleared too
};
// The More prompt between two pages (its "More " in `more_fore`): true when
// the caller wants the next page, the listed rows then cleared for it.
bool more_wanted(int more_fore, const ListedRows& listed);

// At (32, 23): "*" in 12, " Press Any Key " in 15, "*" in 12.
void print_press_any_key_stars();

// Column where a score text starts so that it ends in `end_column`, chosen
// by the text's length (a text of 1 character ends there, "0" included).
int right_aligned_column(std::string_view score_text, int end_column);
