// Pseudo-legal move lists. Moves come out in piece-list slot order, then
// castling, then en passant; the search keeps equal moves in list order, so
// this order decides which of two equal moves is tried first.
#include <cstring>
#include <utility>

#include "movegen/movegen.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

namespace {

// A FEN may hold positions that play never reaches (fifteen queens); a full
// list drops further moves instead of writing past the caller's array, and
// the caller sees the count reach MOVE_LIST_SIZE. Moves are written straight
// into the caller's list.
struct MoveWriter {
    Move* next;
    Move* end;
};

// No piece has more moves than a queen in the open: while that many places
// are left, a piece's moves are written without looking for the end.
constexpr int MOST_MOVES_OF_ONE_PIECE = 27;

// Away from the end a move goes in as one 8-byte store: squares, a zero
// score and the flags, and two bytes of the next place, which the next move
// overwrites or nobody reads.
template <bool BOUNDED> inline void append(MoveWriter& out, int from, int to, int flags)
{
    if (BOUNDED) {
        if (out.next >= out.end)
            return;
        *out.next = Move{uint8_t(from), uint8_t(to), 0, uint16_t(flags)};
    } else {
        const uint64_t word = uint64_t(from) | uint64_t(to) << 8 | uint64_t(flags) << 32;
        std::memcpy(static_cast<void*>(out.next), &word, sizeof word);
    }
    out.next++;
}

template <bool BOUNDED> void gen_promotions(MoveWriter& out, int sq, int side, int with_knight)
{
    for (int j = 0; j < 3; j++) {
        int t = sq + pawn_steps[side][j];
        if (!on_board(t) || board[t].color != pawn_target_color[side][j])
            continue;
        int capture = capture_flag[board[t].color];
        append<BOUNDED>(out, sq, t, capture | PROMO_Q);
        if (with_knight)
            append<BOUNDED>(out, sq, t, capture | PROMO_N);
    }
}

template <bool BOUNDED> inline void gen_pawn_captures(MoveWriter& out, int sq, int side)
{
    const int enemy = color_bit(side ^ 1);
    const int left = sq + pawn_steps[side][0];
    if (on_board(left) && (board[left].mask & enemy))
        append<BOUNDED>(out, sq, left, CAPTURE);
    const int right = sq + pawn_steps[side][1];
    if (on_board(right) && (board[right].mask & enemy))
        append<BOUNDED>(out, sq, right, CAPTURE);
}

template <bool BOUNDED> inline void gen_pawn_pushes(MoveWriter& out, int sq, int side)
{
    int push = pawn_steps[side][2];
    int t = sq + push;
    if (!on_board(t) || board[t].mask != 0)
        return;
    append<BOUNDED>(out, sq, t, 0);
    if (rank_of(t) == double_push_rank[side] && board[t + push].mask == 0)
        append<BOUNDED>(out, sq, t + push, DOUBLE_PUSH);
}

// A slider's line runs over empty squares to the first piece: an own piece
// gives nothing, an opponent's piece is the last move of the line.
template <bool BOUNDED, int STEP> inline void gen_line(MoveWriter& out, int sq, int enemy)
{
    int t = sq + STEP;
    while (on_board(t) && board[t].mask == 0) {
        append<BOUNDED>(out, sq, t, 0);
        t += STEP;
    }
    if (on_board(t) && (board[t].mask & enemy))
        append<BOUNDED>(out, sq, t, CAPTURE);
}

template <bool BOUNDED, int... STEPS>
inline void gen_slides(MoveWriter& out, int sq, int side, std::integer_sequence<int, STEPS...>)
{
    const int enemy = color_bit(side ^ 1);
    (gen_line<BOUNDED, STEPS>(out, sq, enemy), ...);
}

// The first piece along each line, found and told apart by bits alone.
template <int STEP> inline void gen_line_capture(MoveWriter& out, int sq, int bit, uint64_t enemies)
{
    const uint64_t pieces = live_state.occupied & LINE_RAYS.squares[line_index(STEP)][bit];
    if (pieces == 0)
        return;
    const int first = STEP > 0 ? __builtin_ctzll(pieces) : 63 - __builtin_clzll(pieces);
    if ((enemies >> first) & 1)
        append<false>(out, sq, square_of_bit(first), CAPTURE);
}

template <int... STEPS>
inline void gen_slide_captures(MoveWriter& out, int sq, int bit, uint64_t enemies,
                               std::integer_sequence<int, STEPS...>)
{
    (gen_line_capture<STEPS>(out, sq, bit, enemies), ...);
}

template <bool BOUNDED, int STEP> inline void gen_step(MoveWriter& out, int sq, int own)
{
    const int t = sq + STEP;
    if (on_board(t) && !(board[t].mask & own))
        append<BOUNDED>(out, sq, t, board[t].mask ? CAPTURE : 0);
}

template <bool BOUNDED, int... STEPS>
inline void gen_steps(MoveWriter& out, int sq, int side, std::integer_sequence<int, STEPS...>)
{
    const int own = color_bit(side);
    (gen_step<BOUNDED, STEPS>(out, sq, own), ...);
}

template <int STEP> inline void gen_step_capture(MoveWriter& out, int sq, int enemy)
{
    const int t = sq + STEP;
    if (on_board(t) && (board[t].mask & enemy))
        append<false>(out, sq, t, CAPTURE);
}

template <int... STEPS>
inline void gen_step_captures(MoveWriter& out, int sq, int side, std::integer_sequence<int, STEPS...>)
{
    const int enemy = color_bit(side ^ 1);
    (gen_step_capture<STEPS>(out, sq, enemy), ...);
}

template <bool BOUNDED, int SIDE> inline void gen_piece_moves(MoveWriter& out, int sq)
{
    constexpr int side = SIDE;
    switch (board[sq].kind) {
    case PAWN:
        if (rank_of(sq) == promotion_rank[side]) {
            gen_promotions<BOUNDED>(out, sq, side, 1);
        } else {
            gen_pawn_captures<BOUNDED>(out, sq, side);
            gen_pawn_pushes<BOUNDED>(out, sq, side);
        }
        break;
    case KNIGHT: gen_steps<BOUNDED>(out, sq, side, KnightSteps{}); break;
    case KING: gen_steps<BOUNDED>(out, sq, side, KingSteps{}); break;
    case BISHOP: gen_slides<BOUNDED>(out, sq, side, BishopSteps{}); break;
    case ROOK: gen_slides<BOUNDED>(out, sq, side, RookSteps{}); break;
    case QUEEN:
        gen_slides<BOUNDED>(out, sq, side, RookSteps{});
        gen_slides<BOUNDED>(out, sq, side, BishopSteps{});
        break;
    }
}

// Near the end of the list, where only hand-made positions go, each move
// looks for the end before it is written.
template <int SIDE> [[gnu::noinline]] MoveWriter gen_piece_moves_near_end(MoveWriter out, int sq)
{
    gen_piece_moves<true, SIDE>(out, sq);
    return out;
}

// The squares king and rook cross must be empty; whether they still stand
// at home is carried by the rights themselves, and attacks are refused when
// the move is made.
MoveWriter gen_castling(MoveWriter out, int side)
{
    const int first = side * 2;
    for (int index = first; index < first + 2; index++) {
        const CastlingRule& rule = castling_rules[index];
        if ((live_state.castle_rights & (1 << index)) && !(live_state.occupied & rule.must_be_empty))
            append<true>(out, rule.king_from, rule.move_to, 1 << index);
    }
    return out;
}

MoveWriter gen_en_passant(MoveWriter out, int side)
{
    if (!on_board(live_state.ep_square) || rank_of(live_state.ep_square) != ep_rank[side])
        return out;
    for (int j = 0; j < 2; j++) {
        int f = live_state.ep_square - pawn_steps[side][j];
        if (on_board(f) && board[f].kind == PAWN && board[f].color == side)
            append<true>(out, f, live_state.ep_square, EN_PASSANT);
    }
    return out;
}

}  // namespace

