// Pseudo-legal move generation, make and unmake with the legality test, and
// the attack test.
#pragma once

#include <utility>

#include "position/core_copy.h"
#include "position/position.h"

// A move is one record for both copies of the core.
struct Move {
    uint8_t from;
    uint8_t to;
    int16_t score;  // ordering score; never part of a comparison
    uint16_t flags;
};
static_assert(sizeof(Move) == 6, "a 256-move list is 1536 bytes");

// a1a1, which no move is: think's answer when there is no legal move, and
// an empty slot of the tables.
inline bool is_empty_move(const Move& move) { return move.from == 0 && move.to == 0; }

enum MoveFlags : uint16_t {
    CASTLE_WK = WHITE_KINGSIDE,
    CASTLE_WQ = WHITE_QUEENSIDE,
    CASTLE_BK = BLACK_KINGSIDE,
    CASTLE_BQ = BLACK_QUEENSIDE,
    PROMO_N = 0x0010,
    PROMO_B = 0x0020,
    PROMO_R = 0x0040,
    PROMO_Q = 0x0080,
    DOUBLE_PUSH = 0x0100,
    EN_PASSANT = 0x0200,
    CAPTURE = 0x0400,
};
constexpr uint16_t CASTLE_FLAGS = 0x000F;
constexpr uint16_t PROMO_FLAGS = 0x00F0;

// The same squares and the same promotion: the same move, whatever list it
// came from.
inline bool same_move(const Move& a, const Move& b)
{
    return a.from == b.from && a.to == b.to && (a.flags & PROMO_FLAGS) == (b.flags & PROMO_FLAGS);
}

// The generators never write past this many moves; no position reached by
// play has more than 218.
constexpr int MOVE_LIST_SIZE = 256;

OSTREL_COPY_BEGIN

inline constexpr int pawn_steps[2][3] = {{15, 17, 16}, {-15, -17, -16}};
inline constexpr int pawn_target_color[2][3] = {{BLACK, BLACK, EMPTY}, {WHITE, WHITE, EMPTY}};
inline constexpr uint16_t capture_flag[3] = {CAPTURE, CAPTURE, 0};
inline constexpr int promotion_rank[2] = {6, 1};
inline constexpr int double_push_rank[2] = {2, 5};
inline constexpr int ep_rank[2] = {5, 2};
inline constexpr int knight_steps[9] = {14, 31, 33, 18, -14, -31, -33, -18, 0};
inline constexpr int rook_dirs[5] = {-1, 1, 16, -16, 0};
inline constexpr int bishop_dirs[5] = {15, 17, -15, -17, 0};

// The steps as types, so that every step is a constant in the code that
// walks it; the order of each list is the order of the moves.
using RookSteps = std::integer_sequence<int, -1, 1, 16, -16>;
using BishopSteps = std::integer_sequence<int, 15, 17, -15, -17>;
using KnightSteps = std::integer_sequence<int, 14, 31, 33, 18, -14, -31, -33, -18>;
using KingSteps = std::integer_sequence<int, -1, 1, 16, -16, 15, 17, -15, -17>;

// The squares a piece reaches from each square (by bit) on an empty board:
// a piece with no opponent's piece among them has nothing to take.
struct TargetSets {
    uint64_t by_bit[64];
};

template <int... STEPS> inline constexpr TargetSets step_targets(std::integer_sequence<int, STEPS...>)
{
    TargetSets targets{};
    const int steps[] = {STEPS...};
    for (int sq = 0; sq < 120; sq++) {
        if (!on_board(sq))
            continue;
        for (int step : steps) {
            if (sq + step >= 0 && on_board(sq + step))
                targets.by_bit[bit_index(sq)] |= square_bit(sq + step);
        }
    }
    return targets;
}

template <int... STEPS> inline constexpr TargetSets line_targets(std::integer_sequence<int, STEPS...>)
{
    TargetSets targets{};
    const int steps[] = {STEPS...};
    for (int bit = 0; bit < 64; bit++) {
        for (int step : steps)
            targets.by_bit[bit] |= LINE_RAYS.squares[line_index(step)][bit];
    }
    return targets;
}

inline constexpr TargetSets KNIGHT_TARGETS = step_targets(KnightSteps{});
inline constexpr TargetSets KING_TARGETS = step_targets(KingSteps{});
inline constexpr TargetSets PAWN_TARGETS[2] = {step_targets(std::integer_sequence<int, 15, 17>{}),
                                               step_targets(std::integer_sequence<int, -15, -17>{})};
