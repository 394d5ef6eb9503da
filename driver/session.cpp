// The session's state and its calls.
#include "driver/session.h"

#include "position/position.h"
#include "search/tt.h"

Session session;

SearchLimits limits_for_engine_move()
{
    const SearchLimits limits = limits_for_next_move(session.time_control);
    count_search_on_clock(session.time_control);
    return limits;
}

void start_engine()
{
    init_tables();
    set_fen(START_FEN);
    clear_hash();
}
