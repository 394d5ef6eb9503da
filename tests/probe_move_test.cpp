// The probe that judges a move without playing it, against playing it: the
// same legality, the same check, and the board and piece lists left as the
// play and its take-back leave them. Checks are told by the whole attack
// test.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "movegen/movegen.h"
#include "position/position.h"
#include "search_support.h"

namespace {

// The whole position, piece-list order and slots included.
struct ExactPosition {
    BoardCell cells[120];
    uint8_t lists[2][PIECE_LIST_SIZE];
    uint64_t occupied_squares;
    StateSnapshot state;
};

ExactPosition exact_position()
{
    ExactPosition p;
    std::memcpy(p.cells, board, sizeof p.cells);
    std::memcpy(p.lists, piece_list, sizeof p.lists);
    p.occupied_squares = live_state.occupied;
    p.state = live_state;
    p.state.captured = 0;  // carries no meaning in the live record
    return p;
}

void restore_exact_position(const ExactPosition& p)
{
    std::memcpy(board, p.cells, sizeof p.cells);
    std::memcpy(piece_list, p.lists, sizeof p.lists);
    live_state.occupied = p.occupied_squares;
    live_state = p.state;
}

bool same_exact_position(const ExactPosition& a, const ExactPosition& b)
{
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0 &&
           std::memcmp(a.lists, b.lists, sizeof a.lists) == 0 && a.occupied_squares == b.occupied_squares &&
           std::memcmp(&a.state, &b.state, sizeof a.state) == 0;
}

bool probed_kind_of_move(const Move& move)
{
    return !(move.flags & (CASTLE_FLAGS | EN_PASSANT | PROMO_FLAGS)) && board[move.from].kind != KING;
}

struct Tally {
    long probed = 0;
    long illegal = 0;
    long checks = 0;
    long captures = 0;
};

void compare_probes(int depth, const std::string& line, Tally& tally)
{
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; i < count; i++) {
        const Move move = list[i];
        const std::string here = line + " " + move_text(move);
        if (!in_check && probed_kind_of_move(move)) {
            const ExactPosition before = exact_position();
            const MoveProbe probe = probe_move(move);
            reorder_as_if_taken_back(move);
            const ExactPosition probed = exact_position();
            restore_exact_position(before);

            const int legal = make_move(move, 0);
            const int checks =
                legal ? is_attacked(side_to_move ^ 1, live_state.king_square[side_to_move]) : 0;
            if (legal)
                unmake_move(move);
            EXPECT_EQ(probe.legal, legal != 0) << here;
            if (legal) {
                EXPECT_EQ(probe.gives_check, checks != 0) << here;
            }
            EXPECT_TRUE(same_exact_position(probed, exact_position())) << here << " leaves another position";
            tally.probed++;
            tally.illegal += !legal;
            tally.checks += checks;
            tally.captures += (move.flags & CAPTURE) != 0;
        }
        if (depth > 1 && make_move(move, in_check)) {
            compare_probes(depth - 1, here, tally);
            unmake_move(move);
        }
    }
}

TEST(ProbeMove, JudgesAsPlayingWouldAndLeavesThePieceListsAsTheTakeBackDoes)
{
    const struct {
        const char* fen;
        int depth;
    } trees[] = {
        // Pins on every line, captures of pinned and pinning pieces.
        {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3},
        {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4},
        // Discovered checks by a knight and a bishop step.
        {"4k3/8/8/4N3/8/8/8/4RK2 w - - 0 1", 2},
        {"4k3/8/8/8/8/8/1B6/B3K2n w - - 0 1", 2},
        {"r1bqkbnr/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 3},
    };
    Tally tally;
    for (const auto& tree : trees) {
        set_up_position(tree.fen);
        compare_probes(tree.depth, tree.fen, tally);
    }
    // The trees hold every case the probe must tell apart.
    EXPECT_GT(tally.probed, 10000);
    EXPECT_GT(tally.illegal, 0);
    EXPECT_GT(tally.checks, 0);
    EXPECT_GT(tally.captures, 0);
}

}  // namespace
