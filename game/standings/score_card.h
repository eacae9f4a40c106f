// The Score Card: every player of the month ranked by his monthly total,
// eleven to a page, with last month's champion and the all-time record.
// Opened from the main menu, the play loop's "S" and after a game.
#pragma once

// Draws the card and pages through the players; returns after the last
// page's key or a "N" at a More prompt.  The caller redraws its own screen.
void show_score_card();
