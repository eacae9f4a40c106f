// Test fixture for check-in, the calendar and the day panel: the screen
// fixture of the standings (remote caller on the memory wire, scripted keys,
// a fresh door directory) with a date on the fake clock, the game settings,
// a caller name, an empty champion file and a started call clock.
#pragma once

#include <string>
#include <vector>

#include "door/terminal/call_guard.h"
#include "game/flow/dates.h"
#include "game/records/records.h"
#include "game/standings/standings_fixture_test.h"

class FlowTest : public StandingsScreenTest {
  protected:
    void SetUp() override {
        StandingsScreenTest::SetUp();
        game_run.settings.hands_per_day = 3;
        game_run.settings.make_up_days = 2;
        game_run.settings.game_bbs_name = "Kestrel Ware BBS";
        game_run.player_name = "ADA LOVELACE";
        door_session.time_allowed = 60;
        set_date(2026, 12, 15);
        write_champions(initial_champion_record());
        write_roster({});
    }

    // Today on the fake clock at 10:00, read as start-up reads it.
    void set_date(int year, int month, int day) {
        clock_use_fake(year, month, day, 10, 0, 0);
        door_start_clock();
        read_today();
    }

    // A record of the caller with today started and the hand numbers of days
    // 1, 2, ... as given (a day with hand number 1 is left not started).
    PlayerRecord caller_with(const std::vector<int>& hand_numbers) const {
        PlayerRecord p = new_player_record(game_run.player_name);
        for (std::size_t i = 0; i < hand_numbers.size(); ++i) {
            DayEntry& d = p.days[i];
            d.hand_number = static_cast<int16_t>(hand_numbers[i]);
            d.started = d.hand_number > 1;
            if (d.started) ++p.days_played;
        }
        DayEntry& today = p.days[static_cast<std::size_t>(game_run.today - 1)];
        if (!today.started) ++p.days_played;
        today.started = true;
        return p;
    }

    // Reads the roster file as records.
    std::vector<PlayerRecord> roster_records() const {
        std::string bytes;
        EXPECT_TRUE(read_whole_file(kRosterFileName, bytes));
        std::vector<PlayerRecord> out;
        for (std::size_t at = 0; at + kPlayerRecordSize <= bytes.size(); at += kPlayerRecordSize)
            out.push_back(
                decode_player_record(std::string_view(bytes).substr(at, kPlayerRecordSize)));
        return out;
    }
};
