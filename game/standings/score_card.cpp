// The score card: not built yet.
#include "game/standings/score_card.h"

void show_score_card() {}
