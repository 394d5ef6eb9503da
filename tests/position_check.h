// Checks on the global position shared by the tests and the fuzz targets,
// which link no test framework: setting a position up, a move's text, a
// record of the position to show that a search gives it back, and whether
// a move is legal here.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "movegen/movegen.h"
#include "position/position.h"

// The tables are drawn once per run: drawing them again would change every
// key under a test that remembered one.
inline void set_up_position(const char* fen)
{
    static bool tables_ready = false;
    if (!tables_ready) {
        init_tables();
        tables_ready = true;
    }
    set_fen(fen);
}

// Coordinate notation of a generated move: only queen and knight promotions
// are ever generated.
inline std::string move_text(const Move& move)
{
    const char text[] = {char('a' + file_of(move.from)), char('1' + rank_of(move.from)),
                         char('a' + file_of(move.to)), char('1' + rank_of(move.to))};
    std::string written(text, sizeof text);
    if (move.flags & PROMO_Q)
        written += 'q';
    else if (move.flags & PROMO_FLAGS)
        written += 'n';
    return written;
}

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
    Move played;
    if (!play_listed_move(wanted.from, wanted.to, wanted.flags & PROMO_FLAGS, &played))
        return false;
    unmake_move(played);
    return played.flags == wanted.flags;
}

inline bool has_legal_move()
{
    Move list[MOVE_LIST_SIZE];
    return list_legal_moves(list) > 0;
}
