// Pseudo-legal move lists. Moves come out in piece-list slot order, then
// castling, then en passant; the search keeps equal moves in list order, so
// this order decides which of two equal moves is tried first.
#include "movegen/movegen.h"

namespace {

// A FEN may hold positions that play never reaches (fifteen queens); a full
// list drops further moves instead of writing past the caller's array, and
// the caller sees the count reach MOVE_LIST_SIZE. Moves are written straight
// into the caller's list.
struct MoveWriter {
    Move* next;
    Move* end;
};

inline void append(MoveWriter& out, int from, int to, int flags)
{
    if (out.next < out.end) {
        *out.next = Move{uint8_t(from), uint8_t(to), 0, uint16_t(flags)};
        out.next++;
    }
}

// A colour's bit in a cell's mask.
inline int color_bit(int color) { return color == WHITE ? MASK_WHITE : MASK_BLACK; }

constexpr int ROOK_STEPS[4] = {-1, 1, 16, -16};
constexpr int BISHOP_STEPS[4] = {15, 17, -15, -17};
constexpr int KNIGHT_STEPS[8] = {14, 31, 33, 18, -14, -31, -33, -18};
constexpr int KING_STEPS[8] = {-1, 1, 16, -16, 15, 17, -15, -17};

void gen_promotions(MoveWriter& out, int sq, int side, int with_knight)
{
    for (int j = 0; j < 3; j++) {
        int t = sq + pawn_steps[side][j];
        if (!on_board(t) || board[t].color != pawn_target_color[side][j])
            continue;
        int capture = capture_flag[board[t].color];
        append(out, sq, t, capture | PROMO_Q);
        if (with_knight)
            append(out, sq, t, capture | PROMO_N);
    }
}

inline void gen_pawn_captures(MoveWriter& out, int sq, int side)
{
    const int enemy = color_bit(side ^ 1);
    const int left = sq + pawn_steps[side][0];
    if (on_board(left) && (board[left].mask & enemy))
        append(out, sq, left, CAPTURE);
    const int right = sq + pawn_steps[side][1];
    if (on_board(right) && (board[right].mask & enemy))
        append(out, sq, right, CAPTURE);
}

inline void gen_pawn_pushes(MoveWriter& out, int sq, int side)
{
    int push = pawn_steps[side][2];
    int t = sq + push;
    if (!on_board(t) || board[t].mask != 0)
        return;
    append(out, sq, t, 0);
    if (rank_of(t) == double_push_rank[side] && board[t + push].mask == 0)
        append(out, sq, t + push, DOUBLE_PUSH);
}

// A slider's line runs over empty squares to the first piece: an own piece
// gives nothing, an opponent's piece is the last move of the line.
template <int STEPS> inline void gen_slides(MoveWriter& out, int sq, int side, const int (&steps)[STEPS])
{
    const int enemy = color_bit(side ^ 1);
    for (int i = 0; i < STEPS; i++) {
        int t = sq + steps[i];
        while (on_board(t) && board[t].mask == 0) {
            append(out, sq, t, 0);
            t += steps[i];
        }
        if (on_board(t) && (board[t].mask & enemy))
            append(out, sq, t, CAPTURE);
    }
}

template <int STEPS>
inline void gen_slide_captures(MoveWriter& out, int sq, int side, const int (&steps)[STEPS])
{
    const int enemy = color_bit(side ^ 1);
    for (int i = 0; i < STEPS; i++) {
        const int t = first_piece_on_line(sq, steps[i]);
        if (t >= 0 && (board[t].mask & enemy))
            append(out, sq, t, CAPTURE);
    }
}

template <int STEPS> inline void gen_steps(MoveWriter& out, int sq, int side, const int (&steps)[STEPS])
{
    const int own = color_bit(side);
    for (int i = 0; i < STEPS; i++) {
        const int t = sq + steps[i];
        if (on_board(t) && !(board[t].mask & own))
            append(out, sq, t, board[t].mask ? CAPTURE : 0);
    }
}

template <int STEPS>
inline void gen_step_captures(MoveWriter& out, int sq, int side, const int (&steps)[STEPS])
{
    const int enemy = color_bit(side ^ 1);
    for (int i = 0; i < STEPS; i++) {
        const int t = sq + steps[i];
        if (on_board(t) && (board[t].mask & enemy))
            append(out, sq, t, CAPTURE);
    }
}

// The squares between king and rook must be empty; whether king and rook
// still stand at home is carried by the rights themselves, and check is
// refused when the move is made.
void gen_castling(MoveWriter& out, int side)
{
    if (side == WHITE) {
        if ((castle_rights & CASTLE_WK) && board[F1].kind == NONE && board[G1].kind == NONE)
            append(out, E1, G1, CASTLE_WK);
        if ((castle_rights & CASTLE_WQ) && board[B1].kind == NONE && board[C1].kind == NONE &&
            board[D1].kind == NONE)
            append(out, E1, C1, CASTLE_WQ);
    } else {
        if ((castle_rights & CASTLE_BK) && board[F8].kind == NONE && board[G8].kind == NONE)
            append(out, E8, G8, CASTLE_BK);
        if ((castle_rights & CASTLE_BQ) && board[B8].kind == NONE && board[C8].kind == NONE &&
            board[D8].kind == NONE)
            append(out, E8, C8, CASTLE_BQ);
    }
}

void gen_en_passant(MoveWriter& out, int side)
{
    if (!on_board(ep_square) || rank_of(ep_square) != ep_rank[side])
        return;
    for (int j = 0; j < 2; j++) {
        int f = ep_square - pawn_steps[side][j];
        if (on_board(f) && board[f].kind == PAWN && board[f].color == side)
            append(out, f, ep_square, EN_PASSANT);
    }
}

}  // namespace

