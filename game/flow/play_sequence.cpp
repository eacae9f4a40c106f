// Main-menu choice 1: check-in, the board for the day to play, the first deal
// and the play loop, which ends the program.
#include "game/flow/play_sequence.h"

#include <string>

#include "door/terminal/terminal.h"
#include "game/cards/board.h"
#include "game/cards/cards.h"
#include "game/cards/play_loop.h"
#include "game/flow/check_in.h"
#include "game/flow/day_panel.h"
#include "game/game_session.h"

void play_sequence() {
    check_in_player();
    if (game.make_up_chosen) {
        // The board with the calendar is on the screen: refresh it for the
        // picked day.
        show_make_up_day_panel();
        game.make_up_chosen = false;
    } else {
        draw_board();
        show_day_panel();
    }
    door_goto(11, 19);
    door_set_color(15, 0);
    door_print("Dealing......");
    deal_hand(game_state);
    paint_window(game_state.main_hand, kMainHandTopRow);
    show_counters(game_state);
    door_goto(11, 19);
    door_print(std::string(13, ' '));
    draw_key_help();
    play_loop();
}
