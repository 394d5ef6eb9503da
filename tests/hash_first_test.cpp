// Trying the hash move before the list is made must leave the node as if the
// list had been made first: the piece's moves in the list's order, the list
// in the piece order of then, and the history of then for the scores.
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search_support.h"

namespace {

bool identical_move(const Move& a, const Move& b)
{
    return a.from == b.from && a.to == b.to && a.flags == b.flags;
}

// Every square's own moves against the whole list read square by square.
long compare_moves_from(int depth, const std::string& line)
{
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    long compared = 0;
    for (int sq = 0; sq < 120; sq++) {
        if (!on_board(sq))
            continue;
        Move own[MOVE_LIST_SIZE];
        const int own_count = gen_moves_from(own, sq);
        int k = 0;
        for (int i = 0; i < count; i++) {
            if (list[i].from != sq)
                continue;
            EXPECT_LT(k, own_count) << line << " square " << sq;
            if (k < own_count) {
                EXPECT_TRUE(identical_move(own[k], list[i])) << line << " " << move_text(list[i]);
            }
            k++;
        }
        EXPECT_EQ(k, own_count) << line << " square " << sq;
        compared += own_count;
    }
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; depth > 1 && i < count; i++) {
        if (!make_move(list[i], in_check))
            continue;
        compared += compare_moves_from(depth - 1, line + " " + move_text(list[i]));
        unmake_move(list[i]);
    }
    return compared;
}

TEST(HashFirst, APiecesMovesComeInTheOrderOfTheWholeList)
{
    const char* fens[] = {
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        // En passant by either of two pawns, and promotions.
        "4k3/8/8/3PpP2/8/8/8/4K3 w - e6 0 1",
        "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1",
    };
    long compared = 0;
    for (const char* fen : fens) {
        set_up_position(fen);
        compared += compare_moves_from(2, fen);
    }
    EXPECT_GT(compared, 2000);
}

TEST(HashFirst, TheListInAnEarlierPieceOrderIsTheListOfThen)
{
    set_up_position("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1");
    uint8_t entry_order[PIECE_LIST_SIZE];
    std::memcpy(entry_order, piece_list[WHITE], sizeof entry_order);
    Move then[MOVE_LIST_SIZE];
    const int then_count = gen_moves(then);

    // Black takes a white piece and the capture is taken back: the taken
    // piece goes last in White's list.
    const Move wait = find_move("a2a3");
    ASSERT_TRUE(make_move(wait, 0));
    const Move take = find_move("b4c3");
    ASSERT_TRUE(make_move(take, 0));
    unmake_move(take);
    unmake_move(wait);
    ASSERT_NE(std::memcmp(entry_order, piece_list[WHITE], sizeof entry_order), 0);
    uint8_t now_order[PIECE_LIST_SIZE];
    std::memcpy(now_order, piece_list[WHITE], sizeof now_order);

    Move again[MOVE_LIST_SIZE];
    ASSERT_EQ(gen_moves_in_order(again, entry_order), then_count);
    for (int i = 0; i < then_count; i++)
        EXPECT_TRUE(identical_move(again[i], then[i])) << i;
    EXPECT_EQ(std::memcmp(now_order, piece_list[WHITE], sizeof now_order), 0)
        << "the order of now comes back";
}

using History = std::array<std::remove_all_extents_t<decltype(history)>, 120 * 120>;

History history_now()
{
    History h;
    std::memcpy(h.data(), history, sizeof history);
    return h;
}

// Random cutoffs under nested watches against copies of the whole history
// taken when each watch began.
TEST(HashFirst, AWatchGivesBackTheHistoryOfItsStartAtAnyDepth)
{
    std::memset(history, 0, sizeof history);
    reset_history_watch();
    std::srand(7);
    std::vector<History> starts;
    long checks = 0;
    for (int step = 0; step < 200000; step++) {
        const int r = std::rand() % 100;
        if (r < 8 && starts.size() < size_t(MAX_PLY)) {
            starts.push_back(history_now());
            begin_history_watch();
        } else if (r < 15 && !starts.empty()) {
            if (std::rand() % 2) {
                const History now = history_now();
                swap_watched_history();
                ASSERT_TRUE(history_now() == starts.back()) << "step " << step;
                swap_watched_history();
                ASSERT_TRUE(history_now() == now) << "step " << step;
                checks++;
            }
            end_history_watch();
            starts.pop_back();
        } else {
            // A few squares, so that pairs recur inside and across watches.
            const int from = (std::rand() % 4) * 17;
            const int to = (std::rand() % 4) * 16 + 3;
            ply = std::rand() % 10;
            record_cutoff(Move{uint8_t(from), uint8_t(to), 0, 0}, std::rand() % 12);
        }
    }
    while (!starts.empty()) {
        swap_watched_history();
        ASSERT_TRUE(history_now() == starts.back());
        swap_watched_history();
        end_history_watch();
        starts.pop_back();
        checks++;
    }
    ply = 0;
    EXPECT_GT(checks, 1000);
}

}  // namespace
