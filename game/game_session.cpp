// The one GameSession of the run.
#include "game/game_session.h"

GameSession game_run;
