// The generators, make and unmake, and the attack test: perft counts of
// well-known positions, and the record of a position given back exactly.
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "position/position.h"
#include "position_check.h"

namespace {

// "e4" to 0x34.
int square_of(const char* name) { return (name[0] - 'a') + (name[1] - '1') * 16; }

// Inverse of square_of() for squares on the board: 0x34 has file 4 and rank 3, which gives "e4".
std::string square_text(int sq) { return {char('a' + file_of(sq)), char('1' + rank_of(sq))}; }

// The generated move with these squares and flags; from 0 (a1 to a1) when
// there is none.
Move find_move(const char* squares, int flags)
{
    // Every list in these tests is a caller's buffer of MOVE_LIST_SIZE entries. The generators
    // fill it from the global position and return how many entries count; the rest stay
    // uninitialised.
    Move list[MOVE_LIST_SIZE];
    int n = gen_moves(list);
    for (int i = 0; i < n; i++) {
        // squares holds both names in one string, so squares + 2 points at the target: "e2e4"
        // reads as "e2", then "e4". The flags must match exactly because squares alone are
        // ambiguous: a pawn taking from e7 on d8 is listed once with 0x480 and once with 0x410.
        if (list[i].from == square_of(squares) && list[i].to == square_of(squares + 2) &&
            list[i].flags == flags)
            return list[i];
    }
    // Callers test from | to against 0. Testing from alone would reject real moves that start on
    // a1, which is square 0.
    return Move{0, 0, 0, 0};
}

// "e2e4/100": the move, then its flags in hex when it has any.
std::string listing(const Move* list, int n, int from = -1)
{
    std::string text;
    for (int i = 0; i < n; i++) {
        // The filter is off for negative values, not for zero, because 0 is the square a1 and must
        // remain usable as a filter.
        if (from >= 0 && list[i].from != from)
            continue;
        if (!text.empty())
            text += ' ';
        text += move_text(list[i]);
        if (list[i].flags) {
            // Flags are 16 bits wide, so the longest text is a slash, four hex digits and the
            // terminator: 6 bytes.
            char hex[8];
            std::snprintf(hex, sizeof hex, "/%x", list[i].flags);
            text += hex;
        }
    }
    return text;
}

std::string moves_of(const char* from)
{
    Move list[MOVE_LIST_SIZE];
    // gen_moves() runs while the arguments are evaluated, so the buffer is filled before listing()
    // reads it, whatever the order of evaluation.
    return listing(list, gen_moves(list), square_of(from));
}

std::string captures_of(const char* from)
{
    Move list[MOVE_LIST_SIZE];
    return listing(list, gen_captures(list), square_of(from));
}

std::string all_moves()
{
    Move list[MOVE_LIST_SIZE];
    return listing(list, gen_moves(list));
}

std::string all_captures()
{
    Move list[MOVE_LIST_SIZE];
    return listing(list, gen_captures(list));
}

// Plays a generated move that the test relies on.
void play(const char* squares, int flags)
{
    // The lookup goes through the generator, so a test that calls play() also depends on the move
    // being listed with exactly these flags.
    Move move = find_move(squares, flags);
    // A fatal assertion returns from play() only. The calling test records the failure and carries
    // on with its next statement.
    ASSERT_NE(move.from | move.to, 0) << squares << " is not generated";
    ASSERT_EQ(make_move(move, side_in_check(side_to_move)), 1) << squares;
}

// --- position snapshots ------------------------------------------------------

struct PositionCopy {
    // Indexed by the same 0..119 squares as the global board, with h8 at 0x77 = 119. Half of each
    // 16-wide row lies off the board, so readers filter with on_board().
    BoardCell board[120];
    uint8_t piece_list[2][PIECE_LIST_SIZE];
    // Counts, king squares, material, en-passant square, castling rights, reversible plies and
    // key: the part of the position kept in live_state.
    StateSnapshot state;
    int side_to_move;
    int ply;
    int game_key_count;
};

// Gathers the global position into one value. Being a plain copy, it can be held in every frame of
// a recursion and compared after the globals have moved on.
PositionCopy copy_position()
{
    PositionCopy copy;
    // The size is taken from the global array, so the copy's array must keep the same dimensions
    // and element type; the same holds for piece_list below.
    std::memcpy(copy.board, board, sizeof board);
    std::memcpy(copy.piece_list, piece_list, sizeof piece_list);
    copy.state = live_state;
    copy.side_to_move = side_to_move;
    copy.ply = ply;
    copy.game_key_count = game_key_count;
    return copy;
}

// Everything but slot numbers and list order, which a capture taken back may
// change on the side that lost the piece.
testing::AssertionResult same_position(const PositionCopy& a, const PositionCopy& b)
{
    for (int sq = 0; sq < 120; sq++) {
        // Squares with a file above 7 are only gaps between the ranks; what they hold is no part
        // of the position.
        if (!on_board(sq))
            continue;
        const BoardCell& x = a.board[sq];
        const BoardCell& y = b.board[sq];
        // The slot is left out on purpose: after a capture is taken back, the same piece on the
        // same square may carry a different slot number.
        if (x.kind != y.kind || x.color != y.color || x.mask != y.mask)
            return testing::AssertionFailure() << "cell " << square_text(sq) << " differs";
    }
    const StateSnapshot& s = a.state;
    const StateSnapshot& t = b.state;
    if (s.ep_square != t.ep_square || s.castle_rights != t.castle_rights ||
        s.reversible_plies != t.reversible_plies)
        return testing::AssertionFailure() << "ep square, castling rights or counter differ";
    for (int c = 0; c < 2; c++) {
        if (s.piece_count[c] != t.piece_count[c] || s.king_square[c] != t.king_square[c] ||
            s.material[c] != t.material[c])
            return testing::AssertionFailure() << "counts, kings or material of side " << c << " differ";
    }
    if (s.hash_key != t.hash_key)
        return testing::AssertionFailure() << "keys differ";
    // These three live outside live_state, so make and unmake have to step them separately and
    // each needs its own check.
    if (a.side_to_move != b.side_to_move || a.ply != b.ply || a.game_key_count != b.game_key_count)
        return testing::AssertionFailure() << "side, ply or game_key_count differ";
    return testing::AssertionSuccess();
}

// Stricter companion of same_position(): the order of one side's list must match too, and each
// listed square must point back at its slot. The loop runs to a's count, so equal counts have to
// be established by same_position(). Entries beyond the count are not compared.
testing::AssertionResult same_piece_list(const PositionCopy& a, const PositionCopy& b, int color)
{
    for (int i = 0; i < a.state.piece_count[color]; i++) {
        if (a.piece_list[color][i] != b.piece_list[color][i] || a.board[a.piece_list[color][i]].slot != i ||
            b.board[b.piece_list[color][i]].slot != i)
            return testing::AssertionFailure() << "piece list of side " << color << " differs at slot " << i;
    }
    return testing::AssertionSuccess();
}

// Checks the direction from board to list: each occupied square must name a slot below its side's
// count, and that slot must name the square. lists_agree_with_cells() checks the other direction,
// and only both together rule out missing, stale and doubled entries.
testing::AssertionResult cells_agree_with_lists()
{
    for (int sq = 0; sq < 120; sq++) {
        if (!on_board(sq))
            continue;
        const BoardCell& cell = board[sq];
        if (cell.color == EMPTY) {
            // The whole cell is compared byte by byte, so clearing a square means writing all of
            // EMPTY_CELL. A leftover slot or mask on an empty square fails here.
            if (std::memcmp(&cell, &EMPTY_CELL, sizeof cell) != 0)
                return testing::AssertionFailure() << "empty " << square_text(sq) << " is not EMPTY_CELL";
            continue;
        }
        // The colour is tested first because it serves as an array index further down. The range
        // test relies on all six kinds, the king included, being numbered from PAWN to QUEEN.
        if (cell.color > BLACK || cell.kind < PAWN || cell.kind > QUEEN ||
            cell.mask != piece_mask(cell.kind, cell.color))
            return testing::AssertionFailure() << "bad cell on " << square_text(sq);
        // The slot is compared with the count before it is used as an index, so a bad slot is
        // reported and not read through.
        if (cell.slot >= live_state.piece_count[cell.color] || piece_list[cell.color][cell.slot] != sq)
            return testing::AssertionFailure() << "slot of " << square_text(sq) << " disagrees with its list";
    }
    return testing::AssertionSuccess();
}

// Walks each list and requires the cell to point back at the same slot. Two entries naming one
// square cannot both pass, since a cell holds a single slot number.
testing::AssertionResult lists_agree_with_cells()
{
    for (int c = 0; c < 2; c++) {
        int32_t sum = 0;
        for (int i = 0; i < live_state.piece_count[c]; i++) {
            const int sq = piece_list[c][i];
            if (!on_board(sq) || board[sq].color != c || board[sq].slot != i)
                return testing::AssertionFailure() << "list entry " << i << " of side " << c << " is stale";
            // Adds up material from the pieces themselves, to be compared with the running total
            // that make and unmake adjust.
            sum += piece_value[board[sq].kind];
        }
        if (sum != live_state.material[c])
            return testing::AssertionFailure() << "material of side " << c << " is " << live_state.material[c]
                                               << ", pieces sum to " << sum;
        // king_square is a second record of the king's place, so a king move or castling has to
        // update it together with the cell and the list.
        if (board[live_state.king_square[c]].kind != KING || board[live_state.king_square[c]].color != c)
            return testing::AssertionFailure() << "king square of side " << c << " holds no king";
    }
    return testing::AssertionSuccess();
}

// The consistency check run after make, unmake and refused moves. Cells and lists come first, so a
// structural error is reported by its square or slot and not merely as a wrong key.
testing::AssertionResult invariants_hold()
{
    if (testing::AssertionResult r = cells_agree_with_lists(); !r)
        return r;
    if (testing::AssertionResult r = lists_agree_with_cells(); !r)
        return r;
    // compute_hash_key() works the key out from scratch, so an incremental update that was
    // forgotten or applied twice shows up as a difference.
    if (live_state.hash_key != compute_hash_key())
        return testing::AssertionFailure() << "incremental key differs from the computed one";
    // The entry at game_key_count belongs to the current position, not to the next free place. The
    // count is 0 after set-up, so game_keys[0] then holds the key of the starting position.
    if (game_keys[game_key_count] != live_state.hash_key)
        return testing::AssertionFailure() << "game_keys[game_key_count] is not the key";
    return testing::AssertionSuccess();
}

// --- generation order ------------------------------------------------------------

TEST(MoveGeneration, StartPositionListsTwentyMovesInSlotOrder)
{
    // Four knight moves and sixteen pawn moves. The knights on b1 and g1 come before the pawns a2
    // to h2, so the string also fixes the order in which set_up_position() hands out slots. /100
    // marks a double push.
    set_up_position(START_FEN);
    EXPECT_EQ(all_moves(), "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4/100 b2b3 b2b4/100 c2c3 c2c4/100 d2d3 d2d4/100 "
                           "e2e3 e2e4/100 f2f3 f2f4/100 g2g3 g2g4/100 h2h3 h2h4/100");
    EXPECT_EQ(all_captures(), "");
}

// One position and one piece in it, with the exact text expected from moves_of() and
// captures_of(). Order and flags count as much as the set of moves.
struct PieceCase {
    const char* fen;
    const char* from;
    const char* moves;
    // Holds queen promotions without a capture as well, but no knight promotions, not even
    // capturing ones: from e7 with knights on d8 and f8 it has e7d8q, e7f8q and e7e8q out of six
    // moves.
    const char* captures;
};

// The moves of one piece, in the order of its step list.
const PieceCase PIECE_CASES[] = {
    {"7k/8/8/8/3N4/8/8/K7 w - - 0 1", "d4", "d4b5 d4c6 d4e6 d4f5 d4f3 d4e2 d4c2 d4b3", ""},
    {"7k/8/8/8/3K4/8/8/8 w - - 0 1", "d4", "d4c4 d4e4 d4d5 d4d3 d4c5 d4e5 d4e3 d4c3", ""},
    // Left to a capture, right onto a capture, up to an own pawn (the black
    // pawn behind it is out of reach), down to the edge.
    {"7k/3p4/3P4/8/p2Rn3/8/8/7K w - - 0 1", "d4", "d4c4 d4b4 d4a4/400 d4e4/400 d4d5 d4d3 d4d2 d4d1",
     "d4a4/400 d4e4/400"},
    // A queen's rank and file lines come before its diagonals.
    {"7k/8/8/8/8/8/8/Q6K w - - 0 1", "a1",
     "a1b1 a1c1 a1d1 a1e1 a1f1 a1g1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 "
     "a1b2 a1c3 a1d4 a1e5 a1f6 a1g7 a1h8/400",
     "a1h8/400"},
    {"7k/8/8/4N3/4P3/8/8/K7 w - - 0 1", "e4", "", ""},
    {"7k/8/8/3b1b2/4P3/8/8/K7 w - - 0 1", "e4", "e4d5/400 e4f5/400 e4e5", "e4d5/400 e4f5/400"},
    {"4k3/8/8/8/4p3/3N1N2/8/4K3 b - - 0 1", "e4", "e4f3/400 e4d3/400 e4e3", "e4f3/400 e4d3/400"},
    {"4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1", "e2", "", ""},
    {"4k3/8/8/8/4n3/8/4P3/4K3 w - - 0 1", "e2", "e2e3", ""},
    {"4k3/4p3/8/8/8/8/8/4K3 b - - 0 1", "e7", "e7e6 e7e5/100", ""},
    {"3nkn2/4P3/8/8/8/8/8/K7 w - - 0 1", "e7", "e7d8q/480 e7d8n/410 e7f8q/480 e7f8n/410",
     "e7d8q/480 e7f8q/480"},
    {"3n1n2/4P3/8/8/8/8/8/K6k w - - 0 1", "e7", "e7d8q/480 e7d8n/410 e7f8q/480 e7f8n/410 e7e8q/80 e7e8n/10",
     "e7d8q/480 e7f8q/480 e7e8q/80"},
    {"k6K/8/8/8/8/8/3p4/2R1R3 b - - 0 1", "d2", "d2e1q/480 d2e1n/410 d2c1q/480 d2c1n/410 d2d1q/80 d2d1n/10",
     "d2e1q/480 d2c1q/480 d2d1q/80"},
};

TEST(MoveGeneration, EachPieceFollowsItsStepOrder)
{
    for (const PieceCase& c : PIECE_CASES) {
        // All rows share the assertions below, so the trace is what tells which position failed.
        SCOPED_TRACE(c.fen);
        set_up_position(c.fen);
        EXPECT_EQ(moves_of(c.from), c.moves);
        EXPECT_EQ(captures_of(c.from), c.captures);
    }
}

// Compares only the end of the list, so the rows need not spell out every piece move. Where one
// castling move must be absent, count stays 2 and the tail begins with the last rook move:
// "h1h8/400 e1g1/1" shows that e1c1 was not listed.
struct TailCase {
    const char* fen;
    // Must not exceed the number of moves in the position, because list_tail() steps back this far
    // from the end.
    int count;
    const char* tail;  // the last count moves of the list
};

// Castling comes after every piece move; it is listed whatever attacks the
// king or its path, and only the squares between king and rook must be
// empty.
const TailCase CASTLING_CASES[] = {
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 2, "e1g1/1 e1c1/2"},
    {"r3k2r/8/8/8/4q3/8/8/R3K2R w KQkq - 0 1", 2, "e1g1/1 e1c1/2"},
    {"r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1", 2, "h1h8/400 e1g1/1"},
    {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", 2, "h1h8/400 e1c1/2"},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Kkq - 0 1", 2, "h1h8/400 e1g1/1"},
    {"r3k2r/8/8/4Q3/8/8/8/R3K2R b KQkq - 0 1", 2, "e8g8/4 e8c8/8"},
    {"r1b1k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", 2, "h8h1/400 e8g8/4"},
};

