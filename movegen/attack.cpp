// The attack test and the legality test of a move just made.
#include "movegen/movegen.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

namespace {

inline bool holds(int sq, int mask) { return on_board(sq) && board[sq].mask == mask; }

// The first square of a line catches the king as well as the sliders
// (near); beyond it only a slider of the line's kind (far) can reach back.
// The first piece is found, and told to be the attacker's or not, by bits;
// only an attacker's piece is looked up on the board.
template <int STEP> inline bool attacked_on_line(int sq, int bit, uint64_t attackers, int near, int far)
{
    const uint64_t pieces = live_state.occupied & LINE_RAYS.squares[line_index(STEP)][bit];
    if (pieces == 0)
        return false;
    const int first = STEP > 0 ? __builtin_ctzll(pieces) : 63 - __builtin_clzll(pieces);
    if (!((attackers >> first) & 1))
        return false;
    const int s = square_of_bit(first);
    return board[s].mask & (s == sq + STEP ? near : far);
}

// The sliders that see along a line step; 0 for a value that is no line
// step.
constexpr int line_sliders(int step)
{
    switch (step) {
    case -1:
    case 1:
    case -16:
    case 16: return MASK_ROOK | MASK_QUEEN;
    case -15:
    case 15:
    case -17:
    case 17: return MASK_BISHOP | MASK_QUEEN;
    default: return 0;
    }
}

// What can strike along the vector from one square to another, by the
// difference of the two (0x88 squares tell every vector apart): the piece
// kinds that could, and the line step for the sliders.
struct AttackVector {
    uint8_t kinds;
    int8_t step;
};

constexpr int VECTOR_OFFSET = 119;

struct AttackVectors {
    AttackVector by_delta[2 * VECTOR_OFFSET + 1];
};

constexpr AttackVectors make_attack_vectors()
{
    AttackVectors table{};
    for (const int* d = queen_dirs; *d; d++) {
        const int sliders = line_sliders(*d);
        for (int n = 1; n < 8; n++) {
            AttackVector& v = table.by_delta[VECTOR_OFFSET + n * *d];
            v.kinds = uint8_t(sliders | (n == 1 ? MASK_KING : 0));
            v.step = int8_t(*d);
        }
    }
    for (const auto& steps : pawn_steps) {
        table.by_delta[VECTOR_OFFSET + steps[0]].kinds |= MASK_PAWN;
        table.by_delta[VECTOR_OFFSET + steps[1]].kinds |= MASK_PAWN;
    }
    for (const int* s = knight_steps; *s; s++)
        table.by_delta[VECTOR_OFFSET + *s].kinds = MASK_KNIGHT;
    return table;
}

constexpr AttackVectors ATTACK_VECTORS = make_attack_vectors();

// Whether the piece on from strikes target, a different square.
inline bool piece_attacks(int from, int target)
{
    const BoardCell cell = board[from];
    const int delta = target - from;
    const AttackVector v = ATTACK_VECTORS.by_delta[VECTOR_OFFSET + delta];
    if (!(cell.mask & v.kinds))
        return false;
    if (cell.kind == PAWN)
        return delta == pawn_steps[cell.color][0] || delta == pawn_steps[cell.color][1];
    if (!(cell.mask & (MASK_BISHOP | MASK_ROOK | MASK_QUEEN)))
        return true;
    for (int s = from + v.step; s != target; s += v.step) {
        if (board[s].mask != 0)
            return false;
    }
    return true;
}

// Whether the first piece seen from sq along step is one of by_color's
// sliders of that line.
inline bool slider_behind(int sq, int step, int by_color)
{
    const int s = first_piece_on_line(sq, step);
    return s >= 0 && board[s].color == by_color && (board[s].mask & line_sliders(step));
}

}  // namespace

