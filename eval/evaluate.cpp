#include "eval/eval.h"

namespace {

constexpr int MOBILITY_PER_SQUARE = 3;
constexpr int BISHOP_PAIR = 30;
constexpr int DOUBLED_PAWN = 15;
constexpr int ISOLATED_PAWN = 15;
constexpr int PASSED_PAWN_PER_RANK = 10;
constexpr int SHIELD_PAWN = 10;

// With no pawns and at most one minor piece a side, nobody can win.
constexpr int32_t LONE_MINOR = 305;
// Up to five minor pieces' worth on both sides the king may come out.
constexpr int32_t ENDGAME_MATERIAL = 5 * 305;

// Room for every pawn of a game; a hand-made position may have more, and
// those pawns count everywhere except in this list.
constexpr int PAWN_LIST_SIZE = 8;

constexpr int DIAGONALS[4] = {15, -15, 17, -17};

constexpr uint8_t WHITE_PAWN = MASK_WHITE | MASK_PAWN;
constexpr uint8_t BLACK_PAWN = MASK_BLACK | MASK_PAWN;

// What one walk over a side's pieces gathers for the terms that need the
// whole side. The by-file arrays are indexed by file + 1, so that the a- and
// h-files have an outer neighbour that never holds a pawn.
struct SideTally {
    int32_t positional;  // tables and mobility, for this side
    int32_t non_pawn_material;
    uint8_t bishop_count;
    uint8_t pawn_count;  // every pawn, also those the list has no room for
    Square pawn_squares[PAWN_LIST_SIZE];
    uint8_t pawn_file_count[10];
    // The lowest rank of a White pawn, the highest of a Black one; a file
    // without the side's pawns keeps 8 for White, 0 for Black.
    uint8_t rear_pawn_rank[10];
};

inline void tally_pawn(int color, int sq, SideTally& side)
{
    if (side.pawn_count < PAWN_LIST_SIZE)
        side.pawn_squares[side.pawn_count] = Square(sq);
    side.pawn_count++;
    int file = file_of(sq) + 1;
    int rank = rank_of(sq);
    side.pawn_file_count[file]++;
    uint8_t& rear = side.rear_pawn_rank[file];
    if (color == WHITE ? rank < rear : rank > rear)
        rear = uint8_t(rank);
}

// The sums are kept in locals: every byte stored into the tally could, as
// far as the compiler knows, be part of the piece list.
inline void tally_side(int color, SideTally& side)
{
    const uint8_t* list = piece_list[color];
    int count = piece_count[color];
    int32_t positional = 0;
    int32_t non_pawn_material = 0;
    int bishops = 0;
    for (int i = 0; i < count; i++) {
        int sq = list[i];
        switch (board[sq].kind) {
        case PAWN:
            positional += pawn_table[color][sq];
            tally_pawn(color, sq, side);
            break;
        case KNIGHT:
            positional += knight_table[color][sq];
            non_pawn_material += piece_value[KNIGHT];
            break;
        case BISHOP:
            bishops++;
            positional += bishop_mobility(sq);
            non_pawn_material += piece_value[BISHOP];
            break;
        case ROOK:
            positional += rook_table[color][sq];
            non_pawn_material += piece_value[ROOK];
            break;
        case QUEEN: non_pawn_material += piece_value[QUEEN]; break;
        default: break;
        }
    }
    side.positional = positional;
    side.non_pawn_material = non_pawn_material;
    side.bishop_count = uint8_t(bishops);
}

// No enemy pawn on the pawn's own or a neighbouring file stands ahead of it;
// one level with it on the next file does not stop it.
inline bool is_passed(int color, int file, int rank, const uint8_t* enemy_rear)
{
    if (color == WHITE)
        return rank >= enemy_rear[file - 1] && rank >= enemy_rear[file] && rank >= enemy_rear[file + 1];
    return rank <= enemy_rear[file - 1] && rank <= enemy_rear[file] && rank <= enemy_rear[file + 1];
}

// Doubled, isolated and passed pawns, for the side that owns them.
inline int32_t pawn_structure(int color, const SideTally& own, const SideTally& enemy)
{
    int32_t score = 0;
    int listed = own.pawn_count < PAWN_LIST_SIZE ? own.pawn_count : PAWN_LIST_SIZE;
    for (int i = 0; i < listed; i++) {
        int sq = own.pawn_squares[i];
        int file = file_of(sq) + 1;
        int rank = rank_of(sq);
        if (own.pawn_file_count[file] > 1)
            score -= DOUBLED_PAWN;
        if (own.pawn_file_count[file - 1] == 0 && own.pawn_file_count[file + 1] == 0)
            score -= ISOLATED_PAWN;
        if (is_passed(color, file, rank, enemy.rear_pawn_rank))
            score += PASSED_PAWN_PER_RANK * (color == WHITE ? rank : 7 - rank);
    }
    return score;
}

inline int shield_pawns(int first, uint8_t pawn_mask)
{
    return (board[first].mask == pawn_mask) + (board[first + 1].mask == pawn_mask) +
           (board[first + 2].mask == pawn_mask);
}

// From White's view. A king only takes shelter on a square its table already
// likes, which keeps the squares in front of it on the board.
inline int32_t king_safety(bool endgame)
{
    int wk = king_square[WHITE];
    int bk = king_square[BLACK];
    if (endgame)
        return king_end_table[wk] - king_end_table[bk];
    int32_t score = king_table[WHITE][wk] - king_table[BLACK][bk];
    if (king_table[WHITE][wk] > 0)
        score += SHIELD_PAWN * shield_pawns(wk + 15, WHITE_PAWN);
    if (king_table[BLACK][bk] > 0)
        score -= SHIELD_PAWN * shield_pawns(bk - 17, BLACK_PAWN);
    return score;
}

}  // namespace

int bishop_mobility(int sq)
{
    int seen = 0;
    for (int step : DIAGONALS) {
        for (int to = sq + step; on_board(to) && board[to].mask == 0; to += step)
            seen++;
    }
    return MOBILITY_PER_SQUARE * seen;
}

int evaluate()
{
    SideTally side[2] = {
        {0, 0, 0, 0, {}, {}, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
        {0, 0, 0, 0, {}, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    tally_side(WHITE, side[WHITE]);
    tally_side(BLACK, side[BLACK]);

    if (side[WHITE].pawn_count == 0 && side[BLACK].pawn_count == 0 &&
        side[WHITE].non_pawn_material <= LONE_MINOR && side[BLACK].non_pawn_material <= LONE_MINOR)
        return 0;
    bool endgame = side[WHITE].non_pawn_material <= ENDGAME_MATERIAL &&
                   side[BLACK].non_pawn_material <= ENDGAME_MATERIAL;

    int32_t score = material[WHITE] - material[BLACK] + side[WHITE].positional - side[BLACK].positional;
    if (side[WHITE].bishop_count >= 2)
        score += BISHOP_PAIR;
    if (side[BLACK].bishop_count >= 2)
        score -= BISHOP_PAIR;
    score += pawn_structure(WHITE, side[WHITE], side[BLACK]);
    score -= pawn_structure(BLACK, side[BLACK], side[WHITE]);
    score += king_safety(endgame);
    return side_to_move == WHITE ? score : -score;
}
