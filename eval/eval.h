// Static evaluation: material, piece-square tables, bishop mobility and
// pair, pawn structure and the king, from the side to move's view.
#pragma once

#include "position/core_copy.h"
#include "position/position.h"
#include "position/square_tables.h"

OSTREL_COPY_BEGIN

// The piece-square tables pawn_table, knight_table, rook_table, king_table
// (by colour then square; the Black half mirrors the White half top to
// bottom) and king_end_table (by square) are constants of position/square_tables.h.

// A test seam: the mobility term of a bishop on sq, which evaluate sums
// for every bishop.
int bishop_mobility(int sq);
// Every search thread evaluates with caches of its own. The first thread's
// are static; another thread is given a block of them to use before it
// evaluates, made (null when there is no memory for it) and deleted by the
// one that starts the threads. What a block remembers stays right from one
// search to the next.
void* new_eval_caches();
void delete_eval_caches(void* caches);
void use_eval_caches(void* caches);
int evaluate();

OSTREL_COPY_END