std::string list_tail(int count)
{
    Move list[MOVE_LIST_SIZE];
    const int n = gen_moves(list);
    // Starts count entries before the end: with 26 moves and a count of 2, entries 24 and 25 are
    // printed.
    return listing(list + n - count, count);
}

TEST(MoveGeneration, CastlingFollowsThePieceMoves)
{
    for (const TailCase& c : CASTLING_CASES) {
        SCOPED_TRACE(c.fen);
        set_up_position(c.fen);
        EXPECT_EQ(list_tail(c.count), c.tail);
    }
}

TEST(MoveGeneration, EnPassantComesLastAndCarriesItsFlagAlone)
{
    // The push is played and not written into the FEN, so the en-passant square tested here is the
    // one that make_move() sets: e6, the square the pawn passed over.
    set_up_position("4k3/4p3/8/3P1P2/8/8/8/4K3 b - - 0 1");
    play("e7e5", DOUBLE_PUSH);
    EXPECT_EQ(live_state.ep_square, square_of("e6"));
    // The flag is 0x200 without CAPTURE (0x400), so code that asks whether a move takes something
    // has to test both bits. f5 is listed before d5: it lies 15 below e6, d5 lies 17 below.
    EXPECT_EQ(list_tail(2), "f5e6/200 d5e6/200");
    EXPECT_EQ(all_captures(), "f5e6/200 d5e6/200");

    set_up_position("4k3/8/8/8/2p1p3/8/3P4/4K3 w - - 0 1");
    play("d2d4", DOUBLE_PUSH);
    // For black the order again goes by distance from the target d3 = 0x23: c4 = 0x32 is 15 away
    // and comes before e4 = 0x34, which is 17 away.
    EXPECT_EQ(list_tail(2), "c4d3/200 e4d3/200");
    EXPECT_EQ(all_captures(), "c4d3/200 e4d3/200");
}

