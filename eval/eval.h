// Static evaluation: material, piece-square tables, bishop mobility and
// pair, pawn structure and the king, from the side to move's view.
#pragma once

#include "position/core_copy.h"
#include "position/position.h"
#include "position/square_tables.h"

// The pawn structure depends on the pawns alone, and the same pawns stand
// in most positions of a search: it is remembered by the two sets of pawns
// themselves, so no two pawn structures can share an entry. The entry of no
// pawns at all is right from the start.
struct PawnEntry {
    uint64_t pawns[2];
    int32_t structure;  // from White's view; only with every pawn listed
    uint8_t count[2];
};

constexpr int PAWN_ENTRY_BITS = 14;
constexpr uint32_t PAWN_ENTRIES = 1u << PAWN_ENTRY_BITS;

// Quiescence meets the same positions again and again through captures made
// in another order: their scores are remembered by key. Only positions with
// every pawn listed are kept, for only there the score does not depend on
// the order of the piece list, which the key does not see.
constexpr int REMEMBERED_SCORE_BITS = 17;
constexpr uint32_t REMEMBERED_SCORES = 1u << REMEMBERED_SCORE_BITS;

// A search thread's caches of the evaluation. Zeroed memory is an empty
// cache: no pawns at all, and no key remembered. What they remember stays
// right from one search to the next.
struct EvalCaches {
    PawnEntry pawn_entries[PAWN_ENTRIES];
    uint64_t remembered_scores[REMEMBERED_SCORES];
};

OSTREL_COPY_BEGIN

// The piece-square tables pawn_table, knight_table, rook_table, king_table
// (by colour then square; the Black half mirrors the White half top to
// bottom) and king_end_table (by square) are constants of position/square_tables.h.

// A test seam: the mobility term of a bishop on sq, which evaluate sums
// for every bishop.
int bishop_mobility(int sq);
// Every search thread evaluates with caches of its own. The first thread's
// are static; a helper is given its own to use before it evaluates.
void use_eval_caches(EvalCaches& caches);
int evaluate();

OSTREL_COPY_END
