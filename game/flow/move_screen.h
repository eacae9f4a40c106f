// Shows what a move did: each event of the card rules painted in its order
// on the board (the windows, counters, pointer, scores, the bonus messages
// with their pause, the won hand's banner), and the win prompt.
// Game code: everything goes through the door_* terminal operations.
#pragma once

#include "game/cards/moves.h"

// Paints the events in order.  True when the last one was a won hand: the
// win prompt comes next.
bool show_move(const MoveEvents& events);

// The win prompt in the prompt area: the hands remaining, "[A]nother Hand"
// and "[Q]uit".
void show_win_prompt();