TEST(MoveGeneration, NeverWritesPastTheList)
{
    // No position has more moves than fit, so the piece list is made to
    // name one queen sixteen times: 432 moves.
    set_up_position("7k/8/8/8/3Q4/8/8/K7 w - - 0 1");
    // Overwrites the king's entry too, and the cell on d4 still names a single slot. The position
    // breaks its own invariants from here on and serves for generation only.
    for (int i = 0; i < PIECE_LIST_SIZE; i++)
        piece_list[WHITE][i] = uint8_t(square_of("d4"));
    live_state.piece_count[WHITE] = PIECE_LIST_SIZE;

    // The four extra entries are guards: they lie directly behind the space the generator may use,
    // so an overrun lands in them and not in foreign memory.
    Move list[MOVE_LIST_SIZE + 4];
    // 0xEEEE is a flag pattern that no listed move here carries, so any write to a guard entry
    // changes it.
    for (Move& m : list)
        m = Move{0xEE, 0xEE, 0, 0xEEEE};
    // The returned count must stop at the limit as well, or callers would read past their buffers.
    // From d4 the queen has 14 rank and file moves, then 3 to a7 and 4 to h8, so e3 is her 22nd;
    // in the tenth round that is entry 9 * 26 + 22 = 256.
    EXPECT_EQ(gen_moves(list), MOVE_LIST_SIZE);
    for (int i = MOVE_LIST_SIZE; i < MOVE_LIST_SIZE + 4; i++)
        EXPECT_EQ(list[i].flags, 0xEEEE) << "entry " << i << " written";
    // The queen has 26 moves: the last one kept is the 22nd of its tenth
    // round, and everything after it is dropped.
    EXPECT_EQ(move_text(list[MOVE_LIST_SIZE - 1]), "d4e3");
    // The position is global and would otherwise stay corrupt for whichever test runs next in the
    // same process.
    set_up_position(START_FEN);
}

