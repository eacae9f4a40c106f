// record_game_result: the champion file's all-time record and day champion,
// then the player's roster record, each under its file's write lock, so of
// two nodes recording at once neither loses the other's change.
#include "game/standings/record_game.h"

#include "game/flow/dates.h"
#include "game/game_session.h"
#include "game/records/champion_file.h"
#include "game/records/roster.h"

namespace {

constexpr const char* kTiedName = "Player's Tied";

// Only a strictly higher monthly total takes the all-time record.
void update_all_time_record(ChampionRecord& champions, const PlayerRecord& player,
                            const ScoreTexts& texts) {
    if (player.month_score <= champions.record_score) return;
    champions.record_name = player.name;
    champions.record_score = player.month_score;
    champions.record_score_text = texts.month;
}

// A higher score takes the day; an equal, non-zero score of another player
// makes the day a tie (the score stays).
void update_day_champion(ChampionRecord& champions, const PlayerRecord& player, int day,
                         const ScoreTexts& texts) {
    DayChampion& champion = day_champion(champions, day);
    const int32_t score = day_entry(player, day).score;
    if (score > champion.score) {
        champion.name = player.name.substr(0, kChampionNameCapacity);
        champion.score = score;
        champion.score_text = texts.day;
    } else if (score == champion.score && champion.score != 0 && champion.name != player.name) {
        champion.name = kTiedName;
    }
}

}  // namespace

void record_game_result() {
    // The texts stored beside the scores are made from the scores themselves.
    const ScoreTexts texts = format_scores(game_run.player, game_run.play_day);
    DosFile roster = open_roster();
    update_champion_record([&texts](ChampionRecord& champions) {
        update_all_time_record(champions, game_run.player, texts);
        update_day_champion(champions, game_run.player, game_run.play_day, texts);
    });
    write_player_back(roster, game_run.player, game_run.player_position, game_run.new_player);
    file_close(roster);
}
