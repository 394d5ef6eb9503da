// Checks on the global position shared by the tests and the fuzz targets,
// which link no test framework: a record of the position to show that a
// search gives it back, and whether a move is legal here.
#pragma once

#include <cstdint>
#include <cstring>

#include "movegen/movegen.h"
#include "position/position.h"

// Everything a search must give back; the order of the piece lists may
// change through a capture and its unmake, so slots are left out.
struct PositionRecord {
    uint8_t kind[120];
    uint8_t color[120];
    uint8_t mask[120];
    StateSnapshot state;
    int side;
    int ply;
    int key_count;
};

inline PositionRecord record_position()
{
    PositionRecord r;
    for (int sq = 0; sq < 120; sq++) {
        r.kind[sq] = board[sq].kind;
        r.color[sq] = board[sq].color;
        r.mask[sq] = board[sq].mask;
    }
    r.state = live_state;
    r.state.captured = 0;  // carries no meaning in the live record
    r.side = side_to_move;
    r.ply = ply;
    r.key_count = game_key_count;
    return r;
}

inline bool same_position(const PositionRecord& a, const PositionRecord& b)
{
    return std::memcmp(a.kind, b.kind, sizeof a.kind) == 0 &&
           std::memcmp(a.color, b.color, sizeof a.color) == 0 &&
           std::memcmp(a.mask, b.mask, sizeof a.mask) == 0 &&
           std::memcmp(&a.state, &b.state, sizeof a.state) == 0 && a.side == b.side && a.ply == b.ply &&
           a.key_count == b.key_count;
}

// Whether the side to move may play this move (from, to and flags alike).
inline bool is_legal_here(const Move& wanted)
{
    bool in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        const Move& move = list[i];
        if (move.from != wanted.from || move.to != wanted.to || move.flags != wanted.flags)
            continue;
        if (make_move(move, in_check)) {
            unmake_move(move);
            return true;
        }
    }
    return false;
}

inline bool has_legal_move()
{
    bool in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        if (make_move(list[i], in_check)) {
            unmake_move(list[i]);
            return true;
        }
    }
    return false;
}
