// Games far longer than any real one, typed into the real binary in force
// mode: thousands of plies with no pawn move or capture limit, the game's key
// list run over many times, and the engine asked to move at random points.
// Under the sanitizer build a store outside any table ends the engine.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "engine_output.h"
#include "engine_process.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

std::string move_text(const Move& move, char promotion)
{
    std::string text = {char('a' + file_of(move.from)), char('1' + rank_of(move.from)),
                        char('a' + file_of(move.to)), char('1' + rank_of(move.to))};
    if (move.flags & PROMO_FLAGS)
        text += promotion;
    return text;
}

// A random legal move that leaves the other side a move, so the game goes
// on; rook and bishop promotions come from the queen promotion's squares.
bool random_move(std::mt19937& random, std::string& text)
{
    Move legal[MOVE_LIST_SIZE];
    int count = list_legal_moves(legal);
    if (count == 0)
        return false;
    int first = int(random() % unsigned(count));
    for (int i = 0; i < count; i++) {
        const Move& move = legal[(first + i) % count];
        make_move(move, side_in_check(side_to_move));
        bool game_goes_on = legal_move_count() > 0;
        unmake_move(move);
        if (game_goes_on || i == count - 1) {
            text = move_text(move, (move.flags & PROMO_Q) ? "qrb"[random() % 3] : 'n');
            return true;
        }
    }
    return false;
}

// The engine is only asked to move where it cannot end the game, so that
// every game reaches its length.
bool some_move_ends_the_game()
{
    Move legal[MOVE_LIST_SIZE];
    int count = list_legal_moves(legal);
    for (int i = 0; i < count; i++) {
        make_move(legal[i], side_in_check(side_to_move));
        bool ends = legal_move_count() == 0;
        unmake_move(legal[i]);
        if (ends)
            return true;
    }
    return false;
}

struct LongGame {
    unsigned seed;
    int plies;
};

class LongGames : public testing::Test {
protected:
    static void SetUpTestSuite() { init_tables(); }
};

TEST_F(LongGames, RandomGamesInForceModeWithGoAtRandomPoints)
{
    const LongGame games[] = {{1, 3100}, {2, 3400}, {3, 3700}, {4, 1200}};
    for (const LongGame& game : games) {
        SCOPED_TRACE("seed " + std::to_string(game.seed));
        std::mt19937 random(game.seed);
        EngineChild engine;
        ASSERT_TRUE(start_engine(engine));
        send_line(engine, "force");
        set_fen(START_FEN);
        int goes = 0;
        for (int ply = 0; ply < game.plies; ply++) {
            std::string text;
            if (random() % 60 == 0 && !some_move_ends_the_game()) {
                // A clock of -2 to 20 centiseconds: from no time at all to a
                // few milliseconds a move.
                send_line(engine, "time " + std::to_string(int(random() % 23) - 2));
                send_line(engine, "go");
                std::string result;
                ASSERT_TRUE(next_move(engine, text, result)) << "no answer at ply " << ply;
                ASSERT_EQ(result, "") << "at ply " << ply;
                send_line(engine, "force");
                goes++;
            } else {
                ASSERT_TRUE(random_move(random, text)) << "no move at ply " << ply;
                send_line(engine, text);
            }
            ASSERT_EQ(enter_move(text.c_str()), 1) << text << " at ply " << ply;
        }
        EXPECT_GT(goes, 5);
        // The engine has kept every move: one more from it is legal here.
        send_line(engine, "time 10");
        send_line(engine, "go");
        std::string text, result;
        ASSERT_TRUE(next_move(engine, text, result));
        EXPECT_EQ(enter_move(text.c_str()), 1) << text;
        send_line(engine, "quit");
        EXPECT_EQ(stop_engine(engine), 0);
    }
}

}  // namespace
