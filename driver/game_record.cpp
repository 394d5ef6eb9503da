// A game is taken back by setting up its first position again and playing
// every move but the last ones through the same entry as before, so that
// every table, the piece lists' order included, comes out as it was.
#include "driver/game_record.h"

#include <vector>

#include "driver/session.h"
#include "position/position.h"

namespace {

SavedPosition game_start;
std::vector<std::string> moves_played;

}  // namespace

void start_game_record()
{
    save_position(game_start);
    moves_played.clear();
}

bool play_and_record(const std::string& move)
{
    if (!enter_move(move.c_str()))
        return false;
    moves_played.push_back(move);
    return true;
}

int recorded_moves() { return int(moves_played.size()); }

bool take_back(int count)
{
    if (count < 0 || count > recorded_moves())
        return false;
    const int side = engine_side;
    moves_played.resize(moves_played.size() - size_t(count));
    restore_position(game_start);
    for (const std::string& move : moves_played)
        enter_move(move.c_str());
    engine_side = side;
    return true;
}
