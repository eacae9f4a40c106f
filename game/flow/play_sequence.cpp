// The play sequence: not built yet, the menu choice does nothing.
#include "game/flow/play_sequence.h"

void play_sequence() {}
