// The play loop: keys to moves, the time fields, the idle warning and
// time-out, the front-draw notice, the redraw, and the prompts that end a
// hand (another hand, quit with the make-up offer, game over).
// Game code: everything goes through the door_* terminal operations.
#pragma once

// Runs the game from the first dealt hand; never returns: every way out of
// it ends the program.
[[noreturn]] void play_loop();

// Repaints the whole game screen from game_state.
void redraw_board();

// Counts the ended hand and deals a new one.
void start_another_hand();

// Counts and records the hand in play, then continues on a make-up day picked
// in the calendar, or ends the program through the game-over prompt.
void quit_game();

// Starts the first hand of the make-up day picked in the calendar.
void start_make_up_hand();

// "Q" during play: continue, another hand (while the day has one) or quit.
void end_of_hand_prompt();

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
void watch_idle_and_clock(IdleWatch& idle);

// Acts on one key read during play (after the front-draw notice).
void act_on_key(unsigned char key);

// One pass of the loop: the idle watch and the time fields, then, when a key
// is waiting, the key read, the front-draw notice and the key acted on.
// False when no key was waiting.
bool play_loop_pass(IdleWatch& idle);