namespace {

// Each side's generators are compiled apart, with the pawns' steps and
// ranks as constants.
template <int SIDE> int gen_moves_of(Move* list)
{
    constexpr int side = SIDE;
    MoveWriter out = {list, list + MOVE_LIST_SIZE};
    // Read once: the moves are stored as raw bytes, which the compiler
    // must assume could overwrite the count.
    const int pieces = live_state.piece_count[side];
    for (int i = 0; i < pieces; i++) {
        const int sq = piece_list[side][i];
        if (out.end - out.next > MOST_MOVES_OF_ONE_PIECE)
            gen_piece_moves<false, SIDE>(out, sq);
        else
            out = gen_piece_moves_near_end<SIDE>(out, sq);
    }
    if (live_state.castle_rights & CASTLE_FLAGS)
        out = gen_castling(out, side);
    if (on_board(live_state.ep_square))
        out = gen_en_passant(out, side);
    return int(out.next - list);
}

}  // namespace

int gen_moves(Move* list)
{
    return side_to_move == WHITE ? gen_moves_of<WHITE>(list) : gen_moves_of<BLACK>(list);
}

// A pawn has at most six moves (three promotions, each to queen or knight),
// any other piece but the king at most a queen's 27; the king's eight steps,
// two castlings and two en-passant captures come on top.
bool move_list_cannot_fill()
{
    const int side = side_to_move;
    const int pawns = __builtin_popcountll(live_state.pawn_files[side]);
    const int others = live_state.piece_count[side] - 1 - pawns;
    return 6 * pawns + MOST_MOVES_OF_ONE_PIECE * others + 8 + 2 + 2 <= MOVE_LIST_SIZE;
}

