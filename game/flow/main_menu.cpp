// The main menu's loop and its choices.
#include "game/flow/main_menu.h"

#include <cstdint>

#include "door/terminal/terminal.h"
#include "game/flow/play_loop.h"
#include "game/flow/screens.h"
#include "game/game_session.h"
#include "game/screen/screen.h"
#include "game/standings/daily_screens.h"
#include "game/standings/instructions.h"
#include "game/standings/score_card.h"
#include "platform/watch_socket/watch_server.h"

void main_menu() {
    for (;;) {
        watch_set_activity("main menu");
        show_main_menu();
        uint8_t key;
        // Other keys are dropped without a redraw, so the switch below needs no default case.
        do key = door_read_key();
        while (key < '1' || key > '6');
        switch (key) {
            case '1':
                play_solitaire();
                break;
            case '2':
                show_score_card();
                break;
            case '3':
                show_daily_champs();
                break;
            case '4':
                view_daily_scores();
                break;
            case '5':
                show_instructions();
                break;
            case '6':
                return_to_bbs();
                // Leaves the loop as well as the switch; the other choices break and so come round
                // to a freshly drawn menu.
                return;
        }
    }
}

void view_daily_scores() {
    const WatchActivity activity("daily scores, picking a day");
    put_at(31, 21, "Enter Day Number: ", colour::yellow);
    door_set_color(colour::white, colour::black);
    int16_t day;
    do {
        // The prompt is 18 characters from column 31, so the answer starts at 49. The blanks wipe
        // a refused answer of up to six characters, and the cursor must go back because printing
        // them moved it.
        print_at(49, 21, "      ");
        door_goto(49, 21);
        day = door_read_number();
    } while (day < 1 || day > game_run.days_in_month);
    show_daily_scores(day);
}
