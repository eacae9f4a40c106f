// Check-in: a new or known caller, the first visit of a day, hands left, a
// used-up day with and without make-up days; the day rules and the make-up
// test.
#include "game/flow/check_in.h"

#include "game/cards/cards.h"
#include "game/flow/day_rules.h"
#include "game/flow/flow_fixture_test.h"
#include "game/flow/play_loop.h"
#include "platform/watch_socket/watch_server.h"

namespace {

class CheckInTest : public FlowTest {};

PlayerRecord other(const std::string& name) {
    PlayerRecord p = new_player_record(name);
    p.days_played = 2;
    p.month_score = 1200;
    return p;
}

// Given an empty roster, we expect a new record at position 0 with today
// started and days_played 1; nothing is written yet.
TEST_F(CheckInTest, NewPlayerInAnEmptyRoster) {
    EXPECT_EQ(0, run(check_in_player));
    EXPECT_TRUE(game_run.new_player);
    EXPECT_EQ(0, game_run.player_position);
    EXPECT_EQ("ADA LOVELACE", game_run.player.name);
    EXPECT_EQ(1, game_run.player.days_played);
    for (int day = 1; day <= 31; ++day) {
        EXPECT_EQ(day == 15, game_run.player.days[day - 1].started) << day;
        EXPECT_EQ(1, game_run.player.days[day - 1].hand_number) << day;
        EXPECT_EQ(0, game_run.player.days[day - 1].score) << day;
    }
    EXPECT_EQ(0, game_run.player.month_score);
    EXPECT_EQ(0, game_run.player.make_up_used);
    EXPECT_EQ(15, game_run.player.last_day);
    EXPECT_EQ(15, game_run.play_day);
    EXPECT_FALSE(game_run.make_up_chosen);
    EXPECT_TRUE(roster_records().empty());
}

// Given seven other players, we expect the newcomer's position to be 7.
TEST_F(CheckInTest, NewPlayerAfterSevenOthers) {
    std::vector<PlayerRecord> players;
    for (int i = 0; i < 7; ++i) players.push_back(other("PLAYER " + std::to_string(i)));
    players[3].name = "ada lovelace";  // names compare exactly
    write_roster(players);
    EXPECT_EQ(0, run(check_in_player));
    EXPECT_TRUE(game_run.new_player);
    EXPECT_EQ(7, game_run.player_position);
    EXPECT_EQ(1, game_run.player.days_played);
}

// Given a known caller on his first visit today, we expect today started,
// days_played one more and a fresh set of make-up days.
TEST_F(CheckInTest, FirstVisitOfTheDay) {
    PlayerRecord me = other("ADA LOVELACE");
    me.days[2] = {true, 800, 4, 0};
    me.days[9] = {true, 1200, 2, 1};
    me.make_up_used = 2;
    me.last_day = 10;
    write_roster({other("ALAN TURING"), other("GRACE HOPPER"), me});
    EXPECT_EQ(0, run(check_in_player));
    EXPECT_FALSE(game_run.new_player);
    EXPECT_EQ(2, game_run.player_position);
    EXPECT_EQ(3, game_run.player.days_played);
    EXPECT_TRUE(game_run.player.days[14].started);
    EXPECT_EQ(0, game_run.player.make_up_used);
    EXPECT_EQ(15, game_run.player.last_day);
    EXPECT_EQ(1200, game_run.player.month_score);
    EXPECT_EQ(800, game_run.player.days[2].score);
    EXPECT_EQ(15, game_run.play_day);
}

// Given today started with hands left, we expect check-in to return with
// the record as it was (but for last_day).
TEST_F(CheckInTest, HandsLeftToday) {
    PlayerRecord me = caller_with({2});
    me.days[14].hand_number = 3;
    me.make_up_used = 1;
    write_roster({me});
    EXPECT_EQ(0, run(check_in_player));
    EXPECT_EQ(2, game_run.player.days_played);
    EXPECT_EQ(3, game_run.player.days[14].hand_number);
    EXPECT_EQ(1, game_run.player.make_up_used);
    EXPECT_EQ(15, game_run.play_day);
    EXPECT_FALSE(game_run.make_up_chosen);
}

// Given today used up and no make-up days, we expect the "already played"
// box, one key, then the return to the BBS.
TEST_F(CheckInTest, UsedUpWithoutMakeUpDaysShowsTheBox) {
    game_run.settings.make_up_days = 0;
    PlayerRecord me = caller_with({1, 1, 1});
    me.days[14].hand_number = 4;
    write_roster({me});
    then_do([this] {
        expect_text(23, 12, " You have already played today and", 14, 0);
        expect_text(23, 13, " there are no extra days available.", 14, 0);
        expect_text(28, 15, "Please try again tomorrow     ", 15, 0);
        expect_text(23, 16, "     ─────────────────────────     ", 12, 0);
        expect_text(20, 11, "▓", 4, 0);
        expect_text(21, 11, "▒", 7, 0);
        expect_text(22, 11, "▌", 4, 0);
        expect_text(23, 14, std::string(35, ' '));
        expect_text(26, 8, "───────── ", 4, 0);
        expect_caller_sees_local();
    });
    then_keys("x");
    EXPECT_EQ(0, run(check_in_player));
    EXPECT_TRUE(keys_used_up());
    expect_text(1, 3, "Returning To ", 14, 0);
    expect_text(14, 3, "Kestrel Ware BBS...", 12, 0);
}

// Given today used up, make-up days left and a missed day, we expect the
// calendar over the board; "N" returns to the BBS at once, with no key wait.
TEST_F(CheckInTest, UsedUpWithMakeUpDaysOffersTheCalendar) {
    PlayerRecord me = caller_with({4, 1, 4});
    me.days[14].hand_number = 4;
    write_roster({me});
    then_do([this] {
        expect_text(5, 3, "Name:", 14, 0);
        expect_text(11, 3, "ADA LOVELACE", 15, 0);
        expect_text(11, 4, "December 15th", 15, 0);
        expect_text(60, 23, "3", 14, 4);  // the last hand played
        expect_text(43, 7, "║Sun Mon Tue Wed Thu Fri Sat║", -1, 0);
        expect_text(6, 20, "Play An Extra Day?", 14, 0);
        expect_caller_sees_local();
    });
    then_keys("N");
    EXPECT_EQ(0, run(check_in_player));
    EXPECT_TRUE(keys_used_up());
    expect_text(1, 3, "Returning To ", 14, 0);
    EXPECT_FALSE(game_run.make_up_chosen);
}

// Given the calendar from check-in, "Y" and a missed day, we expect check-in
// to return with that day to play, started and counted.
TEST_F(CheckInTest, MakeUpDayPickedAtCheckIn) {
    PlayerRecord me = caller_with({4, 1, 4});
    me.days[14].hand_number = 4;
    write_roster({me});
    keys({"Y", "2", "\r"});
    EXPECT_EQ(0, run(check_in_player));
    EXPECT_TRUE(keys_used_up());
    EXPECT_TRUE(game_run.make_up_chosen);
    EXPECT_EQ(2, game_run.play_day);
    EXPECT_TRUE(game_run.player.days[1].started);
    EXPECT_EQ(4, game_run.player.days_played);
    EXPECT_EQ(1, game_run.player.make_up_used);
    EXPECT_EQ(15, game_run.player.last_day);
}

// Given a make-up day picked at check-in and its hand dealt, we expect the
// watchers' activity to name that day's hand, not the one played before.
TEST_F(CheckInTest, MakeUpHandIsReportedToTheWatchers) {
    PlayerRecord me = caller_with({4, 1, 4});
    me.days[14].hand_number = 4;
    write_roster({me});
    watch_set_activity("playing hand 4 of 3");
    keys({"Y", "2", "\r"});
    EXPECT_EQ(0, run([] {
                  check_in_player();
                  start_make_up_hand(game_state);
              }));
    EXPECT_EQ("playing hand " + std::to_string(game_run.player.days[1].hand_number) + " of 3",
              watch_activity());
}

struct OfferCase {
    const char* what;
    int make_up_days;
    int make_up_used;
    std::vector<int> hands;  // hand numbers of days 1.. (today is day 15)
    bool calendar;
};

// Given today used up, we expect the calendar only while make-up days remain
// and a day may be made up; otherwise the box.
TEST_F(CheckInTest, CalendarOrBox) {
    const OfferCase cases[] = {
        {"a missed day", 2, 0, {4, 4, 1}, true},
        {"all make-up days taken", 2, 2, {4, 4, 1}, false},
        {"every day up to today played out",
         2,
         0,
         {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4},
         false},
        {"a day with a hand left", 1, 0, {4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 4, 4, 4, 4}, true},
    };
    for (const OfferCase& c : cases) {
        SCOPED_TRACE(c.what);
        game_run.settings.make_up_days = static_cast<int16_t>(c.make_up_days);
        PlayerRecord me = caller_with(c.hands);
        me.days[14].hand_number = 4;
        me.make_up_used = static_cast<int16_t>(c.make_up_used);
        write_roster({me});
        door_clear_screen();
        keys({});
        EXPECT_EQ(kWaitingForInput, run(check_in_player));
        EXPECT_EQ(c.calendar, row(20).find("Play An Extra Day?") != std::string::npos);
        EXPECT_EQ(!c.calendar, row(12).find("You have already played today") != std::string::npos);
    }
}

struct AllowanceCase {
    int hands_per_day, hand_number, free_hands;
    bool used_up;
};

TEST_F(CheckInTest, DayUsedUpWhenTheHandNumberPassesTheAllowance) {
    const AllowanceCase cases[] = {{3, 3, 0, false}, {3, 4, 0, true},  {3, 4, 1, false},
                                   {3, 5, 1, true},  {1, 1, 0, false}, {1, 2, 0, true},
                                   {5, 8, 2, true},  {5, 7, 2, false}};
    for (const AllowanceCase& c : cases) {
        game_run.settings.hands_per_day = static_cast<int16_t>(c.hands_per_day);
        PlayerRecord p = new_player_record("X");
        p.days[6].hand_number = static_cast<int16_t>(c.hand_number);
        p.days[6].free_hands = static_cast<int16_t>(c.free_hands);
        EXPECT_EQ(c.hands_per_day + c.free_hands, allowance(p, 7));
        EXPECT_EQ(c.used_up, day_used_up(p, 7))
            << c.hands_per_day << " " << c.hand_number << " " << c.free_hands;
    }
}

// Given five started days on the 9th, all used up, we expect a make-up day
// to be available (some day up to today was never started); with nine
// started days all used up, none; one of days 1..days_played with a hand
// left makes one available again.
TEST_F(CheckInTest, MakeUpAvailable) {
    set_date(2026, 3, 9);
    PlayerRecord p = new_player_record(game_run.player_name);
    for (int day : {1, 2, 5, 8, 9}) p.days[day - 1] = {true, 200, 4, 0};
    p.days_played = 5;
    game_run.player = p;
    EXPECT_TRUE(make_up_available());

    for (int day = 1; day <= 9; ++day) p.days[day - 1] = {true, 200, 4, 0};
    p.days_played = 9;
    game_run.player = p;
    EXPECT_FALSE(make_up_available());

    game_run.player.days[6].free_hands = 1;
    EXPECT_TRUE(make_up_available());
    game_run.player.days[6].free_hands = 0;
    game_run.player.days_played = 8;
    EXPECT_TRUE(make_up_available());  // 8 started days on the 9th
    game_run.player.days_played = 9;
    game_run.player.days[8].hand_number = 2;
    EXPECT_TRUE(make_up_available());  // day 9 has hands left
    game_run.player.days[8].hand_number = 4;
    // Day 10 (after days_played) is not looked at.
    game_run.player.days[9].hand_number = 1;
    EXPECT_FALSE(make_up_available());

    game_run.player.make_up_used = 1;
    game_run.player.days[2].hand_number = 2;
    game_run.settings.make_up_days = 1;
    EXPECT_TRUE(make_up_available());
    EXPECT_FALSE(make_up_offer_open());
    game_run.settings.make_up_days = 2;
    EXPECT_TRUE(make_up_offer_open());
}

// Given the caller checked in on 9 March 2026 with day 3 missed (a day to
// pick), we expect the date read at the offer to decide: any day of March
// allows it; the 1st of April, or March of another year, does not; and in
// March a record with no day marked "m" or "l" up to that day does not
// either, whatever make_up_available says.
TEST_F(CheckInTest, MakeUpOfferOnlyWithinTheCheckInMonthAndWithADayToPick) {
    set_date(2026, 3, 9);
    PlayerRecord p = new_player_record(game_run.player_name);
    for (int day = 1; day <= 9; ++day) p.days[day - 1] = {true, 200, 4, 0};
    p.days[2] = {false, 0, 1, 0};
    p.days_played = 8;
    write_roster({p});
    keys({""});
    run(check_in_player);  // today used up: the calendar waits for Y/N
    ASSERT_EQ(3, game_run.check_in_month_number);
    struct Case {
        DosDate now;
        bool offered;
    } cases[] = {
        {{2026, 3, 9, 1}, true},  {{2026, 3, 31, 2}, true}, {{2026, 4, 1, 3}, false},
        {{2027, 3, 9, 2}, false}, {{2025, 3, 9, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.offered, make_up_possible_on(c.now))
            << c.now.year << "-" << c.now.month << "-" << c.now.day;
    // Day 3 played out too: on the 9th nothing is left to pick.
    game_run.player.days[2] = {true, 0, 4, 0};
    EXPECT_TRUE(make_up_available());  // 8 started days on the 9th
    EXPECT_FALSE(make_up_possible_on({2026, 3, 9, 1}));
    EXPECT_FALSE(make_up_offer_open());
    // The 10th, not yet started, is a day to pick once the date is the 10th.
    EXPECT_TRUE(make_up_possible_on({2026, 3, 10, 2}));
}

}  // namespace
