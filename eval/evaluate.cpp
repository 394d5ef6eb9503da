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
// then only the first this many pawns of the piece list earn or lose points
// for their structure, while every pawn counts towards its file.
constexpr int LISTED_PAWNS = 8;

constexpr int DIAGONALS[4] = {15, -15, 17, -17};

constexpr uint8_t WHITE_PAWN = MASK_WHITE | MASK_PAWN;
constexpr uint8_t BLACK_PAWN = MASK_BLACK | MASK_PAWN;

// The square tables of every kind in one place, so that a piece's square
// value is one look-up whatever it is; kinds without a table read 0.
struct KindSquareTable {
    int32_t by_kind[2][7][120];
};

constexpr KindSquareTable make_kind_square_table()
{
    KindSquareTable table{};
    for (int color = 0; color < 2; color++) {
        for (int sq = 0; sq < 120; sq++) {
            table.by_kind[color][PAWN][sq] = pawn_table[color][sq];
            table.by_kind[color][KNIGHT][sq] = knight_table[color][sq];
            table.by_kind[color][ROOK][sq] = rook_table[color][sq];
        }
    }
    return table;
}

constexpr KindSquareTable KIND_SQUARE_TABLE = make_kind_square_table();

// A file's pawns of one side as a set of ranks, bit r for rank r: the facts
// the structure terms need, by that set.
struct RankSetFacts {
    uint8_t count[256];
    uint8_t rank_sum[256];
    uint8_t highest[256];  // 0 for the empty set
    uint8_t lowest[256];   // 8 for the empty set
};

constexpr RankSetFacts make_rank_set_facts()
{
    RankSetFacts facts{};
    for (int set = 0; set < 256; set++) {
        facts.lowest[set] = 8;
        for (int rank = 0; rank < 8; rank++) {
            if (!(set & (1 << rank)))
                continue;
            facts.count[set]++;
            facts.rank_sum[set] = uint8_t(facts.rank_sum[set] + rank);
            facts.highest[set] = uint8_t(rank);
            if (facts.lowest[set] == 8)
                facts.lowest[set] = uint8_t(rank);
        }
    }
    return facts;
}

constexpr RankSetFacts RANK_SETS = make_rank_set_facts();

// What one walk over a side's pieces gathers for the terms that need the
// whole side. The by-file sets are indexed by file + 1, so that the a- and
// h-files have an outer neighbour that never holds a pawn.
struct SideTally {
    int32_t positional;  // tables and mobility, for this side
    int32_t non_pawn_material;
    int bishop_count;
    int pawn_count;  // every pawn, also those beyond the listed ones
    uint8_t pawn_ranks[10];
};

// The sums are kept in locals: every byte stored into the tally could, as
// far as the compiler knows, be part of the piece list.
inline void tally_side(int color, SideTally& side)
{
    const uint8_t* list = piece_list[color];
    const int count = piece_count[color];
    const auto& square_value = KIND_SQUARE_TABLE.by_kind[color];
    int32_t positional = 0;
    int bishops = 0;
    int pawns = 0;
    for (int i = 0; i < count; i++) {
        const int sq = list[i];
        const int kind = board[sq].kind;
        positional += square_value[kind][sq];
        if (kind == PAWN) {
            pawns++;
            side.pawn_ranks[file_of(sq) + 1] |= uint8_t(1 << rank_of(sq));
        } else if (kind == BISHOP) {
            bishops++;
            positional += bishop_mobility(sq);
        }
    }
    side.positional = positional;
    // The material kept by the moves already sums every piece.
    side.non_pawn_material = material[color] - piece_value[PAWN] * pawns;
    side.bishop_count = bishops;
    side.pawn_count = pawns;
}

// The passed pawns among a file's own pawns: no enemy pawn on that file or a
// neighbouring one stands ahead of them; one level with a pawn on the next
// file does not stop it.
inline int passed_pawn_bonus(int color, int own, int enemy_near)
{
    if (color == WHITE) {
        const int passed = own & (0xFF << RANK_SETS.highest[enemy_near]);
        return PASSED_PAWN_PER_RANK * RANK_SETS.rank_sum[passed];
    }
    const int passed = own & ((2 << RANK_SETS.lowest[enemy_near]) - 1);
    return PASSED_PAWN_PER_RANK * (7 * RANK_SETS.count[passed] - RANK_SETS.rank_sum[passed]);
}

