// The play loop: keys to moves, the time fields, the idle warning and
// time-out, the front-draw notice, the redraw, and the prompts that end a
// hand (the win prompt, another hand, quit with the make-up offer, game
// over).  The moves themselves are the card rules of game/cards/moves.h;
// the loop shows what they did.  Every function works on the hand in play it
// is given; only play_solitaire names the visit's game_state.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include "game/cards/cards.h"
#include "game/cards/moves.h"

// Main-menu choice 1: check-in, the board for the day to play, the first
// deal and the play loop.  Never returns: every end of a game ends the
// program.
[[noreturn]] void play_solitaire();

// Runs the game from the first dealt hand; never returns: every way out of
// it ends the program.
[[noreturn]] void play_loop(GameState& state);

// Where the moves score: the player's working record and the day played.
ScoreSheet score_sheet();

// Repaints the whole game screen from the hand in play.
void redraw_board(const GameState& state);

// Counts the ended hand and deals a new one.
void start_another_hand(GameState& state);

// Counts and records the hand in play, then continues on a make-up day picked
// in the calendar, or ends the program through the game-over prompt.
void quit_game(GameState& state);

// Starts the first hand of the make-up day picked in the calendar.
void start_make_up_hand(GameState& state);

// "Q" during play: continue, another hand (while the day has one) or quit.
void end_of_hand_prompt(GameState& state);

// After a won hand: "A" another hand or "Q" quit; other keys are ignored.
void win_prompt(GameState& state);

// Shows a move's events; after a won hand runs the win prompt, then the
// move's last step on the hand then in play.
void play_move(GameState& state, const MoveEvents& events);

// "GAME  OVER" and "View Score Card [Y/N]", then the bulletins and the
// return to the BBS.
[[noreturn]] void game_over_prompt();

// The idle count of the loop: changes of the minutes left since the last key.
struct IdleWatch {
    int idle_minutes = 0;
    bool idle_warned = false;
};

// One pass of the loop before the key test: the idle warning or time-out,
// the redraw after a chat, the time fields when the minutes left changed.
void watch_idle_and_clock(const GameState& state, IdleWatch& idle);

// Acts on one key read during play (after the front-draw notice).
void act_on_key(GameState& state, unsigned char key);

// One pass of the loop: the idle watch and the time fields, then, when a key
// is waiting, the key read, the front-draw notice and the key acted on.
// False when no key was waiting.
bool play_loop_pass(GameState& state, IdleWatch& idle);
