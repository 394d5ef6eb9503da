// A game is taken back by setting up its first position again and playing
// every move but the last ones through the same entry as before, so that
// every table, the piece lists' order included, comes out as it was.
#include "driver/game_record.h"

#include "driver/session.h"

void start_game_record()
{
    save_position(session.game_start);
    session.moves_played.clear();
}

bool play_and_record(const std::string& move)
{
    if (!enter_move(move.c_str()))
        return false;
    session.moves_played.push_back(move);
    return true;
}

int recorded_moves() { return int(session.moves_played.size()); }

bool take_back(int count)
{
    if (count < 0 || count > recorded_moves())
        return false;
    const int side = engine_side;
    session.moves_played.resize(session.moves_played.size() - size_t(count));
    restore_position(session.game_start);
    for (const std::string& move : session.moves_played)
        enter_move(move.c_str());
    engine_side = side;
    return true;
}
