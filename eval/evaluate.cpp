// The static evaluation: material and the square tables kept by the moves,
// then bishop mobility and pair, pawn structure (doubled, isolated and
// passed pawns, remembered by pawn key) and the king's shelter or, once the
// board has emptied, its place in the centre; all from the side to move.
#include <cstdint>

#include "eval/eval.h"

#include "position/core_copy.h"
#include <cstdlib>

OSTREL_COPY_BEGIN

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

constexpr uint8_t WHITE_PAWN = MASK_WHITE | MASK_PAWN;
constexpr uint8_t BLACK_PAWN = MASK_BLACK | MASK_PAWN;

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

// The two diagonals through each square, by its bit: the squares, itself
// included, and the files they do not reach.
struct DiagonalLines {
    uint64_t squares[2][64];
    uint8_t off_line[2][64];
};

constexpr DiagonalLines make_diagonal_lines()
{
    DiagonalLines lines{};
    // queen_dirs: 15 and -15 make one diagonal, 17 and -17 the other.
    constexpr int halves[2][2] = {{4, 6}, {5, 7}};
    for (int bit = 0; bit < 64; bit++) {
        for (int line = 0; line < 2; line++) {
            const uint64_t squares = LINE_RAYS.squares[halves[line][0]][bit] |
                                     LINE_RAYS.squares[halves[line][1]][bit] | (uint64_t(1) << bit);
            int files = 0;
            for (int on = 0; on < 64; on++)
                if (squares & (uint64_t(1) << on))
                    files |= 1 << (on & 7);
            lines.squares[line][bit] = squares;
            lines.off_line[line][bit] = uint8_t(~files);
        }
    }
    return lines;
}

constexpr DiagonalLines DIAGONALS = make_diagonal_lines();

// No two squares of a diagonal share a rank or a file: multiplied by this,
// the ranks of a diagonal's pieces add up in the top byte without a carry,
// which then holds the files of its pieces.
constexpr uint64_t FILES_OF_RANKS = 0x0101010101010101ull;

// From the file of a square, how many files to either side are free before
// the first taken one, the square's own file not counted.
struct EmptyRuns {
    uint8_t seen[8][256];
};

constexpr EmptyRuns make_empty_runs()
{
    EmptyRuns runs{};
    for (int file = 0; file < 8; file++) {
        for (int taken = 0; taken < 256; taken++) {
            int seen = 0;
            for (int f = file - 1; f >= 0 && !(taken & (1 << f)); f--)
                seen++;
            for (int f = file + 1; f < 8 && !(taken & (1 << f)); f++)
                seen++;
            runs.seen[file][taken] = uint8_t(seen);
        }
    }
    return runs;
}

constexpr EmptyRuns EMPTY_RUNS = make_empty_runs();

// The empty squares a bishop on the square of this bit would see.
inline int free_diagonal_squares(int bit)
{
    const auto& runs = EMPTY_RUNS.seen[bit & 7];
    int seen = 0;
    for (int line = 0; line < 2; line++)
        seen += runs[uint8_t(((live_state.occupied & DIAGONALS.squares[line][bit]) * FILES_OF_RANKS) >> 56) |
                     DIAGONALS.off_line[line][bit]];
    return seen;
}

// A side's pawns as the set of ranks of each file, by file + 1, so that the
// a- and h-files have an outer neighbour that never holds a pawn.
struct PawnFiles {
    uint8_t ranks[10];
};