// --- attacks ------------------------------------------------------------------------

struct AttackCase {
    const char* fen;
    // The attacking side, which need not be the side to move: several rows ask about BLACK in a
    // position with white to move.
    int by_color;
    const char* square;
    int attacked;
};

// Most attacks are paired with a near miss. A white pawn on d3 hits e4 but one on d5 does not; a
// bishop on a5 reaches e1 until a pawn stands on c3; a rook on d2 and a bishop on e2 touch e1 only
// in the direction they cannot move.
const AttackCase ATTACK_CASES[] = {
    {"4k3/8/8/8/8/3P4/8/4K3 w - - 0 1", WHITE, "e4", 1}, {"4k3/8/8/3P4/8/8/8/4K3 w - - 0 1", WHITE, "e4", 0},
    {"4k3/8/8/3p4/8/8/8/4K3 w - - 0 1", BLACK, "e4", 1}, {"4k3/8/8/8/8/3p4/8/4K3 w - - 0 1", BLACK, "e4", 0},
    {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", WHITE, "d4", 1}, {"4k3/8/8/8/8/5N2/8/4K3 w - - 0 1", WHITE, "f4", 0},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "e2", 1},   {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "f2", 1},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", WHITE, "e3", 0},   {"k3R3/4Q3/8/8/8/8/8/7K w - - 0 1", WHITE, "e1", 1},
    {"k3R3/8/8/8/8/8/4N3/7K w - - 0 1", WHITE, "e1", 0}, {"k7/8/8/B7/8/8/8/7K w - - 0 1", WHITE, "e1", 1},
    {"k7/8/8/B7/8/2p5/8/7K w - - 0 1", WHITE, "e1", 0},  {"k7/8/8/8/8/8/3R4/7K w - - 0 1", WHITE, "e1", 0},
    {"k7/8/8/8/8/8/4B3/7K w - - 0 1", WHITE, "e1", 0},   {"k7/8/8/8/8/8/4b3/7K b - - 0 1", BLACK, "e1", 0},
    {"k7/8/8/8/8/8/3b4/7K b - - 0 1", BLACK, "e1", 1},   {"k7/8/8/8/4r3/8/8/7K b - - 0 1", BLACK, "e1", 1},
};

TEST(Attack, EachPieceAttacksAlongItsOwnSteps)
{
    for (const AttackCase& c : ATTACK_CASES) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.square);
        set_up_position(c.fen);
        EXPECT_EQ(is_attacked(c.by_color, square_of(c.square)), c.attacked);
    }
}

// --- legality ------------------------------------------------------------------------

struct LegalityCase {
    const char* fen;
    const char* squares;
    int flags;
    // The value make_move() must return: 1 when the move stands, 0 when it would leave the mover's
    // king attacked.
    int legal;
};

