// Set-up shared by the search tests: a position from FEN, moves by their
// text, a record of the position to show that a search gives it back, and a
// fixture that searches by depth alone with the clock standing still.
#pragma once

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "driver/report.h"
#include "driver/session.h"
#include "position/position.h"
#include "position_check.h"
#include "search/clock.h"
#include "search/search.h"

// The move of the current position written as e2e4 or e7e8q; a1a1 with
// flags 0 (a failure) when the position has no such move.
inline Move find_move(const char* text)
{
    int from = (text[0] - 'a') + (text[1] - '1') * 16;
    int to = (text[2] - 'a') + (text[3] - '1') * 16;
    uint16_t promotion = text[4] == 'q' ? PROMO_Q : text[4] == 'n' ? PROMO_N : 0;
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        if (list[i].from == from && list[i].to == to && (list[i].flags & PROMO_FLAGS) == promotion)
            return list[i];
    }
    ADD_FAILURE() << "no move " << text;
    return Move{0, 0, 0, 0};
}

// Calls compare(line) in the current position and in every position
// reached from it in up to depth plies (line grows by each move's text),
// and sums what it returns: how much was compared, so that a tree that was
// never walked shows up.
template <typename Compare> long compare_over_tree(int depth, const std::string& line, Compare compare)
{
    long compared = compare(line);
    if (depth == 0)
        return compared;
    Move list[MOVE_LIST_SIZE];
    const int count = gen_moves(list);
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; i < count; i++) {
        if (!make_move(list[i], in_check))
            continue;
        compared += compare_over_tree(depth - 1, line + " " + move_text(list[i]), compare);
        unmake_move(list[i]);
    }
    return compared;
}

// Searches by depth alone with the clock standing still. Searches called
// straight from a test record killers and history at plies a real search
// would not, so both are given back afterwards.
class SearchTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::memcpy(saved_killer1, killer1, sizeof killer1);
        std::memcpy(saved_killer2, killer2, sizeof killer2);
        std::memcpy(saved_history, history, sizeof history);
        freeze_clock(1000);
        search_start_ms = now_ms();
        move_time_ms = std::numeric_limits<double>::infinity();
        use_no_search_limits();
        node_count = 0;
        cut_count = 0;
        ply = 0;
    }
    void TearDown() override
    {
        unfreeze_clock();
        ply = 0;
        std::memcpy(killer1, saved_killer1, sizeof killer1);
        std::memcpy(killer2, saved_killer2, sizeof killer2);
        std::memcpy(history, saved_history, sizeof history);
    }

private:
    Move saved_killer1[MAX_PLY];
    Move saved_killer2[MAX_PLY];
    decltype(history) saved_history;
};
