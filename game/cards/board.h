// The game board: the static screen with its frames and labels (colour and
// plain versions, after game_run.color_display), the key help in the options box,
// the card counters, the row pointer and the windows of held cards.
// Everything is sent through the door_* terminal operations.
#pragma once

#include <cstdint>

#include "game/cards/card_faces.h"
#include "game/cards/cards.h"

constexpr int kPointerColumn = 47;

// Draws the whole static board: clears the screen, then rows 1 to 23.
void draw_board();

// Writes the key help into the options box (rows 17-21).
void draw_key_help();

// Blanks the interior of the options box (the prompt area).
void clear_prompt_area();

// Prints the values of "Cards Left", "Cards Played" and "Cards In Hand" at
// column 64, rows 18-20.
void show_counters(const GameState& state);
void show_counters(int stock, int played, int in_hand);

// Blanks rows top_row .. top_row + 2 from column 35 to the end of each row.
void clear_hand_area(int top_row);

// Paints the window of a row of held cards with its top-left corner at
// (49, top_row); every card but the top one is partly covered.
void paint_window(const CardRow& hand, int top_row);

// Prints ">" at (47, row) in light grey on black.
void draw_pointer(int row);
// Blanks the pointer at (47, row) in the colour in effect.
void erase_pointer(int row);

// The line under the hands after a split: "Use [5] To Move Pointer" at (46, 22).
void draw_pointer_line();
