// The main menu's loop: the menu screen, a key 1-6, and what each choice
// runs.  Choice 1 never comes back (every end of a game ends the program);
// choice 6 returns to the BBS.
// Game code: everything goes through the door_* terminal operations.
#pragma once

// Shows the menu and runs the chosen item until the caller leaves.
void main_menu();

// Choice 4: asks for a day of this month (a later day than today is
// accepted) and shows its scores.
void view_daily_scores();
