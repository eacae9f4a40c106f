/*
 * Gives main menu choices 1-5 a plain function each: four hand straight on to the play sequence or
 * a standings screen, while the daily scores first ask until the day lies within the month.
 */
#include "game/flow/menu_choices.h"

#include "door/terminal/terminal.h"
#include "game/flow/play_sequence.h"
#include "game/game_session.h"
#include "game/standings/daily_screens.h"
#include "game/standings/instructions.h"
#include "game/standings/score_card.h"

void menu_play_solitaire() { play_sequence(); }
void menu_view_score_card() { show_score_card(); }
void menu_view_daily_champs() { show_daily_champs(); }

// Asks for a day of this month (a later day than today is accepted).
void menu_view_daily_scores() {
    door_goto(31, 21);
    door_set_color(14, 0);
    door_print("Enter Day Number: ");
    door_set_color(15, 0);
    int16_t day;
    do {
        door_goto(49, 21);
        door_print("      ");
        // Printing the blanks moved the cursor off the answer field.
        door_goto(49, 21);
        day = door_read_number();
    } while (day < 1 || day > game.days_in_month);
    show_daily_scores(day);
}

void menu_instructions() { show_instructions(); }
