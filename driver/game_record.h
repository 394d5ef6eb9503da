// The game since the last new game or set-up position: the position it
// began in and every move played since, so that moves can be taken back by
// playing the game again from its start. Taking a move back by unmaking it
// would not do: a capture taken back reorders the piece lists, and the
// under-promoted piece of a typed move cannot be unmade at all. The
// session owns the game's record (driver/session.h).
#pragma once

#include <string>
#include <vector>

#include "position/position.h"

struct GameRecord {
    SavedPosition start;
    // As they were entered, to be entered again the same way.
    std::vector<std::string> moves;
};

// The current position begins a new game record.
void start_game_record(GameRecord& record);

// Plays a coordinate move (e2e4, e7e8q) for the side to move and records
// it; false, nothing changed, when it names no legal move.
bool play_and_record(GameRecord& record, const std::string& move);

int recorded_moves(const GameRecord& record);

// Takes back the last count moves: the position, its key and the game's
// keys become exactly what they were before those moves were played. The
// side the engine plays is kept. False, nothing changed, when the record
// holds fewer moves.
bool take_back(GameRecord& record, int count);