namespace {

template <int SIDE> int gen_moves_from_of(Move* list, int from)
{
    MoveWriter out = {list, list + MOVE_LIST_SIZE};
    if (board[from].mask & color_bit(SIDE))
        gen_piece_moves<false, SIDE>(out, from);
    if (from == live_state.king_square[SIDE] && (live_state.castle_rights & CASTLE_FLAGS))
        out = gen_castling(out, SIDE);
    Move* const piece_end = out.next;
    out = gen_en_passant(out, SIDE);
    // En passant lists both pawns that can take; only this one's move stays.
    Move* next = piece_end;
    for (Move* move = piece_end; move < out.next; move++) {
        if (move->from == from)
            *next++ = *move;
    }
    return int(next - list);
}

}  // namespace

int gen_moves_from(Move* list, int from)
{
    return side_to_move == WHITE ? gen_moves_from_of<WHITE>(list, from)
                                 : gen_moves_from_of<BLACK>(list, from);
}

int gen_moves_in_order(Move* list, const uint8_t* order)
{
    uint8_t* const pieces = piece_list[side_to_move];
    uint8_t now[PIECE_LIST_SIZE];
    std::memcpy(now, pieces, sizeof now);
    std::memcpy(pieces, order, sizeof now);
    const int count = gen_moves(list);
    std::memcpy(pieces, now, sizeof now);
    return count;
}

// A piece takes on at most eight squares, so even a full piece list cannot
// fill a list with captures.
static_assert(PIECE_LIST_SIZE * 8 + 2 + MOST_MOVES_OF_ONE_PIECE < MOVE_LIST_SIZE, "captures always fit");

namespace {

template <int SIDE> int gen_captures_of(Move* list)
{
    constexpr int side = SIDE;
    MoveWriter out = {list, list + MOVE_LIST_SIZE};
    const uint64_t enemies = occupied_by(side ^ 1);
    const int pieces = live_state.piece_count[side];
    for (int i = 0; i < pieces; i++) {
        const int sq = piece_list[side][i];
        const int bit = bit_index(sq);
        switch (board[sq].kind) {
        case PAWN:
            if (rank_of(sq) == promotion_rank[side])
                gen_promotions<false>(out, sq, side, 0);
            else if (PAWN_TARGETS[side].by_bit[bit] & enemies)
                gen_pawn_captures<false>(out, sq, side);
            break;
        case KNIGHT:
            if (KNIGHT_TARGETS.by_bit[bit] & enemies)
                gen_step_captures(out, sq, side, KnightSteps{});
            break;
        case KING:
            if (KING_TARGETS.by_bit[bit] & enemies)
                gen_step_captures(out, sq, side, KingSteps{});
            break;
        case BISHOP:
            if (BISHOP_TARGETS.by_bit[bit] & enemies)
                gen_slide_captures(out, sq, bit, enemies, BishopSteps{});
            break;
        case ROOK:
            if (ROOK_TARGETS.by_bit[bit] & enemies)
                gen_slide_captures(out, sq, bit, enemies, RookSteps{});
            break;
        case QUEEN:
            if (ROOK_TARGETS.by_bit[bit] & enemies)
                gen_slide_captures(out, sq, bit, enemies, RookSteps{});
            if (BISHOP_TARGETS.by_bit[bit] & enemies)
                gen_slide_captures(out, sq, bit, enemies, BishopSteps{});
            break;
        }
    }
    if (on_board(live_state.ep_square))
        out = gen_en_passant(out, side);
    return int(out.next - list);
}

}  // namespace

int gen_captures(Move* list)
{
    return side_to_move == WHITE ? gen_captures_of<WHITE>(list) : gen_captures_of<BLACK>(list);
}

OSTREL_COPY_END