// Doubled, isolated and passed pawns of one file, for the side that owns
// them.
inline int32_t file_structure(int color, int file, const SideTally& own, const SideTally& enemy)
{
    const int pawns = own.pawn_ranks[file];
    const int count = RANK_SETS.count[pawns];
    int32_t score = 0;
    if (count > 1)
        score -= DOUBLED_PAWN * count;
    if (own.pawn_ranks[file - 1] == 0 && own.pawn_ranks[file + 1] == 0)
        score -= ISOLATED_PAWN * count;
    const int enemy_near = enemy.pawn_ranks[file - 1] | enemy.pawn_ranks[file] | enemy.pawn_ranks[file + 1];
    return score + passed_pawn_bonus(color, pawns, enemy_near);
}

// The same terms pawn by pawn, for a side with more pawns than are listed:
// only the listed ones score.
inline int32_t listed_pawns_structure(int color, const SideTally& own, const SideTally& enemy)
{
    int32_t score = 0;
    int listed = 0;
    for (int i = 0; i < piece_count[color] && listed < LISTED_PAWNS; i++) {
        const int sq = piece_list[color][i];
        if (board[sq].kind != PAWN)
            continue;
        listed++;
        const int file = file_of(sq) + 1;
        const int rank = rank_of(sq);
        const int count = RANK_SETS.count[own.pawn_ranks[file]];
        if (count > 1)
            score -= DOUBLED_PAWN;
        if (own.pawn_ranks[file - 1] == 0 && own.pawn_ranks[file + 1] == 0)
            score -= ISOLATED_PAWN;
        const int enemy_near =
            enemy.pawn_ranks[file - 1] | enemy.pawn_ranks[file] | enemy.pawn_ranks[file + 1];
        score += passed_pawn_bonus(color, 1 << rank, enemy_near);
    }
    return score;
}

// Doubled, isolated and passed pawns, for the side that owns them.
inline int32_t pawn_structure(int color, const SideTally& own, const SideTally& enemy)
{
    if (own.pawn_count > LISTED_PAWNS)
        return listed_pawns_structure(color, own, enemy);
    int32_t score = 0;
    for (int file = 1; file <= 8; file++) {
        if (own.pawn_ranks[file])
            score += file_structure(color, file, own, enemy);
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

// Quiescence meets the same positions again and again through captures made
// in another order: their scores are remembered by key. Only positions with
// every pawn listed are kept, for only there the score does not depend on
// the order of the piece list, which the key does not see.
struct RememberedScore {
    uint64_t key;
    int32_t score;
};

constexpr uint32_t REMEMBERED_SCORES = 1u << 16;

RememberedScore remembered_scores[REMEMBERED_SCORES];

}  // namespace

int bishop_mobility(int sq)
{
    // Along a diagonal the steps to a square are the files between.
    int seen = 0;
    for (int step : DIAGONALS) {
        const int first = first_piece_on_line(sq, step);
        if (first < 0)
            seen += LINE_RAYS.length[line_index(step)][bit_index(sq)];
        else
            seen +=
                (file_of(first) > file_of(sq) ? file_of(first) - file_of(sq) : file_of(sq) - file_of(first)) -
                1;
    }
    return MOBILITY_PER_SQUARE * seen;
}

namespace {

// The whole evaluation; every_pawn_listed tells whether it may be
// remembered.
int32_t evaluate_in_full(bool& every_pawn_listed)
{
    SideTally side[2] = {};
    tally_side(WHITE, side[WHITE]);
    tally_side(BLACK, side[BLACK]);
    every_pawn_listed = side[WHITE].pawn_count <= LISTED_PAWNS && side[BLACK].pawn_count <= LISTED_PAWNS;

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

}  // namespace

int evaluate()
{
    RememberedScore& slot = remembered_scores[uint32_t(hash_key) & (REMEMBERED_SCORES - 1)];
    if (slot.key == hash_key)
        return slot.score;
    bool every_pawn_listed;
    const int32_t score = evaluate_in_full(every_pawn_listed);
    if (every_pawn_listed)
        slot = RememberedScore{hash_key, score};
    return score;
}
