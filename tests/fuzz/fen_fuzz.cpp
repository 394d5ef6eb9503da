// Arbitrary text to set_fen, then a short search of what it set up when
// that is a position play could reach. The reader must never write outside
// a table and must leave a position whose key and piece lists agree with
// its board; the search must give the position back and answer with a
// legal move whenever there is one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/clock.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"

namespace {

constexpr size_t LONGEST_TEXT = 1024;
// Clock readings a search may take: a few iterations in most positions.
constexpr double SEARCH_BUDGET_MS = 40;

bool is_legal(const Move& best)
{
    int in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        const Move& move = list[i];
        if (move.from != best.from || move.to != best.to || move.flags != best.flags)
            continue;
        if (make_move(move, in_check)) {
            unmake_move(move);
            return true;
        }
    }
    return false;
}

bool has_legal_move()
{
    int in_check = side_in_check(side_to_move);
    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        if (make_move(list[i], in_check)) {
            unmake_move(list[i]);
            return true;
        }
    }
    return false;
}

// What a search must give back. Piece-list order, and with it the slots,
// may change through a capture and its unmake.
struct PositionRecord {
    uint8_t kind[120];
    uint8_t color[120];
    uint8_t mask[120];
    StateSnapshot state;
    int side;
    int key_count;
};

PositionRecord record_position()
{
    PositionRecord r;
    std::memset(&r, 0, sizeof r);
    for (int sq = 0; sq < 120; sq++) {
        r.kind[sq] = board[sq].kind;
        r.color[sq] = board[sq].color;
        r.mask[sq] = board[sq].mask;
    }
    r.state = live_state;
    r.state.captured = 0;  // carries no meaning in the live record
    r.side = side_to_move;
    r.key_count = game_key_count;
    return r;
}

void search_briefly()
{
    // level 1: the budget is half the clock.
    level_moves = 1;
    moves_left = 1;
    clock_ms = 2 * SEARCH_BUDGET_MS;
    PositionRecord before = record_position();

    Move best = think();
    PositionRecord after = record_position();
    if (std::memcmp(&before, &after, sizeof before) != 0 || ply != 0)
        fail("the search did not give the position back");
    check_position();
    if (has_legal_move() && !is_legal(best))
        fail("the search answered with no legal move");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silence_engine_output();
    init_tables();
    check_forgetting_clears();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char text[LONGEST_TEXT + 1];
    size_t length = size < LONGEST_TEXT ? size : LONGEST_TEXT;
    std::memcpy(text, data, length);
    text[length] = '\0';

    start_afresh();
    set_fen(text);
    check_position();
    if (position_is_playable())
        search_briefly();
    return 0;
}
