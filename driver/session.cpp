// The session's state and the calls every protocol makes on it.
#include "driver/session.h"

#include "driver/input.h"
#include "driver/output.h"
#include "driver/strength.h"
#include "movegen/movegen.h"
#include "search/tt.h"

Session session;

void start_engine()
{
    init_tables();
    set_fen(START_FEN);
    clear_hash_if_used();
    start_strength_game();
}

void set_up_start_position()
{
    set_fen(START_FEN);
    start_game_record();
}

void new_game()
{
    set_up_start_position();
    clear_hash_if_used();
    session.time_control.depth_limit = DEEPEST_ITERATION;
    session.position_given = true;
    start_strength_game();
}

void forget_earlier_games()
{
    clear_hash_if_used();
    forget_earlier_searches();
    start_strength_game();
}

namespace {

// The position before a set-up, kept once: a copy of the whole position is
// large.
SavedPosition before_set_up;

}  // namespace

void begin_position_set_up() { save_position(before_set_up); }

void end_position_set_up(bool taken)
{
    session.position_given = taken;
    if (!taken) {
        restore_position(before_set_up);
        return;
    }
    engine_side = before_set_up.engine_side;
    start_game_record();
}

namespace {

// The position while its moves are tried, kept once like the one above.
SavedPosition before_listing;

}  // namespace

int list_legal_moves(Move* list)
{
    save_position(before_listing);
    const bool in_check = side_in_check(side_to_move);
    Move listed[MOVE_LIST_SIZE];
    const int count = gen_moves(listed);
    int legal = 0;
    for (int i = 0; i < count; i++) {
        if (!make_move(listed[i], in_check))
            continue;
        unmake_move(listed[i]);
        list[legal++] = listed[i];
    }
    // Taking a capture back reorders the piece lists, which the search's
    // counts depend on.
    restore_position(before_listing);
    return legal;
}

SearchLimits limits_for_engine_move()
{
    const SearchLimits limits = limits_for_next_move(session.time_control);
    count_search_on_clock(session.time_control);
    return limits;
}

void start_listening()
{
    clear_stop();
    clear_handed_over_limits();
    set_searching(true);
}

void stop_listening() { set_searching(false); }

ThinkResult search_while_listening(const SearchLimits& limits, const SearchListener& listener)
{
    start_listening();
    const ThinkResult result = think(limits, listener);
    stop_listening();
    return result;
}

EngineMove play_engine_move(const Move& best)
{
    EngineMove result{false, best, side_in_check(side_to_move)};
    if (!play_listed_move(best.from, best.to, best.flags & PROMO_FLAGS, &result.move))
        return result;
    result.played = true;
    ply = 0;
    compact_game_keys();
    session.moves_played.push_back(move_text(result.move.from, result.move.to, result.move.flags));
    return result;
}