int gen_moves(Move* list)
{
    const int side = side_to_move;
    MoveWriter out = {list, list + MOVE_LIST_SIZE};
    for (int i = 0; i < piece_count[side]; i++) {
        const int sq = piece_list[side][i];
        switch (board[sq].kind) {
        case PAWN:
            if (rank_of(sq) == promotion_rank[side]) {
                gen_promotions(out, sq, side, 1);
            } else {
                gen_pawn_captures(out, sq, side);
                gen_pawn_pushes(out, sq, side);
            }
            break;
        case KNIGHT: gen_steps(out, sq, side, KNIGHT_STEPS); break;
        case KING: gen_steps(out, sq, side, KING_STEPS); break;
        case BISHOP: gen_slides(out, sq, side, BISHOP_STEPS); break;
        case ROOK: gen_slides(out, sq, side, ROOK_STEPS); break;
        case QUEEN:
            gen_slides(out, sq, side, ROOK_STEPS);
            gen_slides(out, sq, side, BISHOP_STEPS);
            break;
        }
    }
    if (castle_rights & CASTLE_FLAGS)
        gen_castling(out, side);
    gen_en_passant(out, side);
    return int(out.next - list);
}

int gen_captures(Move* list)
{
    const int side = side_to_move;
    MoveWriter out = {list, list + MOVE_LIST_SIZE};
    for (int i = 0; i < piece_count[side]; i++) {
        const int sq = piece_list[side][i];
        switch (board[sq].kind) {
        case PAWN:
            if (rank_of(sq) == promotion_rank[side])
                gen_promotions(out, sq, side, 0);
            else
                gen_pawn_captures(out, sq, side);
            break;
        case KNIGHT: gen_step_captures(out, sq, side, KNIGHT_STEPS); break;
        case KING: gen_step_captures(out, sq, side, KING_STEPS); break;
        case BISHOP: gen_slide_captures(out, sq, side, BISHOP_STEPS); break;
        case ROOK: gen_slide_captures(out, sq, side, ROOK_STEPS); break;
        case QUEEN:
            gen_slide_captures(out, sq, side, ROOK_STEPS);
            gen_slide_captures(out, sq, side, BISHOP_STEPS);
            break;
        }
    }
    gen_en_passant(out, side);
    return int(out.next - list);
}
