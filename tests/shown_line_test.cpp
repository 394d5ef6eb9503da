// The variation shown to a GUI: the table's line played out on the board,
// cut at a move that does not stand there and after a draw by rule.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/shown_line.h"
#include "position_check.h"

namespace {

// A move as the table holds one: squares and a promotion only.
Move table_move(const std::string& text)
{
    const int from = (text[0] - 'a') + (text[1] - '1') * 16;
    const int to = (text[2] - 'a') + (text[3] - '1') * 16;
    const uint16_t promotion = text.size() > 4 ? (text[4] == 'q' ? PROMO_Q : PROMO_N) : 0;
    return Move{uint8_t(from), uint8_t(to), 0, promotion};
}

std::vector<Move> moves_of(const std::string& text)
{
    std::vector<Move> moves;
    std::istringstream words(text);
    std::string word;
    while (words >> word)
        moves.push_back(table_move(word));
    return moves;
}

std::string joined(const Move* moves, int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += (i ? " " : "") + move_text(moves[i]);
    return text;
}

TEST(ShownLine, CutAtAMoveThatDoesNotStandAndAfterADrawByRule)
{
    const char* start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    const struct {
        const char* name;
        const char* fen;
        const char* played_before;  // the game's moves before the root
        const char* line;
        const char* shown;
    } cases[] = {
        {"a legal line stands whole", start, "", "e2e4 e7e5 g1f3", "e2e4 e7e5 g1f3"},
        {"an empty slot of the table", start, "", "e2e4 e7e5 a1a1 a1a1", "e2e4 e7e5"},
        {"a move of an older line", start, "", "e2e4 e7e5 e2e4 b8c6", "e2e4 e7e5"},
        {"a pawn that is not there", "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", "", "e2e3 e5f5 e1e2 f5f6 e3e4 e4e5",
         "e2e3 e5f5 e1e2 f5f6 e3e4"},
        {"twice is no draw", start, "", "g1f3 g8f6 f3g1 f6g8 e2e4", "g1f3 g8f6 f3g1 f6g8 e2e4"},
        {"the third time inside the line", start, "", "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 e2e4",
         "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8"},
        {"the game's own positions count", start, "g1f3 g8f6 f3g1 f6g8", "g1f3 g8f6 f3g1 f6g8 e2e4",
         "g1f3 g8f6 f3g1 f6g8"},
        {"a pawn move forgets the positions before it", start, "g1f3 g8f6 f3g1 f6g8",
         "e2e3 g8f6 g1f3 f6g8 f3g1 e7e6", "e2e3 g8f6 g1f3 f6g8 f3g1 e7e6"},
    };
    for (const auto& c : cases) {
        set_up_position(c.fen);
        for (const Move& move : moves_of(c.played_before)) {
            Move played;
            ASSERT_TRUE(play_listed_move(move.from, move.to, move.flags, &played)) << c.name;
        }
        ply = 0;
        const PositionRecord before = record_position();
        const std::vector<Move> line = moves_of(c.line);
        Move shown[MAX_PLY];
        const int count = shown_line(line.data(), int(line.size()), shown);
        EXPECT_EQ(joined(shown, count), c.shown) << c.name;
        EXPECT_TRUE(same_position(record_position(), before)) << c.name;
    }
    set_up_position(start);
}

bool seen_before(const std::vector<uint64_t>& keys)
{
    for (uint64_t key : keys)
        if (key == live_state.hash_key)
            return true;
    return false;
}

const char* WANDERING_KNIGHTS = "1n2k3/8/8/8/8/8/8/4K1N1 w - - 0 1";

// Plies of pieces wandering with no capture, no pawn move and no position
// met twice, played as a game's moves: the fifty-move count grows and
// nothing repeats.
std::vector<Move> wander(int plies)
{
    std::vector<Move> walk;
    std::vector<uint64_t> keys{live_state.hash_key};
    while (int(walk.size()) < plies) {
        Move list[MOVE_LIST_SIZE];
        const int count = gen_moves(list);
        const bool in_check = side_in_check(side_to_move);
        bool moved = false;
        for (int i = 0; i < count && !moved; i++) {
            if ((list[i].flags & CAPTURE) || board[list[i].from].kind == PAWN ||
                !make_move(list[i], in_check))
                continue;
            if (seen_before(keys)) {
                unmake_move(list[i]);
                continue;
            }
            keys.push_back(live_state.hash_key);
            walk.push_back(list[i]);
            ply = 0;
            moved = true;
        }
        if (!moved)
            break;
    }
    return walk;
}

// The line runs on from plies already played in the game: the move that
// makes the hundredth reversible ply is the last shown.
TEST(ShownLine, CutAfterTheHundredthReversiblePly)
{
    constexpr int LINE_PLIES = 6;
    const struct {
        int played_before;
        int shown;
    } cases[] = {{90, LINE_PLIES}, {94, LINE_PLIES}, {95, 5}, {98, 2}, {99, 1}};
    for (const auto& c : cases) {
        set_up_position(WANDERING_KNIGHTS);
        const std::vector<Move> walk = wander(c.played_before + LINE_PLIES);
        ASSERT_EQ(int(walk.size()), c.played_before + LINE_PLIES);
        set_up_position(WANDERING_KNIGHTS);
        // Played as the game plays them: each is the root's move.
        for (int i = 0; i < c.played_before; i++) {
            ASSERT_TRUE(make_move(walk[i], side_in_check(side_to_move)));
            ply = 0;
        }
        ASSERT_EQ(int(live_state.reversible_plies), c.played_before);
        Move shown[MAX_PLY];
        EXPECT_EQ(shown_line(&walk[c.played_before], LINE_PLIES, shown), c.shown) << c.played_before;
    }
    set_up_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
}

}  // namespace