namespace {

// Each colour's test compiled apart, with its pawns' direction a constant.
template <int BY_COLOR> bool is_attacked_by(int sq)
{
    constexpr int by_color = BY_COLOR;
    const int by_bit = color_bit(by_color);
    const int pawn = by_bit | MASK_PAWN;
    const int behind = by_color == WHITE ? -16 : 16;
    if (holds(sq + behind - 1, pawn) || holds(sq + behind + 1, pawn))
        return true;
    // No attacker stands where none of the attacker's pieces stands.
    const uint64_t attackers = occupied_by(by_color);
    const int bit = bit_index(sq);
    const int knight = by_bit | MASK_KNIGHT;
    if ((KNIGHT_TARGETS.by_bit[bit] & attackers) &&
        (holds(sq + 14, knight) || holds(sq + 31, knight) || holds(sq + 33, knight) ||
         holds(sq + 18, knight) || holds(sq - 14, knight) || holds(sq - 31, knight) ||
         holds(sq - 33, knight) || holds(sq - 18, knight)))
        return true;
    if (!((ROOK_TARGETS.by_bit[bit] | BISHOP_TARGETS.by_bit[bit]) & attackers))
        return false;
    constexpr int ROOK_NEAR = MASK_KING | MASK_ROOK | MASK_QUEEN;
    constexpr int ROOK_FAR = MASK_ROOK | MASK_QUEEN;
    constexpr int BISHOP_NEAR = MASK_KING | MASK_BISHOP | MASK_QUEEN;
    constexpr int BISHOP_FAR = MASK_BISHOP | MASK_QUEEN;
    return attacked_on_line<-1>(sq, bit, attackers, ROOK_NEAR, ROOK_FAR) ||
           attacked_on_line<1>(sq, bit, attackers, ROOK_NEAR, ROOK_FAR) ||
           attacked_on_line<16>(sq, bit, attackers, ROOK_NEAR, ROOK_FAR) ||
           attacked_on_line<-16>(sq, bit, attackers, ROOK_NEAR, ROOK_FAR) ||
           attacked_on_line<15>(sq, bit, attackers, BISHOP_NEAR, BISHOP_FAR) ||
           attacked_on_line<17>(sq, bit, attackers, BISHOP_NEAR, BISHOP_FAR) ||
           attacked_on_line<-15>(sq, bit, attackers, BISHOP_NEAR, BISHOP_FAR) ||
           attacked_on_line<-17>(sq, bit, attackers, BISHOP_NEAR, BISHOP_FAR);
}

}  // namespace

bool is_attacked(int by_color, int sq)
{
    return by_color == WHITE ? is_attacked_by<WHITE>(sq) : is_attacked_by<BLACK>(sq);
}

namespace {

// Whether mover's move, already on the board, checks the other king.
inline bool checks_after_move(Move move, int mover)
{
    const int king = live_state.king_square[mover ^ 1];
    // Castling moves a second piece and en passant empties a second square:
    // both can open lines the two tests below do not look along.
    if (move.flags & (CASTLE_FLAGS | EN_PASSANT))
        return is_attacked(mover, king);
    if (piece_attacks(move.to, king))
        return true;
    // The square left behind may have been all that stood between one of
    // the mover's sliders and the king.
    const int d = ray_dir[king][move.from];
    return d != 0 && slider_behind(king, d, mover);
}

// Not in check, a piece other than the king that leaves its square opens
// at most the line from its king through that square.
inline bool shielded_after_move(Move move, int side)
{
    // Nothing lies beyond a corner, so a piece there shields its king from
    // nothing.
    if (is_corner[move.from])
        return true;
    const int king = live_state.king_square[side];
    const int d = ray_dir[king][move.from];
    return d == 0 || !slider_behind(king, d, side ^ 1);
}

}  // namespace

bool gives_check(Move move) { return checks_after_move(move, side_to_move ^ 1); }

MoveProbe probe_move(Move move)
{
    const int side = side_to_move;
    const BoardCell moved = board[move.from];
    const BoardCell taken = board[move.to];
    const uint64_t occupied_before = live_state.occupied;
    board[move.to] = moved;
    board[move.from] = EMPTY_CELL;
    live_state.occupied = (live_state.occupied & ~square_bit(move.from)) | square_bit(move.to);
    MoveProbe probe = {shielded_after_move(move, side) != 0, false};
    if (probe.legal)
        probe.gives_check = checks_after_move(move, side) != 0;
    board[move.from] = moved;
    board[move.to] = taken;
    live_state.occupied = occupied_before;
    return probe;
}

