// What the main menu's choices 1-5 run.
#pragma once

void menu_play_solitaire();
void menu_view_score_card();
void menu_view_daily_champs();
void menu_view_daily_scores();
void menu_instructions();
