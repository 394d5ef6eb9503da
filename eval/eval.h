// Static evaluation: material, piece-square tables, bishop mobility and
// pair, pawn structure and the king, from the side to move's view.
#pragma once

#include "position/position.h"
#include "position/square_tables.h"

// The piece-square tables pawn_table, knight_table, rook_table, king_table
// (by colour then square; the Black half mirrors the White half top to
// bottom) and king_end_table (by square) are constants of position/square_tables.h.

int bishop_mobility(int sq);
// Every search thread evaluates with caches of its own: the first thread's
// are static, any other takes fresh ones before it evaluates (false when
// there is no memory for them) and returns them when it is done.
bool take_eval_caches();
void return_eval_caches();
int evaluate();
