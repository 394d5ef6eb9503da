// The FEN reader, the keys and the piece lists it sets up, and its
// complaints about texts it cannot read whole.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/output.h"
#include "position/position.h"

namespace {

// The tables must exist before set_fen runs, because the hash key it leaves in live_state is built
// from them. Passing print_fen_complaint as the sink sends each complaint to standard output,
// where set_up_capturing_output can collect it.
void set_up(const char* fen)
{
    static bool tables_ready = false;
    if (!tables_ready) {
        init_tables();
        tables_ready = true;
    }
    set_fen(fen, print_fen_complaint);
}

std::string set_up_capturing_output(const char* fen)
{
    // Capture starts just before the set-up and ends with the fetch, so the returned text is what
    // this one FEN printed. GoogleTest allows one stdout capture at a time, so don't call this
    // while another is open.
    testing::internal::CaptureStdout();
    set_up(fen);
    return testing::internal::GetCapturedStdout();
}

// Compares the whole cell, so a square with the right kind but a leftover mask or slot still
// fails.
bool cell_is_empty_cell(const BoardCell& cell) { return std::memcmp(&cell, &EMPTY_CELL, sizeof cell) == 0; }

TEST(Position, StartPositionFacts)
{
    EXPECT_EQ(set_up_capturing_output(START_FEN), "");
    EXPECT_EQ(side_to_move, WHITE);
    // The rights are four bits: K is 1, Q is 2, k is 4 and q is 8, so 15 means all of them.
    EXPECT_EQ(live_state.castle_rights, 15);
    EXPECT_EQ(live_state.ep_square, NO_SQUARE);
    EXPECT_EQ(live_state.material[WHITE], 3920);
    EXPECT_EQ(live_state.material[BLACK], 3920);
    EXPECT_EQ(live_state.piece_count[WHITE], 16);
    EXPECT_EQ(live_state.piece_count[BLACK], 16);
    EXPECT_EQ(live_state.king_square[WHITE], E1);
    EXPECT_EQ(live_state.king_square[BLACK], E8);
    EXPECT_EQ(board[E1].slot, 4);
    // Black's slots also run from a1 upward: a7 to h7 take 0 to 7 and a8 to h8 take 8 to 15, so e8
    // gets 8 + 4 = 12.
    EXPECT_EQ(board[E8].slot, 12);
    EXPECT_EQ(piece_list[WHITE][4], E1);
    EXPECT_EQ(piece_list[BLACK][12], E8);
    EXPECT_EQ(live_state.reversible_plies, 0);
    EXPECT_EQ(ply, 0);
    EXPECT_EQ(game_key_count, 0);
    EXPECT_EQ(engine_side, 3);
    EXPECT_EQ(live_state.hash_key, compute_hash_key());
    // game_key_count is the index of the current position's key, not the number of stored keys: at
    // 0 there is already one key, in entry 0.
    EXPECT_EQ(game_keys[0], live_state.hash_key);
}

// Pawns a2..h2 read 5 10 10 -20 -20 10 10 5, the knights on b1 and g1 -40
// each, the rooks in the corners 0; Black's are the mirror image.
TEST(Position, EvaluationTermsOfTheStartPosition)
{
    set_up(START_FEN);
    EXPECT_EQ(live_state.square_score[WHITE], 10 - 80);
    EXPECT_EQ(live_state.square_score[BLACK], 10 - 80);
    // Each file has one byte and each rank one bit in it: rank 2 is bit 1 (0x02), rank 7 is bit 6
    // (0x40).
    EXPECT_EQ(live_state.pawn_files[WHITE], 0x0202020202020202u);  // rank 2 of every file
    EXPECT_EQ(live_state.pawn_files[BLACK], 0x4040404040404040u);  // rank 7
    // One set holds the bishops and queens of both sides: c1, d1, f1 and c8, d8, f8. Board numbers
    // run up to 119, so square_bit has to map them onto 64 bits.
    const uint64_t bishops_and_queens =
        square_bit(2) | square_bit(3) | square_bit(5) | square_bit(114) | square_bit(115) | square_bit(117);
    EXPECT_EQ(live_state.diagonal_sliders, bishops_and_queens);
    // Setting up bare kings right after a full board shows that the accumulated terms start again
    // from zero instead of adding to the previous position.
    set_up("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(live_state.square_score[WHITE], 0);
    EXPECT_EQ(live_state.pawn_files[WHITE] | live_state.pawn_files[BLACK] | live_state.diagonal_sliders, 0u);
}

// A FEN lists rank 8 first, but slots are handed out from a1 upward. White's pieces therefore come
// before its pawns, and Black's pawns before its pieces.
TEST(Position, PieceListsFollowSquareOrder)
{
    set_up(START_FEN);
    for (int slot = 0; slot < 8; slot++) {
        EXPECT_EQ(piece_list[WHITE][slot], A1 + slot);
        EXPECT_EQ(piece_list[WHITE][8 + slot], 16 + slot);
        EXPECT_EQ(piece_list[BLACK][slot], 96 + slot);
        EXPECT_EQ(piece_list[BLACK][8 + slot], A8 + slot);
    }
}

TEST(Position, CellsAndMasks)
{
    set_up(START_FEN);
    // The high bits give the colour, 0x40 for White and 0x80 for Black; the rest give the kind:
    // pawn 0x01, king 0x04, bishop 0x08, rook 0x10, queen 0x20. The queen has a bit of its own,
    // not the bishop's and rook's together.
    EXPECT_EQ(board[E1].mask, 0x44);
    EXPECT_EQ(board[D1].mask, 0x60);
    EXPECT_EQ(board[A8].mask, 0x90);
    EXPECT_EQ(board[16].mask, 0x41);
    EXPECT_EQ(board[C8].mask, 0x88);
    // Ranks 3 to 6, including the off-board numbers between them such as 40 to 47, which must read
    // as empty too.
    for (int sq = 32; sq < 96; sq++)
        EXPECT_TRUE(cell_is_empty_cell(board[sq])) << sq;
    EXPECT_EQ(EMPTY_CELL.kind, NONE);
    EXPECT_EQ(EMPTY_CELL.color, EMPTY);
    EXPECT_EQ(EMPTY_CELL.mask, 0);
    // 88 lies outside the slots 0 to 15 that a piece can hold.
    EXPECT_EQ(EMPTY_CELL.slot, 88);
}

TEST(Position, RayDirections)
{
    // ray_dir holds the step that leads from one square to the other along a line: h1 to a8 is 7
    // to 112, seven steps of 15. It is 0 when no line joins them, as for the knight's jump from a1
    // to b3 (33), and for a square with itself.
    set_up(START_FEN);
    struct Case {
        int from, to, step;
    } cases[] = {
        {E1, E8, 16}, {E8, E1, -16}, {A1, H8, 17}, {H1, A8, 15},  {A1, 33, 0},
        {A1, A1, 0},  {H8, A1, -17}, {D1, A1, -1}, {A8, H1, -15}, {B1, 32, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ray_dir[c.from][c.to], c.step) << c.from << "->" << c.to;
}

TEST(Position, KeysAreTheSameInEveryBuild)
{
    // The keys every build has used; draws of the C library's generator in
    // between change nothing.
    std::srand(99);
    (void)std::rand();
    // Called directly, past the once-only guard in set_up, so the tables are really drawn again
    // after the disturbance. The keys come out the same, so tests that run later are not affected.
    init_tables();
    struct Case {
        const char* key;
        uint64_t drawn, expected;
    } cases[] = {
        {"side", zobrist_side, 0x2c4faa12484d4567},
        {"ep a1", zobrist_ep[0], 0x72048d03284fdc51},
        {"ep none", zobrist_ep[NO_SQUARE], 0xfc2b4c20db75ba31},
        {"castle none", zobrist_castle[0], 0x05f6107c13e5e135},
        {"white pawn e2", zobrist_piece[WHITE][PAWN][E1 + 16], 0xcbaaed3c3d8bf34d},
        {"last", zobrist_piece[BLACK][QUEEN][119], 0x9674e9ef0ec9d884},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.drawn, c.expected) << c.key;
}

TEST(Position, KeyDrawsBeginAsTheUnseededGeneratorDid)
{
    // The first draws of GNU libc's rand() in a program that never seeds it.
    KeyDraws draws(KEY_SEED);
    for (uint32_t expected : {1804289383u, 846930886u, 1681692777u, 1714636915u, 1957747793u, 424238335u})
        EXPECT_EQ(draws.next(), expected);
}

#ifdef __GLIBC__
TEST(Position, KeyDrawsFollowGlibcRandForAnySeed)
{
    // A seed of 0 counts as 1; seeds from 2^31 up are negative words.
    for (uint32_t seed : {0u, 1u, 7u, 12345u, 2147483647u, 2147483648u, 4294967295u}) {
        // Both generators restart for each seed, so a mismatch names the seed and the draw at
        // which they part.
        KeyDraws draws(seed);
        std::srand(seed);
        for (int i = 0; i < 2000; i++)
            ASSERT_EQ(int(draws.next()), std::rand()) << "seed " << seed << ", draw " << i;
    }
}
#endif

TEST(Position, Random64CombinesFourDraws)
{
    KeyDraws draws(7), same(7);
    // Each declarator is evaluated in turn, which fixes the order of the draws. Four calls inside
    // one expression could run in any order and give another value.
    uint64_t r1 = same.next(), r2 = same.next(), r3 = same.next(), r4 = same.next();
    // The shifted draws overlap, and the last keeps just its low 16 bits after the shift by 48.
    EXPECT_EQ(random64(draws), r1 ^ (r2 << 16) ^ (r3 << 32) ^ (r4 << 48));
    // Equal next draws show that random64 consumed exactly four.
    EXPECT_EQ(draws.next(), same.next());
}

TEST(Position, KeyHoldsSideEpAndCastlingTerms)
{
    set_up("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    uint64_t white_key = live_state.hash_key;
    // Having no en passant square and no castling rights each contribute a key of their own, so
    // leaving these terms out would give a different hash. The side key enters when Black is to
    // move.
    EXPECT_EQ(white_key, zobrist_piece[WHITE][KING][E1] ^ zobrist_piece[BLACK][KING][E8] ^
                             zobrist_ep[NO_SQUARE] ^ zobrist_castle[0]);
    set_up("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    EXPECT_EQ(live_state.hash_key, white_key ^ zobrist_side);
    set_up("4k3/8/8/8/4P3/8/8/4K3 b - e3 0 1");
    // e3 is 2 * 16 + 4 = 36. The square is kept although Black has no pawn that could capture
    // there.
    EXPECT_EQ(live_state.ep_square, 36);
    EXPECT_EQ(live_state.hash_key, compute_hash_key());
}

TEST(Position, PlacementWithoutSlashesReadsTheSame)
{
    set_up(START_FEN);
    uint64_t key = live_state.hash_key;
    EXPECT_EQ(set_up_capturing_output("rnbqkbnrpppppppp8888PPPPPPPPRNBQKBNR w KQkq - 1 0"), "");
    EXPECT_EQ(live_state.hash_key, key);
}

TEST(Position, DigitsNineAndZero)
{
    // '9' skips nine squares: the knight lands on c7; '0' skips none.
    EXPECT_EQ(set_up_capturing_output("k9n0/99999/7K w - - 0 1"), "");
    EXPECT_EQ(board[98].kind, KNIGHT);
    EXPECT_EQ(board[98].color, BLACK);
    EXPECT_EQ(board[H1].kind, KING);
    EXPECT_EQ(board[A8].kind, KING);
}

struct MessageCase {
    const char* fen;
    const char* output;
};

TEST(Position, MessagesOfTheReader)
{
    // The texts are compared exactly, and the side complaint ends without a newline. An unknown
    // piece letter still uses up its square: with X as the 64th, no count complaint joins the
    // piece complaint.
    const MessageCase cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1", "Errore n. case in set_fen()\n"},
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1", "Errore tipo pezzo in set_fen()\n"},
        {"4k3/8/8/8/8/8/8/4K3 x - - 0 1", "set_fen() errore colore"},
        {"4k3/8/8/8/8/8/8/4K3 w KZ - 0 1", "set_fen() errore arrocco\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", "set_fen() errore casella ep\n"},
        {"4k3/8/8/8/8/8/8/4K3 w - e3 0 1", ""},
    };
    for (const MessageCase& c : cases)
        EXPECT_EQ(set_up_capturing_output(c.fen), c.output) << c.fen;
}

TEST(Position, SixtyThreeSquaresReportsOnceAndReadsOn)
{
    std::string out = set_up_capturing_output("4k3/8/8/8/8/8/8/4K2 b Kq e6 0 1");
    EXPECT_EQ(out, "Errore n. case in set_fen()\n");
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(live_state.castle_rights, 1 | 8);
    // e6 is 5 * 16 + 4 = 84.
    EXPECT_EQ(live_state.ep_square, 84);
}

TEST(Position, CastlingDashGivesNoRightsAndItsKey)
{
    set_up("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
    // Kings and rooks on their home squares grant nothing; the rights come from the castling field
    // alone.
    EXPECT_EQ(live_state.castle_rights, 0);
    EXPECT_EQ(live_state.hash_key, compute_hash_key());
}

TEST(Position, SideErrorLeavesSideAsItWas)
{
    // Black is set first so that the unreadable side field has a value other than White to leave
    // in place.
    set_up("4k3/8/8/8/8/8/8/4K3 b - - 0 1");
    set_up_capturing_output("4k3/8/8/8/8/8/8/4K3 ? - - 0 1");
    EXPECT_EQ(side_to_move, BLACK);
    EXPECT_EQ(live_state.hash_key, compute_hash_key());
}

// Texts the driver never produces must still not write outside a table.
TEST(Position, PlacementPastTheLastSquarePlacesNothing)
{
    // The placement is already full at the white king, so everything after it lies past the last
    // square.
    std::string out = set_up_capturing_output("4k3/8/8/8/8/8/8/4K3QQQQ9999qqqq w - - 0 1");
    EXPECT_EQ(out, "Errore n. case in set_fen()\n");
    EXPECT_EQ(live_state.piece_count[WHITE], 1);
    EXPECT_EQ(live_state.piece_count[BLACK], 1);
    EXPECT_EQ(live_state.material[WHITE], 0);
}

TEST(Position, SeventeenthPieceIsNotPlaced)
{
    // White has 17 queens and a king. In square order the king, the queen on a6, the eight on rank
    // 7 and a8 to f8 fill the 16 slots, so g8 and h8 stay without a piece.
    set_up("QQQQQQQQ/QQQQQQQQ/Q7/8/8/8/8/k6K w - - 0 1");
    EXPECT_EQ(live_state.piece_count[WHITE], 16);
    EXPECT_EQ(live_state.material[WHITE], 15 * 900);  // the king on h1 comes first
    EXPECT_EQ(live_state.hash_key, compute_hash_key());
    // Counting the cells shows that the board holds no white piece that the piece count leaves
    // out.
    int white_cells = 0;
    for (int sq = 0; sq < 120; sq++)
        white_cells += on_board(sq) && board[sq].color == WHITE;
    EXPECT_EQ(white_cells, 16);
}

TEST(Position, OffBoardEpSquareIsReportedAndDropped)
{
    // i3 works out to 2 * 16 + 8 = 40, a number inside the 120 cells but off the board, so a plain
    // range check would not catch it.
    std::string out = set_up_capturing_output("4k3/8/8/8/8/8/8/4K3 w - i3 0 1");
    EXPECT_EQ(out, "set_fen() errore casella ep\n");
    EXPECT_EQ(live_state.ep_square, NO_SQUARE);
    EXPECT_EQ(live_state.hash_key, compute_hash_key());
}

TEST(Position, TextEndingEarlyLeavesFieldsReset)
{
    // Fills the side, the rights and the en passant square first, so that anything a shortened
    // text fails to reset would show.
    set_up("4k3/8/8/8/8/8/8/4K3 b KQ e3 0 1");
    const char* texts[] = {"4k3/8/8/8/8/8/8/4K3", "4k3/8/8/8/8/8/8/4K3 ", "4k3/8/8/8/8/8/8/4K3 w",
                           "4k3/8/8/8/8/8/8/4K3 w KQ", "4k3/8/8/8/8/8/8/4K3 w KQ "};
    for (const char* text : texts) {
        set_up_capturing_output(text);
        EXPECT_EQ(live_state.ep_square, NO_SQUARE) << text;
        EXPECT_EQ(live_state.hash_key, compute_hash_key()) << text;
        EXPECT_EQ(live_state.piece_count[WHITE], 1) << text;
    }
    // Belongs to the last text, whose KQ gives 1 + 2.
    EXPECT_EQ(live_state.castle_rights, 3);
}

TEST(Position, GameKeysStayInsideTheirList)
{
    set_up(START_FEN);
    for (int i = 0; i < 5000; i++) {
        // The count moves before the store because it indexes the newest key.
        game_key_count++;
        game_keys[game_key_count] = uint64_t(i);
        compact_game_keys();
        // After each compaction a search MAX_PLY deep must still fit its keys behind the current
        // one.
        ASSERT_LE(game_key_count + MAX_PLY, GAME_KEYS_SIZE - 1);
    }
    // The newest keys survive, in order, ending at the current position.
    EXPECT_EQ(game_keys[game_key_count], 4999u);
    // With the current key, this makes the 256 newest that must survive compaction.
    for (int back = 1; back < 256; back++)
        EXPECT_EQ(game_keys[game_key_count - back], uint64_t(4999 - back));
}

// Without a sink the reader says nothing, yet still tells each complaint
// apart and counts them all, in the order it met them.
std::vector<FenComplaint> heard_complaints;
// A sink receives nothing but the complaint, so it records into a list outside the function.
void hear_complaint(FenComplaint complaint) { heard_complaints.push_back(complaint); }

TEST(Position, ComplaintsReachTheSinkOrNobody)
{
    set_up(START_FEN);
    // One fault in each field. 3X3 covers seven squares, so it brings both a piece complaint and a
    // count complaint; the count comes second, as it is known when the placement ends.
    const char* fen = "4k3/8/8/8/8/8/8/3X3 x KZ z9 0 1";
    testing::internal::CaptureStdout();
    EXPECT_EQ(set_fen(fen), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    heard_complaints.clear();
    EXPECT_EQ(set_fen(fen, hear_complaint), 5);
    const std::vector<FenComplaint> expected = {FEN_BAD_PIECE, FEN_BAD_SQUARE_COUNT, FEN_BAD_SIDE,
                                                FEN_BAD_CASTLING, FEN_BAD_EP_SQUARE};
    EXPECT_EQ(heard_complaints, expected);
    EXPECT_EQ(set_fen(START_FEN, hear_complaint), 0);
    // The list is not cleared before the start position is read, so a size still at 5 means that
    // the sink was not called again.
    EXPECT_EQ(heard_complaints.size(), 5u);
}

}  // namespace
