// The attack test and the legality test of a move just made.
#include "movegen/movegen.h"

namespace {

inline int cell_has_mask(int sq, int mask) { return on_board(sq) && board[sq].mask == mask; }

// The first square of each line catches the king as well as the sliders
// (near_mask); beyond it only a slider of the line's kind (far_mask) can
// reach the square.
int attacked_along(int by_color, int sq, const int* dirs, int near_mask, int far_mask)
{
    for (const int* d = dirs; *d; d++) {
        int s = sq + *d;
        if (!on_board(s))
            continue;
        if (board[s].color == by_color && (board[s].mask & near_mask))
            return 1;
        if (board[s].kind != NONE)
            continue;
        for (s += *d; on_board(s) && board[s].kind == NONE; s += *d) {
        }
        if (on_board(s) && board[s].color == by_color && (board[s].mask & far_mask))
            return 1;
    }
    return 0;
}

// The sliders that see along a line step; 0 for a value that is no line
// step.
inline int line_sliders(int step)
{
    switch (step) {
    case -1:
    case 1:
    case -16:
    case 16: return 0x30;
    case -15:
    case 15:
    case -17:
    case 17: return 0x28;
    default: return 0;
    }
}

}  // namespace

int is_attacked(int by_color, int sq)
{
    if (by_color == WHITE) {
        if (cell_has_mask(sq - 15, 0x41) || cell_has_mask(sq - 17, 0x41))
            return 1;
    } else {
        if (cell_has_mask(sq + 15, 0x81) || cell_has_mask(sq + 17, 0x81))
            return 1;
    }
    const int knight = by_color == WHITE ? 0x42 : 0x82;
    for (const int* s = knight_steps; *s; s++) {
        if (cell_has_mask(sq + *s, knight))
            return 1;
    }
    return attacked_along(by_color, sq, rook_dirs, 0x34, 0x30) ||
           attacked_along(by_color, sq, bishop_dirs, 0x2C, 0x28);
}

int king_safe_after_move(Move move, int side, int in_check)
{
    const int opp = side ^ 1;
    const int king = king_square[side];
    // A king that moved, a king that was in check, and an en-passant capture,
    // which empties a second square that may sit on another line to the king,
    // all need the whole attack test.
    if (in_check || board[move.to].kind == KING || (move.flags & EN_PASSANT))
        return !is_attacked(opp, king);
    // Nothing lies beyond a corner, so a piece there shields its king from
    // nothing.
    if (is_corner[move.from])
        return 1;
    const int d = ray_dir[king][move.from];
    if (d == 0)
        return 1;
    const int sliders = line_sliders(d);
    if (sliders == 0)
        return !is_attacked(opp, king);
    int s = king + d;
    while (on_board(s) && board[s].mask == 0)
        s += d;
    if (!on_board(s))
        return 1;
    return !(board[s].color == opp && (board[s].mask & sliders));
}
