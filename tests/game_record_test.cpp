// Taking moves back: the position after an undo is the one reached by
// never playing the moves, byte for byte, piece-list order and the game's
// keys included.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/game_record.h"
#include "position/position.h"

namespace {

struct TakeBack {
    const char* name;
    const char* fen;
    std::vector<std::string> kept;   // played, and still there after the take-back
    std::vector<std::string> taken;  // played, then taken back
};

void set_up(GameRecord& game, const char* fen, const std::vector<std::string>& moves)
{
    set_fen(fen);
    start_game_record(game);
    for (const std::string& move : moves)
        ASSERT_TRUE(play_and_record(game, move)) << move;
}

// The whole position a search would see and a later undo would rebuild.
void expect_same_position(const SavedPosition& a, const SavedPosition& b, const char* name)
{
    EXPECT_EQ(std::memcmp(a.board, b.board, sizeof a.board), 0) << name;
    EXPECT_EQ(std::memcmp(a.piece_list, b.piece_list, sizeof a.piece_list), 0) << name;
    EXPECT_EQ(a.side_to_move, b.side_to_move) << name;
    EXPECT_EQ(std::memcmp(&a.live_state, &b.live_state, sizeof a.live_state), 0) << name;
    ASSERT_EQ(a.game_key_count, b.game_key_count) << name;
    for (int i = 0; i <= a.game_key_count; i++)
        EXPECT_EQ(a.game_keys[i], b.game_keys[i]) << name << " key " << i;
}

TEST(GameRecord, UndoIsAsIfTheMovesWereNeverPlayed)
{
    init_tables();
    const TakeBack cases[] = {
        {"a quiet move", START_FEN, {"e2e4", "e7e5"}, {"g1f3"}},
        // Taking a capture back by unmaking it would leave the taken piece
        // last in its list.
        {"captures", START_FEN, {"e2e4", "d7d5"}, {"e4d5", "d8d5", "b1c3", "d5a5"}},
        {"a capture kept, then one taken", START_FEN, {"e2e4", "d7d5", "e4d5", "d8d5"}, {"b1c3", "d5e5"}},
        {"castling", "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", {"e1g1"}, {"e8c8"}},
        {"en passant", "4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1", {}, {"d7d5", "e5d6"}},
        {"under-promotions", "8/1P6/4k3/8/8/8/6p1/4K3 w - - 0 1", {"b7b8r"}, {"g2g1b", "b8b1", "e6d5"}},
        {"everything", START_FEN, {}, {"e2e4", "d7d5", "e4d5", "g8f6"}},
    };
    GameRecord game;
    for (const TakeBack& c : cases) {
        set_up(game, c.fen, c.kept);
        SavedPosition direct;
        save_position(direct);

        std::vector<std::string> all = c.kept;
        all.insert(all.end(), c.taken.begin(), c.taken.end());
        set_up(game, c.fen, all);
        ASSERT_TRUE(take_back(game, int(c.taken.size()))) << c.name;
        SavedPosition undone;
        save_position(undone);
        expect_same_position(direct, undone, c.name);
        EXPECT_EQ(recorded_moves(game), int(c.kept.size())) << c.name;
    }
}

TEST(GameRecord, NoMoreThanThereAreAndTheEngineSideStays)
{
    init_tables();
    GameRecord game;
    set_up(game, START_FEN, {"e2e4"});
    engine_side = BLACK;
    SavedPosition before;
    save_position(before);
    EXPECT_FALSE(take_back(game, 2));
    SavedPosition after;
    save_position(after);
    expect_same_position(before, after, "refused");
    EXPECT_TRUE(take_back(game, 1));
    EXPECT_EQ(engine_side, BLACK);
    EXPECT_EQ(live_state.hash_key, compute_hash_key());
    EXPECT_FALSE(play_and_record(game, "e2e5"));
    EXPECT_EQ(recorded_moves(game), 0);
}

// A repetition the search would see is still there after an undo, and one
// that was only reached by the taken-back moves is gone.
TEST(GameRecord, TheKeysOfALongGameSurviveUndo)
{
    init_tables();
    std::vector<std::string> shuffle;
    for (int i = 0; i < 300; i++) {
        shuffle.push_back("g1f3");
        shuffle.push_back("g8f6");
        shuffle.push_back("f3g1");
        shuffle.push_back("f6g8");
    }
    std::vector<std::string> kept(shuffle.begin(), shuffle.end() - 3);
    GameRecord game;
    set_up(game, START_FEN, kept);
    SavedPosition direct;
    save_position(direct);
    set_up(game, START_FEN, shuffle);
    ASSERT_TRUE(take_back(game, 3));
    SavedPosition undone;
    save_position(undone);
    expect_same_position(direct, undone, "long game");
}

}  // namespace