inline constexpr TargetSets BISHOP_TARGETS = line_targets(BishopSteps{});
inline constexpr TargetSets ROOK_TARGETS = line_targets(RookSteps{});

// Both return the number of moves written into list (MOVE_LIST_SIZE entries).
int gen_moves(Move* list);
int gen_captures(Move* list);

// The moves of the piece on from, castling included when from is the king's
// square, in the order gen_moves lists them; none when the square holds
// no piece of the side to move.
int gen_moves_from(Move* list, int from);
// The list gen_moves would make if the side's pieces stood in the given
// order in its list: the same squares, as an earlier moment of the search
// listed them.
int gen_moves_in_order(Move* list, const uint8_t* order);
// Whether no position of the side's pieces can give gen_moves more moves
// than a list holds, so that no move is ever dropped for want of room.
bool move_list_cannot_fill();

// True when the move was legal and is made; false when refused, the
// position unchanged.
bool make_move(Move move, bool in_check);
void unmake_move(Move move);
// make_move with only what the generators and the legality test read kept
// up to date: no key, no game's list of keys, no material or evaluation
// terms, all of which hold whatever until unmake_move puts the record back.
// For counting the move tree, where nothing evaluates or looks up.
bool make_board_move(Move move, bool in_check);
void make_null_move();

// The generator promotes to queens and knights only. A rook or a bishop is
// made by playing the queen promotion to `to` and then rewriting the new
// piece where it stands, with its key and material; the key of the
// position in the game's list follows. Such a move is never taken back.
void rewrite_promoted_queen(int to, int kind);

// The move of gen_moves' list with these squares (and this promotion, when
// promotion is one of PROMO_FLAGS) that make_move accepts first, played;
// false when there is none and the position is unchanged. Moves from
// outside the search (typed, or chosen by it and announced) are always
// one that the generator made.
bool play_listed_move(int from, int to, uint16_t promotion, Move* played);
// The side to move's legal moves as the generator lists them, written into
// list (MOVE_LIST_SIZE entries); returns their number. The position is put
// back byte for byte. Outside the search only: the search tries its moves
// as it goes.
int list_legal_moves(Move* list);
void unmake_null_move();

bool is_attacked(int by_color, int sq);

// The last step of make_move: after side's move (already on the board, side
// to move switched), true when side's king is not attacked. Castling is not
// tested here.
bool king_safe_after_move(Move move, int side, bool in_check);

// After move, already made: true when it leaves the side now to move in check.
// The same answer as the whole attack test on that king, found by looking
// only where the move can have opened or made an attack.
bool gives_check(Move move);

// What playing a move would tell, found without playing it: whether it is
// legal and whether it checks. Only for a side not in check and a move that
// is not the king's, not castling, not en passant and not a promotion: the
// search passes such moves over unplayed when they cannot matter.
struct MoveProbe {
    bool legal;
    bool gives_check;
};
MoveProbe probe_move(Move move);

// Playing a capture and taking it back leaves the taken piece last in its
// side's list; a capture only probed must leave the lists the same way.
void reorder_as_if_taken_back(Move move);

// For the side to move, in check: the square of the checking piece and the
// line step from the king towards it (0 for a knight or a pawn), or a count
// of two when two pieces check.
struct CheckFacts {
    uint8_t checkers;
    uint8_t checker;
    int8_t step;
};
CheckFacts find_checks();

// False when the move, made by the side in check, certainly leaves its king
// in check, and make_move would only have played it, refused it and taken it
// back: a move, not the king's nor en passant, that neither takes the one
// checker nor blocks its line. Taking back a capture reorders the
// opponent's piece list: a capture passed over must be followed by
// reorder_as_if_taken_back.
bool may_answer_check(Move move, const CheckFacts& check);

inline bool side_in_check(int side) { return is_attacked(side ^ 1, live_state.king_square[side]); }

// The en-passant square is none, or one that the pawn in front of it can
// have stepped past on its double step just now.
bool ep_square_fits();

// One king each, the side not to move not in check, castling rights whose
// king and rook stand at home and an en-passant square with the pushed pawn
// behind it: what play guarantees and a FEN text may not.
bool position_is_playable();

OSTREL_COPY_END
