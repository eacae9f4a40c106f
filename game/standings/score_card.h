// The score card of all players, ranked by month score.
#pragma once

void show_score_card();