void reorder_as_if_taken_back(Move move)
{
    if (!(move.flags & CAPTURE))
        return;
    const int opp = side_to_move ^ 1;
    const int last = piece_list[opp][live_state.piece_count[opp] - 1];
    const uint8_t slot = board[move.to].slot;
    board[last].slot = slot;
    piece_list[opp][slot] = uint8_t(last);
    board[move.to].slot = uint8_t(live_state.piece_count[opp] - 1);
    piece_list[opp][live_state.piece_count[opp] - 1] = move.to;
}

namespace {

inline void add_checker(CheckFacts& check, int sq, int step)
{
    check.checkers++;
    check.checker = uint8_t(sq);
    check.step = int8_t(step);
}

// A checking slider is the first piece along one of the king's lines.
template <int STEP> inline void find_line_check(CheckFacts& check, int king, int by_color)
{
    const int s = first_piece_on_line(king, STEP);
    if (s >= 0 && board[s].color == by_color && (board[s].mask & line_sliders(STEP)))
        add_checker(check, s, STEP);
}

template <int... STEPS>
inline void find_line_checks(CheckFacts& check, int king, int by_color, std::integer_sequence<int, STEPS...>)
{
    (find_line_check<STEPS>(check, king, by_color), ...);
}

template <int STEP> inline void find_step_check(CheckFacts& check, int king, int piece)
{
    if (holds(king + STEP, piece))
        add_checker(check, king + STEP, 0);
}

template <int... STEPS>
inline void find_step_checks(CheckFacts& check, int king, int piece, std::integer_sequence<int, STEPS...>)
{
    (find_step_check<STEPS>(check, king, piece), ...);
}

}  // namespace

// Looked for from the king outwards rather than piece by piece: the
// checkers are the same, and when there are two only their number is read.
// Out of line: few nodes are in check.
[[gnu::noinline]] CheckFacts find_checks()
{
    const int opp = side_to_move ^ 1;
    const int king = live_state.king_square[side_to_move];
    CheckFacts check = {0, 0, 0};
    const int pawn = color_bit(opp) | MASK_PAWN;
    const int behind = opp == WHITE ? -16 : 16;
    if (holds(king + behind - 1, pawn))
        add_checker(check, king + behind - 1, 0);
    if (holds(king + behind + 1, pawn))
        add_checker(check, king + behind + 1, 0);
    const uint64_t attackers = occupied_by(opp);
    const int bit = bit_index(king);
    if (KNIGHT_TARGETS.by_bit[bit] & attackers)
        find_step_checks(check, king, color_bit(opp) | MASK_KNIGHT, KnightSteps{});
    if ((ROOK_TARGETS.by_bit[bit] | BISHOP_TARGETS.by_bit[bit]) & attackers)
        find_line_checks(check, king, opp, KingSteps{});
    return check;
}

bool may_answer_check(Move move, const CheckFacts& check)
{
    if ((move.flags & EN_PASSANT) || board[move.from].kind == KING)
        return true;
    if (check.checkers != 1)
        return false;
    // A checking line is empty, so no other piece taken can stand on it.
    if (move.flags & CAPTURE)
        return move.to == check.checker;
    if (check.step == 0)
        return false;
    const int king = live_state.king_square[side_to_move];
    return ray_dir[king][move.to] == check.step && ray_dir[move.to][check.checker] == check.step;
}

bool king_safe_after_move(Move move, int side, bool in_check)
{
    // A king that moved, a king that was in check, and an en-passant capture,
    // which empties a second square that may sit on another line to the king,
    // all need the whole attack test.
    if (in_check || board[move.to].kind == KING || (move.flags & EN_PASSANT))
        return !is_attacked(side ^ 1, live_state.king_square[side]);
    return shielded_after_move(move, side);
}

OSTREL_COPY_END