inline PawnFiles pawn_files_of(uint64_t pawns)
{
    PawnFiles files{};
    for (int file = 0; file < 8; file++)
        files.ranks[file + 1] = uint8_t(pawns >> (8 * file));
    return files;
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
inline int32_t file_structure(int color, int file, const PawnFiles& own, const PawnFiles& enemy)
{
    const int pawns = own.ranks[file];
    const int count = RANK_SETS.count[pawns];
    int32_t score = 0;
    if (count > 1)
        score -= DOUBLED_PAWN * count;
    if (own.ranks[file - 1] == 0 && own.ranks[file + 1] == 0)
        score -= ISOLATED_PAWN * count;
    const int enemy_near = enemy.ranks[file - 1] | enemy.ranks[file] | enemy.ranks[file + 1];
    return score + passed_pawn_bonus(color, pawns, enemy_near);
}

// The same terms pawn by pawn, for a side with more pawns than are listed:
// only the listed ones score.
inline int32_t listed_pawns_structure(int color, const PawnFiles& own, const PawnFiles& enemy)
{
    int32_t score = 0;
    int listed = 0;
    for (int i = 0; i < live_state.piece_count[color] && listed < LISTED_PAWNS; i++) {
        const int sq = piece_list[color][i];
        if (board[sq].kind != PAWN)
            continue;
        listed++;
        const int file = file_of(sq) + 1;
        const int rank = rank_of(sq);
        const int count = RANK_SETS.count[own.ranks[file]];
        if (count > 1)
            score -= DOUBLED_PAWN;
        if (own.ranks[file - 1] == 0 && own.ranks[file + 1] == 0)
            score -= ISOLATED_PAWN;
        const int enemy_near = enemy.ranks[file - 1] | enemy.ranks[file] | enemy.ranks[file + 1];
        score += passed_pawn_bonus(color, 1 << rank, enemy_near);
    }
    return score;
}

// Doubled, isolated and passed pawns, for the side that owns them.
inline int32_t pawn_structure(int color, int pawn_count, const PawnFiles& own, const PawnFiles& enemy)
{
    if (pawn_count > LISTED_PAWNS)
        return listed_pawns_structure(color, own, enemy);
    int32_t score = 0;
    for (int file = 1; file <= 8; file++) {
        if (own.ranks[file])
            score += file_structure(color, file, own, enemy);
    }
    return score;
}

inline int pawn_count_of(uint64_t pawns)
{
    int count = 0;
    for (int file = 0; file < 8; file++)
        count += RANK_SETS.count[uint8_t(pawns >> (8 * file))];
    return count;
}

// The first thread's entries are static; a helper is given entries of its
// own (use_eval_caches), so that a thread's stack keeps room beside them.
#ifdef OSTREL_HELPER_COPY
OSTREL_PER_THREAD PawnEntry* pawn_entries;
#else
PawnEntry first_pawn_entries[PAWN_ENTRIES];
PawnEntry* pawn_entries = first_pawn_entries;
#endif

inline uint32_t pawn_entry_index(uint64_t white, uint64_t black)
{
    const uint64_t mixed = (white * 0x9E3779B97F4A7C15ull) ^ (black * 0xC2B2AE3D27D4EB4Full);
    return uint32_t(mixed >> (64 - PAWN_ENTRY_BITS));
}

inline bool every_pawn_listed(const PawnEntry& entry)
{
    return entry.count[WHITE] <= LISTED_PAWNS && entry.count[BLACK] <= LISTED_PAWNS;
}

// Of the pawns an entry names. With more pawns than are listed it is taken
// afresh every time: it then depends on the order of the piece list, which
// the pawn sets do not see.
inline int32_t structure_of(const PawnEntry& entry)
{
    const PawnFiles white = pawn_files_of(entry.pawns[WHITE]);
    const PawnFiles black = pawn_files_of(entry.pawns[BLACK]);
    return pawn_structure(WHITE, entry.count[WHITE], white, black) -
           pawn_structure(BLACK, entry.count[BLACK], black, white);
}

const PawnEntry& pawn_entry()
{
    PawnEntry& entry =
        pawn_entries[pawn_entry_index(live_state.pawn_files[WHITE], live_state.pawn_files[BLACK])];
    if (entry.pawns[WHITE] == live_state.pawn_files[WHITE] &&
        entry.pawns[BLACK] == live_state.pawn_files[BLACK])
        return entry;
    entry.pawns[WHITE] = live_state.pawn_files[WHITE];
    entry.pawns[BLACK] = live_state.pawn_files[BLACK];
    entry.count[WHITE] = uint8_t(pawn_count_of(live_state.pawn_files[WHITE]));
    entry.count[BLACK] = uint8_t(pawn_count_of(live_state.pawn_files[BLACK]));
    entry.structure = every_pawn_listed(entry) ? structure_of(entry) : 0;
    return entry;
}

// Mobility and the pair, from White's view. The set holds the queens too,
// and a queen rewritten into a rook where it stands: the board tells the
// bishops.
inline int32_t bishop_terms()
{
    int count[2] = {0, 0};
    int seen[2] = {0, 0};
    for (uint64_t set = live_state.diagonal_sliders; set; set &= set - 1) {
        const int bit = __builtin_ctzll(set);
        const BoardCell cell = board[square_of_bit(bit)];
        if (cell.kind != BISHOP)
            continue;
        count[cell.color]++;
        seen[cell.color] += free_diagonal_squares(bit);
    }
    return MOBILITY_PER_SQUARE * (seen[WHITE] - seen[BLACK]) + (count[WHITE] >= 2 ? BISHOP_PAIR : 0) -
           (count[BLACK] >= 2 ? BISHOP_PAIR : 0);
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
    int wk = live_state.king_square[WHITE];
    int bk = live_state.king_square[BLACK];
    if (endgame)
        return king_end_table[wk] - king_end_table[bk];
    int32_t score = king_table[WHITE][wk] - king_table[BLACK][bk];
    if (king_table[WHITE][wk] > 0)
        score += SHIELD_PAWN * shield_pawns(wk + 15, WHITE_PAWN);
    if (king_table[BLACK][bk] > 0)
        score -= SHIELD_PAWN * shield_pawns(bk - 17, BLACK_PAWN);
    return score;
}

// One 64-bit word a remembered score (eval.h): the key's bits from
// SCORE_BITS up, and the score in the bits below. The slot is picked by the
// key's low bits, which overlap those kept, so an entry still names its
// whole key, and twice the entries of a key-and-score pair fit the same
// memory.
constexpr int SCORE_BITS = 16;
constexpr uint64_t SCORE_PART = (uint64_t(1) << SCORE_BITS) - 1;
static_assert(REMEMBERED_SCORE_BITS >= SCORE_BITS, "the slot and the word cover the whole key");

#ifdef OSTREL_HELPER_COPY
OSTREL_PER_THREAD uint64_t* remembered_scores;
#else
uint64_t first_remembered_scores[REMEMBERED_SCORES];
uint64_t* remembered_scores = first_remembered_scores;
#endif

constexpr bool fits_score_part(int32_t score) { return score >= INT16_MIN && score <= INT16_MAX; }

}  // namespace

