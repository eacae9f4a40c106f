// The rules of the game: the moves on the held cards, how a window is
// refilled, what plays and bonuses are worth, and the won hand.  Each move
// changes the GameState, adds its points to the working record game.player
// (day game.play_day) and repaints its part of the board.  An illegal move
// changes nothing.
#pragma once

#include <cstdint>

#include "game/cards/cards.h"

// Points of the plays and of the won hand.
constexpr int32_t kPlayTwoPoints = 200;
constexpr int32_t kPlayFourPoints = 400;
constexpr int32_t kWinPoints = 10000;

// The hand the moves work on: the main hand, or the split hand while split
// and the pointer is on row 13.
CardRow& active_hand(GameState& state);

// The first screen row of a hand: 8 for the main hand, 12 for the split hand.
int hand_top_row(const GameState& state, const CardRow& hand);

// The day's allowance of hands: hands_per_day + free_hands of the play day.
int day_allowance();

// ---- the moves (keys of the play loop) -----------------------------------

// Enter with cards in the stock: the next stock card goes on top of the hand.
void draw_from_stock(GameState& state, CardRow& hand);
// Enter with the stock empty: the hand's oldest card goes on top (needs four
// or more held cards).
void draw_from_front(GameState& state, CardRow& hand);
// "2": the first and the top card of the window share a suit; the two cards
// between them are played (200 points).
void play_two(GameState& state, CardRow& hand);
// "4": the first and the top card of the window share a rank; all four are
// played (400 points).
void play_four(GameState& state, CardRow& hand);
// Space: the two middle cards of the main hand's window share a rank; the
// third and the top card start the split hand.
void split_cards(GameState& state);
// "5": moves the pointer between the two hands while split.
void toggle_pointer(GameState& state);

// ---- steps shared by the moves --------------------------------------------

// Draws the next stock card onto the top of a hand.
void draw_card_onto(GameState& state, CardRow& hand);
// After a play: hidden cards slide into the window, then stock cards fill it
// up to four while the stock lasts.
void refill_window(GameState& state, CardRow& hand);
// After a draw or a play: counters, bonuses, and the pointer when split.
void finish_move(GameState& state);
// Adds n points to the play day's score and to the monthly score, then
// reprints both.
void add_points(int32_t n);
// Pays the 12-, 24-, 36- and 48-card bonuses, each once per hand.
void award_bonuses(GameState& state);
// Keeps a message up for 3 seconds, or 1 second when a key comes during the
// first second; one key typed meanwhile is read and thrown away.
void pause_message();
// All 52 cards played: the banner, 10,000 points and a free hand, then the
// Another Hand / Quit prompt.
void win_hand(GameState& state);
