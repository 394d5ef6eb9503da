// The evaluation's terms one at a time on small positions, and the whole
// against its mirror image: a position and its colour-flipped twin score
// alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eval/eval.h"
#include "position/position.h"

namespace {

void ensure_tables()
{
    static bool ready = (init_tables(), true);
    (void)ready;
}

int evaluate_fen(const std::string& fen)
{
    ensure_tables();
    set_fen(fen.c_str());
    return evaluate();
}

std::string with_side(const std::string& placement, char side) { return placement + ' ' + side + " - - 0 1"; }

// --- the tables ------------------------------------------------------------

enum TableName { PAWN_T, KNIGHT_T, ROOK_T, KING_T, KING_END_T };

int32_t table_entry(TableName table, int color, int sq)
{
    switch (table) {
    case PAWN_T: return pawn_table[color][sq];
    case KNIGHT_T: return knight_table[color][sq];
    case ROOK_T: return rook_table[color][sq];
    case KING_T: return king_table[color][sq];
    case KING_END_T: return king_end_table[sq];
    }
    return 0;
}

constexpr int sq(char file, char rank) { return (rank - '1') * 16 + (file - 'a'); }

struct TableCase {
    TableName table;
    int color;
    int square;
    int32_t expected;
};

TEST(EvalTables, ReadTheDrawnValuesForEitherColour)
{
    const TableCase cases[] = {
        {PAWN_T, WHITE, sq('e', '2'), -20},     {PAWN_T, WHITE, sq('e', '4'), 25},
        {PAWN_T, BLACK, sq('e', '7'), -20},     {PAWN_T, BLACK, sq('e', '5'), 25},
        {PAWN_T, WHITE, sq('c', '3'), -10},     {PAWN_T, BLACK, sq('c', '6'), -10},
        {PAWN_T, WHITE, sq('h', '7'), 50},      {PAWN_T, BLACK, sq('h', '2'), 50},
        {ROOK_T, WHITE, sq('a', '1'), 0},       {ROOK_T, WHITE, sq('a', '2'), -7},
        {ROOK_T, WHITE, sq('a', '7'), 7},       {ROOK_T, WHITE, sq('d', '7'), 14},
        {ROOK_T, WHITE, sq('d', '8'), 0},       {ROOK_T, WHITE, sq('e', '1'), 7},
        {ROOK_T, BLACK, sq('a', '7'), -7},      {ROOK_T, BLACK, sq('d', '2'), 14},
        {ROOK_T, BLACK, sq('d', '8'), 7},       {KING_T, WHITE, sq('g', '1'), 35},
        {KING_T, WHITE, sq('e', '1'), 0},       {KING_T, BLACK, sq('g', '8'), 35},
        {KING_T, WHITE, sq('d', '4'), -40},     {KING_T, BLACK, sq('d', '5'), -40},
        {KING_END_T, WHITE, sq('g', '1'), -40}, {KING_END_T, WHITE, sq('e', '1'), -20},
        {KING_END_T, WHITE, sq('d', '5'), 40},  {KING_END_T, WHITE, sq('c', '6'), 20},
        {KNIGHT_T, WHITE, sq('a', '1'), -50},   {KNIGHT_T, BLACK, sq('a', '1'), -50},
        {KNIGHT_T, WHITE, sq('h', '8'), -50},   {KNIGHT_T, BLACK, sq('h', '8'), -50},
        {KNIGHT_T, WHITE, sq('b', '3'), 5},     {KNIGHT_T, BLACK, sq('b', '6'), 5},
        {KNIGHT_T, WHITE, sq('d', '2'), 5},     {KNIGHT_T, BLACK, sq('d', '2'), 0},
    };
    for (const TableCase& c : cases)
        EXPECT_EQ(table_entry(c.table, c.color, c.square), c.expected)
            << "table " << c.table << " colour " << c.color << " square " << c.square;
}

// Every drawing is the same seen from the a-side or the h-side, and the
// endgame king's from either end; a mistyped number breaks that.
TEST(EvalTables, AreSymmetricAndEmptyBetweenTheRanks)
{
    for (TableName table : {PAWN_T, KNIGHT_T, ROOK_T, KING_T, KING_END_T}) {
        for (int color = WHITE; color <= BLACK; color++) {
            for (int s = 0; s < 120; s++) {
                if (!on_board(s)) {
                    EXPECT_EQ(table_entry(table, color, s), 0) << table << " off-board " << s;
                    continue;
                }
                EXPECT_EQ(table_entry(table, color, s), table_entry(table, color, s ^ 7))
                    << table << " square " << s;
                EXPECT_EQ(table_entry(table, BLACK, s), table_entry(table, WHITE, s ^ 0x70))
                    << table << " square " << s;
            }
        }
    }
    for (int s = 0; s < 120; s++) {
        if (on_board(s)) {
            EXPECT_EQ(king_end_table[s], king_end_table[s ^ 0x70]) << s;
        }
    }
}

// The pawn shield rests on this: it counts only where the king is at home.
TEST(EvalTables, KingTableIsPositiveOnlyOnTheCastledSquares)
{
    const int sheltered[] = {sq('a', '1'), sq('b', '1'), sq('c', '1'), sq('f', '1'), sq('g', '1'),
                             sq('h', '1'), sq('a', '2'), sq('b', '2'), sq('g', '2'), sq('h', '2')};
    for (int s = 0; s < 120; s++) {
        if (!on_board(s))
            continue;
        bool expected = false;
        for (int home : sheltered)
            expected |= home == s;
        EXPECT_EQ(king_table[WHITE][s] > 0, expected) << s;
        EXPECT_EQ(king_table[BLACK][s ^ 0x70] > 0, expected) << s;
    }
}

// --- bishop mobility ---------------------------------------------------------

TEST(EvalBishopMobility, CountsEmptySquaresUpToTheFirstPieceOrTheEdge)
{
    ensure_tables();
    // d4 sees c5 b6 a7 | e5, stopped by the knight on f6 | e3 f2 g1 | c3,
    // stopped by its own knight on b2: 8 squares.
    set_fen("4k3/8/5n2/8/3B4/8/1N6/4K3 w - - 0 1");
    EXPECT_EQ(bishop_mobility(sq('d', '4')), 24);
    // On a1 with b2 taken it sees nothing.
    set_fen("4k3/8/8/8/8/8/1P6/B3K3 w - - 0 1");
    EXPECT_EQ(bishop_mobility(sq('a', '1')), 0);
    // Alone on h8 it sees the long diagonal: 7 squares.
    set_fen("7B/8/8/8/8/8/8/1K5k w - - 0 1");
    EXPECT_EQ(bishop_mobility(sq('h', '8')), 21);
}

// --- whole evaluations -------------------------------------------------------

struct EvalCase {
    const char* placement;
    int white_to_move;  // the score with Black to move is its negation
};

// Kings on e1 and e8 cancel in the endgame (-20 each), kings on a1 and h8 too
// (-50 each). "end" and "middle" say which king table applies.
const EvalCase EVAL_CASES[] = {
    // Everything mirrors; no bishop can move; middle game, kings both 0.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", 0},

    // Nothing to win with: 0, although the kings alone would give
    // -50 - -20 = -30 ...
    {"4k3/8/8/8/8/8/8/K7", 0},
    // ... or with the knight 305 + 20 (d4) - 30 = 295 ...
    {"4k3/8/8/8/3N4/8/8/K7", 0},
    // ... or bishop against knight.
    {"4k3/8/2n5/8/2B5/8/8/K7", 0},

    // 610 - 40 (b1) - 40 (g1); two knights are no longer a lone minor. End.
    {"4k3/8/8/8/8/8/8/1N2K1N1", 530},
    // 100 - 20 (e2) - 15 isolated + 10 passed on rank index 1. End.
    {"4k3/8/8/8/8/8/4P3/4K3", 75},
    // 100 + 25 (e5) - 15 isolated + 40 passed on rank index 4. End.
    {"7k/8/8/4P3/8/8/8/K7", 150},

    // White e5: 25 - 15 + 40 passed (d5 is level, not ahead) = 50.
    // Black d5: 25 - 15 + 30 passed (e5 is level) = 40. End.
    {"7k/8/8/3pP3/8/8/8/K7", 10},
    // White e5: 25 - 15, d6 stands ahead on the next file = 10.
    // Black d6: 0 - 15, e5 stands ahead of it = -15. End.
    {"7k/8/3p4/4P3/8/8/8/K7", 25},
    // White e5: 25 - 15 + 40 (e4 is behind it) = 50.
    // Black e4: 25 - 15 + 40 passed (70 - 30; e5 is behind it) = 50. End.
    {"7k/8/8/4P3/4p3/8/8/K7", 0},

    // a2 and a4: 200 + 5 + 0; each doubled and isolated, -60 together;
    // passed +10 and +30. End.
    {"4k3/8/8/8/P7/8/P7/4K3", 185},

    // Queen and two rooks each (1900, middle game; rooks on a/b 1/8 read 0).
    // 300 for the pawns; f2 10 + g2 10 + h2 5; each passed +10; no doubled
    // or isolated; king g1 +35 and three shield pawns +30.
    {"rr1qk3/8/8/8/8/8/5PPP/RR1Q2K1", 300 + 25 + 30 + 35 + 30},
    // The same with the king on e1: its table says 0, so f2 in front of it
    // shields nothing.
    {"rr1qk3/8/8/8/8/8/5PPP/RR1QK3", 300 + 25 + 30},
    // g3 instead of g2: f2 10 - g3 5 + h2 5; passed 10 + 20 + 10; king 35 and
    // only f2 and h2 shield it.
    {"rr1qk3/8/8/8/8/6P1/5P1P/RR1Q2K1", 300 + 10 + 40 + 35 + 20},
    // Black's side of the first: king g8 behind f7 g7 h7.
    {"rr1q2k1/5ppp/8/8/8/8/8/RR1QK3", -420},

    // Queen, bishop and knight: 1510, still an endgame. Knight b1 -40; bishop
    // c1 sees b2 a3 and d2 ... h6, 7 squares, +21; kings g1 -40, e8 -20.
    {"4k3/8/8/8/8/8/8/1NBQ2K1", 1510 - 40 + 21 - 20},
    // Five knights (1525) are the most that still make an endgame:
    // b1 -40, c1 d1 e1 f1 -30 each; kings g1 -40, e8 -20.
    {"4k3/8/8/8/8/8/8/1NNNNNK1", 1525 - 160 - 20},
    // Queen, rook and knight: 1705, middle game. Rook a1 0, knight b1 -40;
    // king g1 35, e8 0, no pawns to shield either.
    {"4k3/8/8/8/8/8/8/RN1Q2K1", 1705 - 40 + 35},
    // The whole array of pieces (3120) with the white king on b1 and a
    // knight on e1. Knights: e1 -30 g1 -40 against b8 -40 g8 -40, +10;
    // bishops boxed in, pairs cancel; pawns cancel; king b1 35, e8 0, and
    // a2 b2 c2 shield b1, +30.
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RKBQNBNR", 10 + 35 + 30},

    // Bishops c1 and f1 each see 7 squares: 610 + 42 + 30 for the pair. End.
    {"4k3/8/8/8/8/8/8/2B1KB2", 682},
    // d4 sees 8 squares (+24); knights b2 -20 and f6 10 for Black; 610 - 305.
    {"4k3/8/5n2/8/3B4/8/1N6/4K3", 305 + 24 - 20 - 10},
    // Rooks a4 -7 and d7 14 against d2, which reads 14 for Black. End.
    {"4k3/3R4/8/8/R7/8/3r4/4K3", 500 - 7 + 14 - 14},
};

TEST(Evaluate, ScoresHandWorkedPositionsForEitherSide)
{
    for (const EvalCase& c : EVAL_CASES) {
        EXPECT_EQ(evaluate_fen(with_side(c.placement, 'w')), c.white_to_move) << c.placement << " w";
        EXPECT_EQ(evaluate_fen(with_side(c.placement, 'b')), -c.white_to_move) << c.placement << " b";
    }
}

// A hand-made position may hold more pawns than a game can: they all count in
// material, tables and files, while the list of pawns judged one by one keeps
// the first eight (in piece-list order, which is square order after set-up).
TEST(Evaluate, CountsPawnsBeyondTheEighthWithoutListingThem)
{
    const EvalCase cases[] = {
        // a2..h2 and a3: 900; tables 10 for rank 2, a3 5. a2 is doubled
        // because a3 is on its file (-15); a2..h2 passed, 8 x 10. a3 is ninth
        // and judged no further. End.
        {"4k3/8/8/8/8/P7/PPPPPPPP/4K3", 900 + 15 - 15 + 80},
        // Black a6 and a7..h7: a6 comes first (lower square), so h7 is the
        // one left out. Tables 5 (a6) + 10 (rank 7); a6 and a7 doubled -30;
        // passed a6 20, a7..g7 7 x 10.
        {"4k3/pppppppp/p7/8/8/8/8/4K3", -(900 + 15 - 30 + 20 + 70)},
        // Fifteen pawns and the king, the most a side can have: 1500; tables
        // -20 (rank 3) + 50 (d4, e4). Listed a3..h3: a3 passed 20; b3..h3
        // doubled -15 and passed 20 each.
        {"4k3/8/8/8/1PPPPPPP/PPPPPPPP/8/4K3", 1500 + 30 + 20 + 7 * 5},
    };
    for (const EvalCase& c : cases) {
        EXPECT_EQ(evaluate_fen(with_side(c.placement, 'w')), c.white_to_move) << c.placement;
        EXPECT_EQ(evaluate_fen(with_side(c.placement, 'b')), -c.white_to_move) << c.placement;
    }
}

// --- symmetry over many positions -------------------------------------------

using Grid = std::string;  // 64 characters, a8 first, '.' for empty

Grid grid_of(const std::string& placement)
{
    Grid grid;
    for (char c : placement) {
        if (c == ' ')
            break;
        if (c >= '1' && c <= '8')
            grid.append(std::size_t(c - '0'), '.');
        else if (c != '/')
            grid.push_back(c);
    }
    return grid;
}

std::string placement_of(const Grid& grid)
{
    std::string text;
    for (int row = 0; row < 8; row++) {
        int empty = 0;
        for (int file = 0; file < 8; file++) {
            char c = grid[std::size_t(row * 8 + file)];
            if (c == '.') {
                empty++;
                continue;
            }
            if (empty)
                text.push_back(char('0' + empty));
            empty = 0;
            text.push_back(c);
        }
        if (empty)
            text.push_back(char('0' + empty));
        if (row < 7)
            text.push_back('/');
    }
    return text;
}

char other_color(char c)
{
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return char(c - 'A' + 'a');
    return c;
}

// Upside down with the colours swapped: the same position for the other side.
Grid color_mirror(const Grid& grid)
{
    Grid mirrored(64, '.');
    for (int i = 0; i < 64; i++)
        mirrored[std::size_t(i ^ 56)] = other_color(grid[std::size_t(i)]);
    return mirrored;
}

Grid file_mirror(const Grid& grid)
{
    Grid mirrored(64, '.');
    for (int i = 0; i < 64; i++)
        mirrored[std::size_t(i ^ 7)] = grid[std::size_t(i)];
    return mirrored;
}

bool is_pawn(char c) { return c == 'P' || c == 'p'; }

// Positions from games and well-known test positions, openings to endings.
const char* const BASE_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",
    "rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R",
    "r1bqkbnr/pppp1ppp/2n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/8/PPP2PPP/RNBQKB1R",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1",
    "rnbq1rk1/ppp1bppp/4pn2/3p4/2PP4/2N2N2/PP2PPPP/R1BQKB1R",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P1B2/2PB1N2/PP1N1PPP/R2QK2R",
    "2rq1rk1/pb2bppp/1pn1pn2/2pp4/3P4/1PNBPN2/PB3PPP/2RQ1RK1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1",
    "r1b2rk1/pp1p1ppp/1qn1pn2/8/1bPN4/2N3P1/PP2PPBP/R1BQ1RK1",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR",
    "2kr3r/ppp2ppp/2n1b3/2b1p3/4P3/2N1BN2/PPP2PPP/2KR3R",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R",
    "3r2k1/pp3ppp/2p5/8/3P4/2P3P1/P4P1P/3R2K1",
    "6k1/1q3pp1/4p2p/8/8/4Q2P/5PP1/6K1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8",
    "8/5pk1/6p1/8/3K4/6P1/5P2/8",
    "8/8/3bk3/8/2B5/4K3/5P2/8",
    "8/8/4k3/3p4/3P4/4K3/8/8",
};

