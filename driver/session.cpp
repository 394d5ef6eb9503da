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
    start_strength_game(session.level);
}

void set_up_start_position()
{
    set_fen(START_FEN);
    start_game_record(session.game);
}

void new_game()
{
    set_up_start_position();
    clear_hash_if_used();
    session.time_control.depth_limit = DEEPEST_ITERATION;
    session.position_given = true;
    start_strength_game(session.level);
}

void forget_earlier_games()
{
    clear_hash_if_used();
    forget_earlier_searches();
    start_strength_game(session.level);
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
    start_game_record(session.game);
}

SearchLimits limits_for_engine_move() { return limits_for_next_move(session.time_control); }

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

namespace {

// The one place a move of the engine's is counted on the clock.
void count_move_on_clock()
{
    if (session.move_on_clock)
        count_search_on_clock(session.time_control);
    session.move_on_clock = false;
}

SearchedMove search_listening(const SearchLimits& limits, const SearchListener& listener, bool at_level,
                              SearchEnded ended)
{
    start_listening();
    const ThinkResult result = think(limits, listener);
    const RootReport* drawn = at_level ? drawn_line(session.level) : nullptr;
    const SearchedMove searched{drawn != nullptr ? drawn->pv[0] : result.move, result.move, result.nodes,
                                drawn};
    if (ended != nullptr)
        ended(searched);
    stop_listening();
    return searched;
}

}  // namespace

SearchedMove session_search_move(const SearchLimits& limits, const SearchListener& listener, bool on_clock,
                                 SearchEnded ended)
{
    session.move_on_clock = on_clock;
    const bool at_level = plays_below_full_strength();
    const SearchedMove searched = search_listening(
        limits_at_level(limits),
        at_level ? listener_at_level(listener, session.search_lines, session.level) : listener, at_level,
        ended);
    count_move_on_clock();
    return searched;
}

SearchedMove session_search_analysis(const SearchLimits& limits, const SearchListener& listener,
                                     SearchEnded ended)
{
    session.move_on_clock = false;
    return search_listening(limits, listener, false, ended);
}

void session_ponder_hit(const SearchLimits& limits, bool on_clock)
{
    session.move_on_clock = on_clock;
    hand_over_limits(limits_at_level(limits));
}

Move session_finished_ponder_move(const Move& found)
{
    session.move_on_clock = true;
    count_move_on_clock();
    return found;
}

EngineMove play_engine_move(const Move& best)
{
    EngineMove result{false, best, side_in_check(side_to_move)};
    if (!play_listed_move(best.from, best.to, best.flags & PROMO_FLAGS, &result.move))
        return result;
    result.played = true;
    ply = 0;
    compact_game_keys();
    session.game.moves.push_back(move_text(result.move.from, result.move.to, result.move.flags));
    return result;
}
