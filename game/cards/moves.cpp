// The moves on the held cards and the steps they share: drawing, refilling
// the window, the emptied-hand rule, points, bonuses and the won hand.  Each
// move records what it did as events, in the order the caller sees them
// painted.
#include "game/cards/moves.h"

#include <algorithm>

namespace {

// Hands out a reference into the state, so what a move does to the row is done to the game itself.
CardRow& hand_of(GameState& state, HandId hand) {
    return hand == HandId::split ? state.split_hand : state.main_hand;
}

MoveEvent event(MoveEventKind kind) {
    MoveEvent e;
    e.kind = kind;
    return e;
}

MoveEvent hand_cleared(HandId hand) {
    MoveEvent e = event(MoveEventKind::hand_cleared);
    e.hand = hand;
    return e;
}

MoveEvent hand_shown(const GameState& state, HandId hand) {
    MoveEvent e = event(MoveEventKind::hand_shown);
    e.hand = hand;
    e.window = hand == HandId::split ? state.split_hand : state.main_hand;
    return e;
}

MoveEvent pointer_event(MoveEventKind kind, int16_t row) {
    MoveEvent e = event(kind);
    e.row = row;
    return e;
}

// Takes the counts as they stand at the call, so a move has to finish its draws and raise
// cards_played first. The cards of both rows are summed, also when the hand is not split.
MoveEvent counters(const GameState& state) {
    MoveEvent e = event(MoveEventKind::counters);
    e.stock = state.stock_count;
    e.played = state.cards_played;
    e.in_hand = static_cast<int16_t>(state.main_hand.held + state.split_hand.held);
    return e;
}

// An event that carries the player's totals as they stand now.
MoveEvent with_totals(MoveEventKind kind, ScoreSheet sheet) {
    MoveEvent e = event(kind);
    e.day_score = day_entry(sheet.player, sheet.day).score;
    e.month_score = sheet.player.month_score;
    e.hands_won = sheet.player.hands_won;
    e.free_hands_won = sheet.player.free_hands_won;
    return e;
}

// Adds the points and records them with the totals after them.
void score(MoveEvents& events, ScoreSheet sheet, int32_t n) {
    // The points go in before the event is built, because with_totals reads the totals at that
    // moment.
    add_points(sheet, n);
    MoveEvent e = with_totals(MoveEventKind::points, sheet);
    e.points = n;
    events.push_back(e);
}

// Removes `count` cards from the top of a hand; their slots hold no card.
void drop_top(CardRow& hand, int count) {
    // Uses the old top_index, so the slots are cleared before the index is lowered. The count must
    // not exceed held. With 6 held and 2 dropped, slots 5 and 4 are emptied, top_index becomes 3
    // and the window starts at 0.
    for (int i = 0; i < count; ++i) hand.cards[hand.top_index - i] = kNoCard;
    hand.top_index = static_cast<int16_t>(hand.top_index - count);
    hand.held = static_cast<int16_t>(hand.held - count);
    fit_window(hand);
}

// The pointer follows every move while split.
void pointer_if_split(MoveEvents& events, const GameState& state) {
    if (state.split_active)
        events.push_back(pointer_event(MoveEventKind::pointer_shown, state.pointer_row));
}

// All 52 cards played: the win's points, a free hand and one more hand won.
void win_hand(MoveEvents& events, GameState& state, ScoreSheet sheet) {
    state.main_hand_done = true;
    add_points(sheet, kWinPoints);
    give_free_hand(sheet);
    ++sheet.player.hands_won;
    events.push_back(with_totals(MoveEventKind::hand_won, sheet));
}

// The emptied-hand rule: play_four left the active hand without cards.
// True when the hand is won.
bool hand_emptied(MoveEvents& events, GameState& state, HandId hand, ScoreSheet sheet) {
    // play_four refills before it asks, so an empty hand means the stock is empty too. Without a
    // split, or with the main hand already done, no card is left anywhere and the hand is won.
    if (!state.split_active || (hand == HandId::split && state.main_hand_done)) {
        win_hand(events, state, sheet);
        return true;
    }
    if (hand == HandId::main) {
        // The split stays on and the pointer stays on the main row, so the empty main hand remains
        // the active one until toggle_pointer moves to the split hand.
        state.main_hand_done = true;
    } else {
        // The main hand still has cards, so play goes on with one row. pointer_row keeps its
        // value, but active_hand_id ignores it once split_active is false.
        state.split_active = false;
        events.push_back(pointer_event(MoveEventKind::pointer_erased, kPointerSplitRow));
    }
    return false;
}

// The window shown again after a draw, with the pointer when split.
MoveEvents reshown(const GameState& state, HandId hand) {
    return {hand_cleared(hand), hand_shown(state, hand)};
}

void append(MoveEvents& to, const MoveEvents& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

HandId active_hand_id(const GameState& state) {
    // The row alone is not enough: it can still point at the split hand after that hand was
    // emptied or after a new deal.
    return state.split_active && state.pointer_row == kPointerSplitRow ? HandId::split
                                                                       : HandId::main;
}

int hand_top_row(HandId hand) {
    return hand == HandId::split ? kSplitHandTopRow : kMainHandTopRow;
}

void draw_card_onto(GameState& state, CardRow& hand) {
    // With no stock or a full row nothing changes at all, so callers need not test for either.
    if (state.stock_top < 0 || hand.top_index + 1 >= kDeckSize) return;
    ++hand.top_index;
    ++hand.held;
    hand.cards[hand.top_index] = state.deck[state.stock_top];
    // The drawn slot is cleared while stock_top still points at it; the two stock counters then go
    // down together to keep stock_top == stock_count - 1.
    state.deck[state.stock_top] = kNoCard;
    --state.stock_count;
    --state.stock_top;
    fit_window(hand);
}

void refill_window(GameState& state, CardRow& hand) {
    // Hidden cards count before the stock does: a row of 6 that lost 2 has its window full again
    // and draws nothing, while a row of 5 that lost 4 keeps 1 and draws up to 3.
    fit_window(hand);  // the hidden cards are inside the window now
    while (hand.held < 4 && state.stock_count > 0) draw_card_onto(state, hand);
}

MoveEvents draw_card(GameState& state, ScoreSheet sheet) {
    return state.stock_count >= 1 ? draw_from_stock(state, sheet) : draw_from_front(state);
}

MoveEvents draw_from_stock(GameState& state, ScoreSheet sheet) {
    if (state.stock_top < 0) return {};
    const HandId hand = active_hand_id(state);
    // The card is drawn before any event is built, so the events describe the row and the counts
    // after the draw.
    draw_card_onto(state, hand_of(state, hand));
    MoveEvents events = reshown(state, hand);
    append(events, finish_move(state, sheet));
    return events;
}

MoveEvents draw_from_front(GameState& state) {
    const HandId id = active_hand_id(state);
    CardRow& hand = hand_of(state, id);
    if (hand.held < 4) return {};
    // Turns the whole row by one: A B C D E becomes B C D E A, the front card now on top. The
    // number of cards stays the same, so top_index and the window need no update.
    std::rotate(hand.cards.begin(), hand.cards.begin() + 1,
                hand.cards.begin() + hand.top_index + 1);
    MoveEvents events = reshown(state, id);
    // No count changed and no bonus can fall due, so finish_move is left out and the pointer is
    // added here.
    pointer_if_split(events, state);
    return events;
}

MoveEvents play_two(GameState& state, ScoreSheet sheet) {
    const HandId id = active_hand_id(state);
    CardRow& hand = hand_of(state, id);
    if (hand.held < 4) return {};
    MoveEvents events;
    const CardCode top = hand.cards[hand.top_index];
    if (!same_suit(hand.cards[hand.first_shown], top)) {
        // A refused move changes no state. Only a split hand gets an event, the pointer; otherwise
        // the list is empty, just as with too few cards.
        pointer_if_split(events, state);
        return events;
    }
    score(events, sheet, kPlayTwoPoints);
    state.cards_played = static_cast<int16_t>(state.cards_played + 2);
    events.push_back(hand_cleared(id));
    // The second and third cards of the window leave; the top card takes
    // the second one's place.
    hand.cards[hand.first_shown + 1] = top;
    // The window A B C D now reads A D C D, so dropping two from the top leaves A D. Two cards
    // always remain, so the emptied-hand rule is not needed here.
    drop_top(hand, 2);
    refill_window(state, hand);
    events.push_back(hand_shown(state, id));
    append(events, finish_move(state, sheet));
    return events;
}

MoveEvents play_four(GameState& state, ScoreSheet sheet) {
    const HandId id = active_hand_id(state);
    CardRow& hand = hand_of(state, id);
    if (hand.held < 4) return {};
    MoveEvents events;
    if (!same_rank(hand.cards[hand.first_shown], hand.cards[hand.top_index])) {
        pointer_if_split(events, state);
        return events;
    }
    score(events, sheet, kPlayFourPoints);
    // Raised before finish_move, which compares it with the bonus thresholds and reports it.
    state.cards_played = static_cast<int16_t>(state.cards_played + 4);
    events.push_back(hand_cleared(id));
    drop_top(hand, 4);
    refill_window(state, hand);
    if (hand.held == 0) {
        // A win ends the list at hand_won, with no counters, bonus or pointer after it. When only
        // one of two hands is emptied, the move goes on to finish_move but shows no window.
        if (hand_emptied(events, state, id, sheet)) return events;
    } else {
        events.push_back(hand_shown(state, id));
    }
    append(events, finish_move(state, sheet));
    return events;
}

MoveEvents split_cards(GameState& state) {
    CardRow& main = state.main_hand;
    CardRow& split = state.split_hand;
    if (state.split_active || main.held < 4) return {};
    if (!same_rank(main.cards[main.first_shown + 1], main.cards[main.first_shown + 2])) return {};

    state.split_active = true;
    split.cards = no_cards();
    // Of the window A B C D the main hand keeps A B and the split hand gets C D. Both are copied
    // before drop_top clears their slots.
    split.cards[0] = main.cards[main.first_shown + 2];  // the window's third card
    split.cards[1] = main.cards[main.top_index];        // and its top card
    split.first_shown = 0;
    split.top_index = 1;
    split.held = 2;
    drop_top(main, 2);

    // The order decides who gets the last cards: with 3 in stock and no hidden cards, the main
    // hand draws 2 and the split hand 1.
    refill_window(state, main);  // the main hand first
    while (split.held < 4 && state.stock_count > 0) draw_card_onto(state, split);
    state.pointer_row = kPointerMainRow;
    return {hand_cleared(HandId::main),
            hand_shown(state, HandId::main),
            hand_shown(state, HandId::split),
            event(MoveEventKind::pointer_line),
            counters(state),
            pointer_event(MoveEventKind::pointer_shown, kPointerMainRow)};
}

MoveEvents toggle_pointer(GameState& state) {
    if (!state.split_active) return {};
    MoveEvents events;
    // Leaving the main row is allowed even when that hand is empty, as it is the way to the cards
    // still held in the split hand.
    if (state.pointer_row == kPointerMainRow) {
        events.push_back(pointer_event(MoveEventKind::pointer_erased, kPointerMainRow));
        state.pointer_row = kPointerSplitRow;
    } else if (state.pointer_row == kPointerSplitRow && !state.main_hand_done) {
        // Not reached once the main hand is done: the pointer then stays on the split row and is
        // merely shown again.
        events.push_back(pointer_event(MoveEventKind::pointer_erased, kPointerSplitRow));
        state.pointer_row = kPointerMainRow;
    }
    events.push_back(pointer_event(MoveEventKind::pointer_shown, state.pointer_row));
    return events;
}

MoveEvents finish_move(GameState& state, ScoreSheet sheet) {
    MoveEvents events = {counters(state)};
    for (int i = 0; i < 4; ++i) {
        const Bonus& bonus = kBonuses[i];
        // Tests for at least the threshold because moves add 2 or 4 cards: a threshold of 12 is
        // still met when the count goes from 10 to 14. The flag keeps later moves of the same hand
        // from paying it again.
        if (state.bonus_given[i] || state.cards_played < bonus.threshold) continue;
        state.bonus_given[i] = true;
        score(events, sheet, bonus.points);
        if (bonus.free_hand) {
            give_free_hand(sheet);
            // The free hand is credited first, so this event carries the raised total. For one
            // bonus the order is points, free hand if any, then the bonus itself.
            events.push_back(with_totals(MoveEventKind::free_hand, sheet));
        }
        MoveEvent paid = event(MoveEventKind::bonus);
        paid.bonus = i;
        events.push_back(paid);
    }
    pointer_if_split(events, state);
    return events;
}

void add_points(ScoreSheet sheet, int32_t n) {
    // The day's score and the month's are separate sums, so points have to enter both here to keep
    // them in step.
    day_entry(sheet.player, sheet.day).score += n;
    sheet.player.month_score += n;
}

void give_free_hand(ScoreSheet sheet) {
    ++day_entry(sheet.player, sheet.day).free_hands;
    ++sheet.player.free_hands_won;
}
