// Positions from outside (a FEN file, a command line) are checked before
// anything is played on them: the generator and make_move trust what play
// guarantees.
#include "movegen/movegen.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

namespace {

bool piece_on(int sq, int kind, int color) { return board[sq].kind == kind && board[sq].color == color; }

int count_kings(int color)
{
    int kings = 0;
    for (int i = 0; i < live_state.piece_count[color]; i++)
        kings += board[piece_list[color][i]].kind == KING;
    return kings;
}

// The generator trusts a castling right to mean that king and rook are at
// home; a FEN can claim one without them.
bool castling_rights_fit()
{
    for (int index = 0; index < CASTLE_RIGHT_COUNT; index++) {
        const CastlingRule& rule = castling_rules[index];
        const int color = right_color(index);
        if ((live_state.castle_rights & (1 << index)) &&
            !(piece_on(rule.king_from, KING, color) && piece_on(rule.rook_from, ROOK, color)))
            return false;
    }
    return true;
}

}  // namespace

// En passant takes the pawn behind the square without looking; a FEN can
// name a square with no such pawn, or one whose step began on a square
// that is not empty now.
bool ep_square_fits()
{
    if (live_state.ep_square == NO_SQUARE)
        return true;
    const int forward = pawn_steps[side_to_move ^ 1][2];
    const int pushed_pawn = live_state.ep_square + forward;
    const int step_start = live_state.ep_square - forward;
    return on_board(live_state.ep_square) && rank_of(live_state.ep_square) == ep_rank[side_to_move] &&
           board[live_state.ep_square].kind == NONE && board[step_start].kind == NONE &&
           piece_on(pushed_pawn, PAWN, side_to_move ^ 1);
}

// A search is only meaningful, and make_move only safe, when each side has
// one king, the side that just moved has not left its king en prise, and the
// castling rights and en-passant square agree with the board.
bool position_is_playable()
{
    return count_kings(WHITE) == 1 && count_kings(BLACK) == 1 && !side_in_check(side_to_move ^ 1) &&
           castling_rights_fit() && ep_square_fits();
}

OSTREL_COPY_END
