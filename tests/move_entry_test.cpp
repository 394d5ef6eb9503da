// The opponent's moves as typed: only generated, legal moves are played,
// and rook and bishop promotions are rewritten from the queen promotion.
#include <gtest/gtest.h>

#include "driver/session.h"
#include "driver/xboard1/xboard1.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

class MoveEntry : public testing::Test {
protected:
    // Runs once for the whole suite, before the first set_fen, so each test finds the tables
    // ready.
    static void SetUpTestSuite() { init_tables(); }
};

// The last three fields are read only when played is true; in a refused row they merely complete
// the line.
struct EntryCase {
    const char* fen;
    const char* line;
    bool played;
    int from;  // where a piece must stand afterwards, or was taken from
    int to;
    int kind_on_to;
};

TEST_F(MoveEntry, PlaysOnlyGeneratedLegalMoves)
{
    const char* start = START_FEN;
    const char* promo = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
    // Squares are numbered 16 * rank + file, both from zero, so e2 is 16 * 1 + 4 = 20 and e4 is 16
    // * 3 + 4 = 52.
    const EntryCase cases[] = {
        {start, "e2e4\n", true, 20, 52, PAWN},
        {start, "e2e4", true, 20, 52, PAWN},
        {start, "e2e4 x\n", true, 20, 52, PAWN},
        {start, "e2e4junk after the fifth character\n", true, 20, 52, PAWN},
        {start, "e2e5\n", false, 20, 68, NONE},
        {start, "E2E4\n", false, 20, 52, NONE},
        {start, "e2\n", false, 20, 52, NONE},
        {start, "\n", false, 20, 52, NONE},
        {start, "g1f3\n", true, 6, 37, KNIGHT},
        {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1e2\n", false, 4, 20, NONE},  // into check
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1\n", true, 4, G1, KING},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1\n", true, 4, C1, KING},
        {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", "e1g1\n", false, 4, G1, NONE},  // in check
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6\n", true, 68, 83, PAWN},
        {promo, "e7e8\n", true, 100, E8, QUEEN},
        {promo, "e7e8Q\n", true, 100, E8, QUEEN},
        {promo, "e7e8q\n", true, 100, E8, QUEEN},
        {promo, "e7e8n\n", true, 100, E8, KNIGHT},
        {promo, "e7e8r\n", true, 100, E8, ROOK},
        {promo, "e7e8b\n", true, 100, E8, BISHOP},
        {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8q\n", true, 97, A8, QUEEN},
        {"n3k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7a8r\n", true, 97, A8, ROOK},
    };
    for (const EntryCase& c : cases) {
        set_fen(c.fen);
        // Taken before the entry, since a played move flips side_to_move and adds a key, while a
        // refused one must leave both as they were.
        int side = side_to_move;
        int count = game_key_count;
        EXPECT_EQ(enter_move(c.line), c.played ? 1 : 0) << c.fen << " " << c.line;
        if (c.played) {
            EXPECT_EQ(board[c.from].kind, NONE) << c.line;
            EXPECT_EQ(board[c.to].kind, c.kind_on_to) << c.line;
            EXPECT_EQ(board[c.to].mask, piece_mask(c.kind_on_to, side)) << c.line;
            EXPECT_EQ(side_to_move, side ^ 1) << c.line;
            EXPECT_EQ(game_key_count, count + 1) << c.line;
            EXPECT_EQ(ply, 0) << c.line;
        } else {
            EXPECT_EQ(side_to_move, side) << c.line;
            EXPECT_EQ(game_key_count, count) << c.line;
        }
        // The key the position carries must equal one computed afresh. Rook and bishop promotions
        // depend on this, because the queen is replaced after its move has been made.
        EXPECT_EQ(live_state.hash_key, compute_hash_key()) << c.line;
        // The current position's key sits at index game_key_count itself, after a refusal as well
        // as after a move.
        EXPECT_EQ(game_keys[game_key_count], live_state.hash_key) << c.line;
    }
}

TEST_F(MoveEntry, UnderPromotionMaterial)
{
    const char* promo = "k7/4P3/8/8/8/8/8/4K3 w - - 0 1";
    struct {
        const char* line;
        int material;
    } cases[] = {{"e7e8q\n", 900}, {"e7e8r\n", 500}, {"e7e8b\n", 305}, {"e7e8n\n", 305}};
    for (const auto& c : cases) {
        set_fen(promo);
        ASSERT_EQ(enter_move(c.line), 1);
        // The pawn's 100 must go when the new piece's value comes in: a queen leaves 900, not
        // 1000. Kings count for nothing, hence Black's 0.
        EXPECT_EQ(live_state.material[WHITE], c.material) << c.line;
        EXPECT_EQ(live_state.material[BLACK], 0) << c.line;
    }
}

TEST_F(MoveEntry, OtherProtocolCommandsAreNeverPlayed)
{
    // "result" reads as b6c6, a legal rook move here.
    const char* fen = "4k3/8/1r6/8/8/8/8/4K3 b - - 0 1";
    set_fen(fen);
    // As 16 * rank + file, "re" gives 16 * 52 + 17 = 849, which is 81 (b6) in eight bits, and "su"
    // gives 16 * 68 + 18 = 1106, which is 82 (c6).
    EXPECT_EQ(enter_move("result 1-0\n"), 1);  // what would happen without the word list
    // The entry above did move the rook, so the position is set up again.
    set_fen(fen);
    EXPECT_EQ(handle_line("result 1-0 {White mates}\n"), LineOutcome::READ_NEXT);
    EXPECT_EQ(board[81].kind, ROOK);
    EXPECT_EQ(side_to_move, BLACK);
    // A word is only ignored as a whole word: other lines are still tried.
    EXPECT_EQ(handle_line("b6c6\n"), LineOutcome::ENGINE_MAY_MOVE);
}

TEST_F(MoveEntry, AWholeGameInForceMode)
{
    set_fen(START_FEN);
    const char* game[] = {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "e1g1", "f6e4", "d2d4", "e5d4"};
    for (const char* move : game)
        ASSERT_EQ(handle_line(move), LineOutcome::ENGINE_MAY_MOVE) << move;
    EXPECT_EQ(live_state.king_square[WHITE], G1);
    EXPECT_EQ(board[F1].kind, ROOK);
    EXPECT_EQ(game_key_count, 10);
    // The full set is 8 * 100 + 4 * 305 + 2 * 500 + 900 = 3920; f6e4 and e5d4 each take a white
    // pawn.
    EXPECT_EQ(live_state.material[WHITE], 3920 - 200);
    EXPECT_EQ(side_to_move, WHITE);
}

}  // namespace
