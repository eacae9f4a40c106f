// Main-menu choice 1: check-in, the board, the deal and the play loop.
// Never returns: every end of a game ends the program.
#pragma once

void play_sequence();