// Two en-passant rows turn on the square that the taken pawn leaves. After b5c6 both b5 and c5 are
// empty, so the rook on h5 sees the king on a5. With the black king on c5 in check from d4, e4d3
// is legal because it removes the checking pawn, though it lands on d3.
const LegalityCase LEGALITY_CASES[] = {
    // A rook pinned on the file may move along it, not off it.
    {"4r2k/8/8/8/4R3/8/8/4K3 w - - 0 1", "e4e6", 0, 1},
    {"4r2k/8/8/8/4R3/8/8/4K3 w - - 0 1", "e4e8", CAPTURE, 1},
    {"4r2k/8/8/8/4R3/8/8/4K3 w - - 0 1", "e4d4", 0, 0},
    // A diagonal pin holds against a bishop, not against a rook.
    {"7k/8/8/b7/8/8/3N4/4K3 w - - 0 1", "d2b3", 0, 0},
    {"7k/8/8/r7/8/8/3N4/4K3 w - - 0 1", "d2b3", 0, 1},
    // En passant empties a second square: here it opens the diagonal a2-f7,
    // though the capturing pawn stands on no line with its king.
    {"4k3/5b2/8/3pP3/8/8/K7/8 w - d6 0 1", "e5d6", EN_PASSANT, 0},
    {"4k3/8/8/3pP3/8/8/K7/8 w - d6 0 1", "e5d6", EN_PASSANT, 1},
    {"7k/8/8/KPp4r/8/8/8/8 w - c6 0 1", "b5c6", EN_PASSANT, 0},
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", EN_PASSANT, 1},
    // King moves.
    {"3r3k/8/8/8/8/8/8/4K3 w - - 0 1", "e1d1", 0, 0},
    {"3r3k/8/8/8/8/8/8/4K3 w - - 0 1", "e1d2", 0, 0},
    {"3r3k/8/8/8/8/8/8/4K3 w - - 0 1", "e1f1", 0, 1},
    {"7k/8/8/8/8/3r4/3q4/4K3 w - - 0 1", "e1d2", CAPTURE, 0},
    {"7k/8/8/8/8/8/3q4/4K3 w - - 0 1", "e1d2", CAPTURE, 1},
    // In check, a move off every line through the king must still answer
    // the check.
    {"4r2k/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2b3", 0, 0},
    {"4r2k/8/8/8/8/8/3N4/4K3 w - - 0 1", "d2e4", 0, 1},
    // Castling: the king's square, then the two squares it passes or
    // reaches; b1 and b8 need only be empty.
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", CASTLE_WK, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", CASTLE_WQ, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", CASTLE_BK, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", CASTLE_BQ, 1},
    {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1g1", CASTLE_WK, 0},
    {"4k3/8/8/8/4r3/8/8/R3K2R w KQ - 0 1", "e1c1", CASTLE_WQ, 0},
    {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", CASTLE_WK, 0},
    {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", CASTLE_WQ, 1},
    {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", CASTLE_WK, 0},
    {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", CASTLE_WQ, 0},
    {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", CASTLE_WK, 1},
    {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", CASTLE_WQ, 0},
    {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", CASTLE_WQ, 1},
    {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8g8", CASTLE_BK, 0},
    {"r3k2r/8/8/8/8/8/8/4KR2 b kq - 0 1", "e8c8", CASTLE_BQ, 1},
    {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", "e8c8", CASTLE_BQ, 1},
    {"r3k2r/8/8/8/8/8/8/3RK3 b kq - 0 1", "e8c8", CASTLE_BQ, 0},
};

TEST(Legality, RefusesExactlyTheMovesThatLeaveTheKingAttacked)
{
    for (const LegalityCase& c : LEGALITY_CASES) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.squares);
        set_up_position(c.fen);
        // The illegal rows must be found here as well: the generators list moves without testing
        // the king, and refusing them is left to make_move().
        const Move move = find_move(c.squares, c.flags);
        ASSERT_NE(move.from | move.to, 0) << "not generated";
        const PositionCopy before = copy_position();
        const int made = make_move(move, side_in_check(side_to_move));
        EXPECT_EQ(made, c.legal);
        // Only a move that was made may be taken back. A refused one must already have been undone
        // inside make_move(), so both outcomes have to end in the position copied before.
        if (made)
            unmake_move(move);
        EXPECT_TRUE(same_position(before, copy_position()));
        EXPECT_TRUE(invariants_hold());
    }
}

// The lister outside the search: exactly the moves make_move accepts, as
// many as perft finds one ply down, and the position given back byte for
// byte, slots and list order included, though captures were tried and
// taken back.
TEST(Legality, TheListerListsTheLegalMovesAndPutsThePositionBackByteForByte)
{
    const char* fens[] = {
        START_FEN,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "4k3/8/8/8/8/8/8/4K2r w - - 0 1",
        "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1",
    };
    for (const char* fen : fens) {
        SCOPED_TRACE(fen);
        set_up_position(fen);
        const PositionCopy before = copy_position();
        Move list[MOVE_LIST_SIZE];
        const int count = list_legal_moves(list);
        const PositionCopy after = copy_position();
        EXPECT_TRUE(same_position(before, after));
        EXPECT_EQ(std::memcmp(before.board, after.board, sizeof before.board), 0);
        EXPECT_EQ(std::memcmp(before.piece_list, after.piece_list, sizeof before.piece_list), 0);
        EXPECT_EQ(uint64_t(count), perft(1).leaves);
        for (int i = 0; i < count; i++) {
            ASSERT_TRUE(make_move(list[i], side_in_check(side_to_move))) << move_text(list[i]);
            unmake_move(list[i]);
            set_up_position(fen);
        }
    }
}

TEST(Legality, EveryMoveOfAPinnedKnightIsRefused)
{
    set_up_position("4r2k/8/8/8/4N3/8/8/4K3 w - - 0 1");
    Move list[MOVE_LIST_SIZE];
    int n = gen_moves(list);
    const PositionCopy before = copy_position();
    int knight_moves = 0;
    for (int i = 0; i < n; i++) {
        if (list[i].from != square_of("e4"))
            continue;
        knight_moves++;
        // The 0 says that white is not in check, which is true while the knight stands between e8
        // and e1. make_move() must therefore find the pin itself, without the full attack test
        // that an in-check call gets.
        EXPECT_EQ(make_move(list[i], 0), 0) << move_text(list[i]);
        EXPECT_TRUE(same_position(before, copy_position()));
        // No knight move here captures, so even the order of white's list must survive the
        // refusal.
        EXPECT_TRUE(same_piece_list(before, copy_position(), WHITE));
    }
    // Keeps the loop from passing on nothing: a knight on e4 has all eight targets, and each must
    // have been tried.
    EXPECT_EQ(knight_moves, 8);

    // A bishop cannot use the file.
    set_up_position("4b2k/8/8/8/4N3/8/8/4K3 w - - 0 1");
    n = gen_moves(list);
    for (int i = 0; i < n; i++) {
        if (list[i].from != square_of("e4"))
            continue;
        EXPECT_EQ(make_move(list[i], 0), 1) << move_text(list[i]);
        // Each move is taken back before the next, because the whole list was generated from the
        // one position.
        unmake_move(list[i]);
    }
}

// --- make and unmake ------------------------------------------------------------

struct MakeCase {
    const char* fen;
    const char* squares;
    int flags;
    int kind_on_to;  // after the move
    // A second square that the move changes: normally the one the piece left, for en passant the
    // square of the taken pawn, for castling the square where the rook lands.
    const char* other_square;
    int kind_on_other;
    // Change in the mover's own material, which only a promotion causes. With a pawn at 100, a
    // gain of 800 means a queen counts 900, and 205 means a knight counts 305.
    int mover_gain;
    // Given as a positive number: 500 for a rook, 100 for a pawn taken en passant.
    int opponent_loss;
    const char* ep_after;  // "-" for none
    // The bits are 1 and 2 for white's king and queen side, 4 and 8 for black's. Rook a1 taking a8
    // ends both queen sides, 15 - 2 - 8 = 5; a white king move clears 1 and 2 and leaves 12.
    int rights_after;
    // Quiet piece moves and castling raise the counter from 0 to 1; captures and pawn moves,
    // promotions included, set it to 0.
    int plies_after;
};

const MakeCase MAKE_CASES[] = {
    {START_FEN, "g1f3", 0, KNIGHT, "g1", NONE, 0, 0, "-", 15, 1},
    {START_FEN, "e2e4", DOUBLE_PUSH, PAWN, "e2", NONE, 0, 0, "e3", 15, 0},
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1", "e7e5", DOUBLE_PUSH, PAWN, "e7", NONE, 0, 0,
     "e6", 15, 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a8", CAPTURE, ROOK, "a1", NONE, 0, 500, "-", 5, 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h8", CAPTURE, ROOK, "h1", NONE, 0, 500, "-", 10, 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h1", CAPTURE, ROOK, "h8", NONE, 0, 500, "-", 10, 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", 0, KING, "e1", NONE, 0, 0, "-", 12, 1},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", EN_PASSANT, PAWN, "d5", NONE, 0, 100, "-", 0, 0},
    {"4k3/8/8/8/3Pp3/8/8/4K3 b - d3 0 1", "e4d3", EN_PASSANT, PAWN, "d4", NONE, 0, 100, "-", 0, 0},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", PROMO_Q, QUEEN, "a7", NONE, 800, 0, "-", 0, 0},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", PROMO_N, KNIGHT, "a7", NONE, 205, 0, "-", 0, 0},
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8", CAPTURE | PROMO_Q, QUEEN, "a7", NONE, 800, 500, "-", 0, 0},
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8", CAPTURE | PROMO_N, KNIGHT, "a7", NONE, 205, 500, "-", 0, 0},
    {"4k3/8/8/8/8/8/p7/1R2K3 b - - 0 1", "a2b1", CAPTURE | PROMO_Q, QUEEN, "a2", NONE, 800, 500, "-", 0, 0},
    // Typed under-promotions to bishop or rook are played as knights.
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", PROMO_B, KNIGHT, "a7", NONE, 205, 0, "-", 0, 0},
    {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", PROMO_R, KNIGHT, "a7", NONE, 205, 0, "-", 0, 0},
    {"1r2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8", CAPTURE | PROMO_R, KNIGHT, "a7", NONE, 205, 500, "-", 0, 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", CASTLE_WK, KING, "f1", ROOK, 0, 0, "-", 12, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", CASTLE_WQ, KING, "d1", ROOK, 0, 0, "-", 12, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8g8", CASTLE_BK, KING, "f8", ROOK, 0, 0, "-", 3, 1},
    {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", CASTLE_BQ, KING, "d8", ROOK, 0, 0, "-", 3, 1},
};

// Under-promotions to bishop or rook are never generated; they are given as
// the move entry would give them.
Move make_case_move(const MakeCase& c)
{
    // Tests only the bishop and rook bits, so queen and knight promotions still have to come out
    // of the generator.
    if (c.flags & (PROMO_B | PROMO_R))
        return Move{uint8_t(square_of(c.squares)), uint8_t(square_of(c.squares + 2)), 0, uint16_t(c.flags)};
    return find_move(c.squares, c.flags);
}

TEST(MakeUnmake, EachMoveKindIsMadeAndTakenBackExactly)
{
    for (const MakeCase& c : MAKE_CASES) {
        SCOPED_TRACE(std::string(c.fen) + " " + c.squares);
        set_up_position(c.fen);
        const Move move = make_case_move(c);
        ASSERT_NE(move.from | move.to, 0) << "not generated";
        const PositionCopy before = copy_position();
        // make_move() flips side_to_move, so the mover is remembered for the checks that follow.
        const int side = side_to_move;

        ASSERT_EQ(make_move(move, side_in_check(side)), 1);
        EXPECT_EQ(board[move.to].kind, c.kind_on_to);
        EXPECT_EQ(board[square_of(c.other_square)].kind, c.kind_on_other);
        EXPECT_EQ(live_state.material[side] - before.state.material[side], c.mover_gain);
        // Before minus after, the reverse of the line above, so that a loss is positive like the
        // numbers in the table.
        EXPECT_EQ(before.state.material[side ^ 1] - live_state.material[side ^ 1], c.opponent_loss);
        EXPECT_EQ(live_state.ep_square, c.ep_after[0] == '-' ? NO_SQUARE : square_of(c.ep_after));
        EXPECT_EQ(live_state.castle_rights, c.rights_after);
        EXPECT_EQ(live_state.reversible_plies, c.plies_after);
        EXPECT_EQ(side_to_move, side ^ 1);
        EXPECT_EQ(ply, before.ply + 1);
        EXPECT_EQ(game_key_count, before.game_key_count + 1);
        EXPECT_TRUE(invariants_hold());

        unmake_move(move);
        EXPECT_TRUE(same_position(before, copy_position()));
        // The mover's list must come back in its old order even after a capture or a promotion,
        // since only the taken piece is removed from a list and added again.
        EXPECT_TRUE(same_piece_list(before, copy_position(), side));
        // The other side's order is promised only when nothing was taken. EN_PASSANT is named
        // separately because such moves do not carry CAPTURE.
        if (!(move.flags & (CAPTURE | EN_PASSANT))) {
            EXPECT_TRUE(same_piece_list(before, copy_position(), side ^ 1));
        }
        EXPECT_TRUE(invariants_hold());
    }
}

TEST(MakeUnmake, TakenPieceComesBackInTheLastSlot)
{
    // Black's list is a8, e8, h8; taking a8 moves h8 into slot 0 for good.
    set_up_position("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
    const Move move = find_move("a1a8", CAPTURE);
    ASSERT_EQ(make_move(move, 0), 1);
    unmake_move(move);
    // Removal fills the gap with the last entry and the count drops to 2, leaving h8, e8. Taking
    // the move back appends a8 in slot 2 and does not reverse the swap.
    EXPECT_EQ(piece_list[BLACK][0], H8);
    EXPECT_EQ(piece_list[BLACK][1], E8);
    EXPECT_EQ(piece_list[BLACK][2], A8);
    EXPECT_TRUE(invariants_hold());
    // Writing the side directly leaves the key out of step, so this has to come after the
    // invariant check. gen_moves() reads the side and the lists, which is all that is needed here.
    side_to_move = BLACK;  // black's moves now start with the h8 rook
    Move list[MOVE_LIST_SIZE];
    ASSERT_GT(gen_moves(list), 0);
    EXPECT_EQ(square_text(list[0].from), "h8");
}

TEST(MakeUnmake, NullMovePassesTheTurnAndClearsTheEnPassantSquare)
{
    // The counter starts at 5 to show that it is really reset: e2e4 sets it to 0, e8d8 makes 1,
    // e4e5 sets 0 again, d8e8 makes 1, and e1e2 brings it to 2.
    set_up_position("4k3/8/8/8/8/8/4P3/4K3 w - - 5 1");
    play("e2e4", DOUBLE_PUSH);
    play("e8d8", 0);
    play("e4e5", 0);
    play("d8e8", 0);
    ASSERT_EQ(live_state.reversible_plies, 1);
    play("e1e2", 0);
    const PositionCopy before = copy_position();

    make_null_move();
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(live_state.ep_square, NO_SQUARE);
    // The null move zeroes the counter, so unmake_null_move() has to bring the 2 back;
    // same_position() below compares it.
    EXPECT_EQ(live_state.reversible_plies, 0);
    EXPECT_EQ(ply, before.ply + 1);
    EXPECT_EQ(game_key_count, before.game_key_count + 1);
    EXPECT_TRUE(invariants_hold());
    unmake_null_move();
    EXPECT_TRUE(same_position(before, copy_position()));

    // With an en-passant square the key loses it as well as the side.
    set_up_position("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    play("e2e4", DOUBLE_PUSH);
    const PositionCopy after_push = copy_position();
    make_null_move();
    // The push set e3 although black has no pawn that could capture there, so the square does not
    // depend on a capture being possible.
    EXPECT_EQ(live_state.ep_square, NO_SQUARE);
    // XOR removes the e3 term, puts in the term for "no square" and flips the side. NO_SQUARE has
    // an entry of its own in zobrist_ep, so clearing the square takes two terms, not one.
    EXPECT_EQ(live_state.hash_key,
              after_push.state.hash_key ^ zobrist_ep[square_of("e3")] ^ zobrist_ep[NO_SQUARE] ^ zobrist_side);
    EXPECT_TRUE(invariants_hold());
    unmake_null_move();
    EXPECT_TRUE(same_position(after_push, copy_position()));
}

// --- the whole tree -------------------------------------------------------------

// The capture list is the sub-list of captures, en-passant captures and
// queen promotions of the full list, in the same order.
testing::AssertionResult captures_are_a_sublist(const Move* moves, int n)
{
    // Both lists come from the same unchanged position, so one pass with two indexes is enough: i
    // runs over the full list, and j moves on only when a move belongs in the capture list.
    Move captures[MOVE_LIST_SIZE];
    const int k = gen_captures(captures);
    int j = 0;
    for (int i = 0; i < n; i++) {
        // PROMO_N has to be excluded explicitly: a knight promotion that captures (0x410) carries
        // CAPTURE and would otherwise be expected in the capture list.
        if (!(moves[i].flags & (CAPTURE | EN_PASSANT | PROMO_Q)) || (moves[i].flags & PROMO_N))
            continue;
        // j == k is tested first, because entries from k onwards were never filled.
        if (j == k || moves[i].from != captures[j].from || moves[i].to != captures[j].to ||
            moves[i].flags != captures[j].flags)
            return testing::AssertionFailure() << "capture list differs at " << move_text(moves[i]);
        j++;
    }
    // Catches surplus entries at the end, which the loop cannot see once the full list has run
    // out.
    if (j != k)
        return testing::AssertionFailure() << "capture list has extra moves";
    return testing::AssertionSuccess();
}

// Visits every node to the given depth, checking the position after every
// make and every unmake, and the one-line legality test against the full
// attack test (which make_move runs when told the side is in check).
testing::AssertionResult walk_tree(int depth)
{
    // Runs before the depth test, so leaves are checked as well as inner nodes.
    if (testing::AssertionResult r = invariants_hold(); !r)
        return r;
    if (depth == 0)
        return testing::AssertionSuccess();
    // Each frame keeps its own list. Captures taken back below may reorder piece_list, but the
    // moves already listed here stay valid because they name squares, not slots.
    Move list[MOVE_LIST_SIZE];
    const int n = gen_moves(list);
    if (testing::AssertionResult r = captures_are_a_sublist(list, n); !r)
        return r;
    // Taken before any move is made, as it describes the side about to move; all moves of this
    // node share it.
    const bool in_check = side_in_check(side_to_move);
    const PositionCopy before = copy_position();
    for (int i = 0; i < n; i++) {
        const Move move = list[i];
        const int legal = make_move(move, in_check);
        if (legal) {
            // Each level adds its move while returning, so the message shows the path from the
            // failing node back to the root. The moves are not taken back in that case; the next
            // row sets up a fresh position.
            if (testing::AssertionResult r = walk_tree(depth - 1); !r)
                return r << " <- " << move_text(move);
            unmake_move(move);
        }
        // Runs for refused moves too, since those must undo themselves. The copy is taken once per
        // node, so damage left by one move also shows at the next.
        if (testing::AssertionResult r = same_position(before, copy_position()); !r)
            return r << " after taking back " << move_text(move);
        if (testing::AssertionResult r = invariants_hold(); !r)
            return r << " after taking back " << move_text(move);
        // Castling is skipped because being in check is itself part of its legality; a forced
        // in-check argument would ask a different question.
        if (!(move.flags & CASTLE_FLAGS)) {
            // Makes the same move a second time, claiming check even when there is none. That
            // selects the full attack test, whose answer must agree with the pin test used the
            // first time.
            const int legal_by_full_test = make_move(move, 1);
            if (legal_by_full_test)
                unmake_move(move);
            if (legal_by_full_test != legal)
                return testing::AssertionFailure() << "legality of " << move_text(move) << " is " << legal
                                                   << ", the full attack test says " << legal_by_full_test;
        }
    }
    return testing::AssertionSuccess();
}

struct WalkCase {
    const char* fen;
    // Counted in plies, with every node on the way checked several times, so these depths have to
    // stay small.
    int depth;
};

// Rich in captures, promotions (with and without capture), castling and en
// passant, pins and discovered checks.
const WalkCase WALK_CASES[] = {
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 3},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
    {"4k3/5b2/8/3pP3/8/8/K7/8 w - d6 0 1", 4},
    {"8/8/1k6/2b5/2pP4/8/5K2/8 b - d3 0 1", 4},
    {"r3k2r/8/8/8/3pPp2/8/8/R3K1RR b KQkq e3 0 1", 3},
};

TEST(MakeUnmake, EveryNodeOfTheTreeKeepsThePositionConsistent)
{
    for (const WalkCase& c : WALK_CASES) {
        SCOPED_TRACE(c.fen);
        set_up_position(c.fen);
        EXPECT_TRUE(walk_tree(c.depth));
        // Every make on the way down was matched by one unmake, so both counters are back at their
        // set-up value of 0.
        EXPECT_EQ(ply, 0);
        EXPECT_EQ(game_key_count, 0);
    }
}

// --- perft ------------------------------------------------------------------------

using MakeMove = bool (*)(Move move, bool in_check);

// Counts the legal move sequences of exactly this length. Lines that end earlier in mate or
// stalemate add nothing, because their loop makes no move. make may be swapped for another
// function with the same contract: false means refused and already undone, true means
// unmake_move() must follow.
uint64_t count_leaves(int depth, MakeMove make = make_move)
{
    // A leaf is counted after its move was made, so the last ply is tested for legality too and
    // not merely taken from the length of the list.
    if (depth == 0)
        return 1;
    Move list[MOVE_LIST_SIZE];
    const int n = gen_moves(list);
    // One attack test per node serves all its moves; it has to be done before the first of them is
    // made.
    const bool in_check = side_in_check(side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n; i++) {
        if (make(list[i], in_check)) {
            leaves += count_leaves(depth - 1, make);
            unmake_move(list[i]);
        }
    }
    return leaves;
}

struct PerftCase {
    const char* fen;
    int depth;
    // Leaves of the tree as this engine plays it, with only queen and knight promotions, so it can
    // lie below the published count.
    uint64_t leaves;
    bool deep;  // only in optimised builds
};

constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* ROOK_ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char* PROMOTIONS = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";

// Halving works because the promotions in those two trees fall on the last ply, where each is a
// single leaf: 4085603 - 7586 = 4078017 and 264 - 24 = 240. A promotion further up would take its
// whole subtree with it, and the count could not be corrected this way.
const PerftCase PERFT_CASES[] = {
    {START_FEN, 1, 20, false},
    {START_FEN, 2, 400, false},
    {START_FEN, 3, 8902, false},
    {START_FEN, 4, 197281, false},
    {START_FEN, 5, 4865609, true},
    {ROOK_ENDGAME, 1, 14, false},
    {ROOK_ENDGAME, 2, 191, false},
    {ROOK_ENDGAME, 3, 2812, false},
    {ROOK_ENDGAME, 4, 43238, false},
    {ROOK_ENDGAME, 5, 674624, true},
    {KIWIPETE, 1, 48, false},
    {KIWIPETE, 2, 2039, false},
    {KIWIPETE, 3, 97862, false},
    // With bishop and rook promotions the tree has 4085603 leaves, 15172 of
    // them promotions; the engine plays half of those.
    {KIWIPETE, 4, 4085603 - 15172 / 2, true},
    // 264 with all four promotions, 48 of them promotions.
    {PROMOTIONS, 1, 6, false},
    {PROMOTIONS, 2, 264 - 48 / 2, false},
};

// The deep trees take seconds unoptimised and far longer under the
// sanitizers; optimised builds run them all.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr bool RUN_DEEP_TREES = true;
#else
// The rows marked deep are then passed over silently: depth 5 of the start position and the rook
// endgame, and depth 4 of KIWIPETE.
constexpr bool RUN_DEEP_TREES = false;
#endif

TEST(Perft, CountsMatchTheKnownTrees)
{
    for (const PerftCase& c : PERFT_CASES) {
        if (c.deep && !RUN_DEEP_TREES)
            continue;
        SCOPED_TRACE(std::string(c.fen) + " depth " + std::to_string(c.depth));
        set_up_position(c.fen);
        // A wrong total only says that some move is missing or extra. The shallower rows of the
        // same position come first and narrow down the ply at which it starts.
        EXPECT_EQ(count_leaves(c.depth), c.leaves);
    }
}

// The moves that keep the board alone, as the perft tool makes them, find
// the same trees and leave the position's board as they found it.
TEST(Perft, MovesOnTheBoardAloneCountTheSameTrees)
{
    for (const PerftCase& c : PERFT_CASES) {
        if (c.deep && !RUN_DEEP_TREES)
            continue;
        SCOPED_TRACE(std::string(c.fen) + " depth " + std::to_string(c.depth));
        set_up_position(c.fen);
        // Remembered before the walk, as the reference for both the stored key and the board
        // itself.
        const uint64_t key = live_state.hash_key;
        // unmake_move() takes these moves back too, so make_board_move() has to leave behind
        // whatever it needs to restore the board.
        EXPECT_EQ(count_leaves(c.depth, make_board_move), c.leaves);
        EXPECT_EQ(live_state.hash_key, key);
        // An unchanged stored key says nothing about the pieces when the moves leave it alone.
        // Recomputing it from the position is what shows that the board came back.
        EXPECT_EQ(compute_hash_key(), key);
    }
}

// Counting every legal move finds the published trees, the rook and bishop
// promotions included, and leaves the position as it found it; the
// default count stays the engine's own, whose trees the table above holds.
TEST(Perft, EveryLegalMoveCountsThePublishedTrees)
{
    constexpr const char* ALL_PROMOTIONS = "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1";
    const PerftCase published[] = {
        {KIWIPETE, 3, 97862, false},      {KIWIPETE, 4, 4085603, true},      {PROMOTIONS, 2, 264, false},
        {PROMOTIONS, 3, 9467, false},     {ALL_PROMOTIONS, 1, 24, false},    {ALL_PROMOTIONS, 2, 496, false},
        {ALL_PROMOTIONS, 3, 9483, false}, {ALL_PROMOTIONS, 4, 182838, true}, {START_FEN, 4, 197281, false},
    };
    for (const PerftCase& c : published) {
        if (c.deep && !RUN_DEEP_TREES)
            continue;
        SCOPED_TRACE(std::string(c.fen) + " depth " + std::to_string(c.depth));
        set_up_position(c.fen);
        const uint64_t key = live_state.hash_key;
        EXPECT_EQ(perft(c.depth, PerftMoves::EVERY_LEGAL_MOVE).leaves, c.leaves);
        EXPECT_EQ(compute_hash_key(), key);
        EXPECT_EQ(perft(c.depth).leaves, count_leaves(c.depth));
    }
    // The division lists each promotion, the rook and the bishop after the
    // queen, and its counts add up to the whole.
    set_up_position(ALL_PROMOTIONS);
    static PerftDivision division;
    perft_divide(2, division, nullptr, PerftMoves::EVERY_LEGAL_MOVE);
    uint64_t sum = 0;
    int promotions[4] = {0, 0, 0, 0};
    for (int i = 0; i < division.move_count; i++) {
        sum += division.leaves[i];
        for (int k = 0; k < 4; k++)
            promotions[k] += (division.moves[i].flags & PROMO_FLAGS) == (PROMO_N << k);
    }
    EXPECT_EQ(sum, 496u);
    EXPECT_EQ(division.move_count, 24);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(promotions[k], 3) << k;
}

}  // namespace