// Each base position, each one-piece move to a few empty squares picked by a
// fixed rule (pawns keep off the first and last rank), and the positions on
// the way from the base to the bare kings, taking pieces off one at a time.
std::vector<Grid> derived_positions()
{
    std::vector<Grid> positions;
    for (const char* base : BASE_POSITIONS) {
        Grid grid = grid_of(base);
        positions.push_back(grid);
        for (int from = 0; from < 64; from++) {
            char piece = grid[std::size_t(from)];
            if (piece == '.')
                continue;
            for (int k = 1; k <= 3; k++) {
                int to = (from + 19 * k + 7 * k * k) % 64;
                bool back_rank = to < 8 || to >= 56;
                if (grid[std::size_t(to)] != '.' || (is_pawn(piece) && back_rank))
                    continue;
                Grid moved = grid;
                moved[std::size_t(to)] = piece;
                moved[std::size_t(from)] = '.';
                positions.push_back(moved);
            }
        }
        Grid thinning = grid;
        for (int step = 0; step < 64; step++) {
            int i = (step * 37 + 11) % 64;  // 37 is prime to 64: every square once
            char piece = thinning[std::size_t(i)];
            if (piece == '.' || piece == 'K' || piece == 'k')
                continue;
            thinning[std::size_t(i)] = '.';
            positions.push_back(thinning);
        }
    }
    return positions;
}

int evaluate_grid(const Grid& grid, char side) { return evaluate_fen(with_side(placement_of(grid), side)); }

// Turning the board round, or over from the a-side to the h-side, changes
// nothing for the side that owns the pieces; the side to move only changes
// the sign. Bare-material positions score 0 for both, so they fit too.
TEST(Evaluate, IsTheSameForEitherSideOfEveryPosition)
{
    std::vector<Grid> positions = derived_positions();
    int decided = 0;  // positions that are not level
    for (const Grid& grid : positions) {
        std::string where = placement_of(grid);
        int white = evaluate_grid(grid, 'w');
        decided += white != 0;
        EXPECT_EQ(evaluate_grid(grid, 'b'), -white) << where;
        EXPECT_EQ(evaluate_grid(color_mirror(grid), 'b'), white) << where;
        EXPECT_EQ(evaluate_grid(file_mirror(grid), 'w'), white) << where;
    }
    // A walk of level positions would show nothing.
    EXPECT_GT(decided, int(positions.size()) / 2);
}

}  // namespace