void use_eval_caches(EvalCaches& caches)
{
    pawn_entries = caches.pawn_entries;
    remembered_scores = caches.remembered_scores;
}

int bishop_mobility(int sq) { return MOBILITY_PER_SQUARE * free_diagonal_squares(bit_index(sq)); }

namespace {

// The whole evaluation; listed tells whether it may be remembered.
[[gnu::noinline]] int32_t evaluate_in_full(bool& listed)
{
    const PawnEntry& pawns = pawn_entry();
    listed = every_pawn_listed(pawns);
    // The material kept by the moves already sums every piece.
    const int32_t white_pieces = live_state.material[WHITE] - piece_value[PAWN] * pawns.count[WHITE];
    const int32_t black_pieces = live_state.material[BLACK] - piece_value[PAWN] * pawns.count[BLACK];

    if ((live_state.pawn_files[WHITE] | live_state.pawn_files[BLACK]) == 0 && white_pieces <= LONE_MINOR &&
        black_pieces <= LONE_MINOR)
        return 0;
    const bool endgame = white_pieces <= ENDGAME_MATERIAL && black_pieces <= ENDGAME_MATERIAL;

    int32_t score = live_state.material[WHITE] - live_state.material[BLACK] + live_state.square_score[WHITE] -
                    live_state.square_score[BLACK];
    score += bishop_terms();
    score += listed ? pawns.structure : structure_of(pawns);
    score += king_safety(endgame);
    return side_to_move == WHITE ? score : -score;
}

}  // namespace

int evaluate()
{
    uint64_t& slot = remembered_scores[uint32_t(live_state.hash_key) & (REMEMBERED_SCORES - 1)];
    if (((slot ^ live_state.hash_key) & ~SCORE_PART) == 0)
        return int16_t(slot & SCORE_PART);
    bool listed;
    const int32_t score = evaluate_in_full(listed);
    if (listed && fits_score_part(score))
        slot = (live_state.hash_key & ~SCORE_PART) | (uint64_t(score) & SCORE_PART);
    return score;
}

OSTREL_COPY_END
