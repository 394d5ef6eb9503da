// A game is taken back by setting up its first position again and playing
// every move but the last ones through the same entry as before, so that
// every table, the piece lists' order included, comes out as it was.
#include "driver/game_record.h"

#include "driver/move_entry.h"

void start_game_record(GameRecord& record)
{
    save_position(record.start);
    record.moves.clear();
}

bool play_and_record(GameRecord& record, const std::string& move)
{
    if (!enter_move(move.c_str()))
        return false;
    record.moves.push_back(move);
    return true;
}

int recorded_moves(const GameRecord& record) { return int(record.moves.size()); }

bool take_back(GameRecord& record, int count)
{
    if (count < 0 || count > recorded_moves(record))
        return false;
    const int side = engine_side;
    record.moves.resize(record.moves.size() - size_t(count));
    restore_position(record.start);
    for (const std::string& move : record.moves)
        enter_move(move.c_str());
    engine_side = side;
    return true;
}
