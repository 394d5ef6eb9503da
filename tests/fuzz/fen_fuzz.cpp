// Arbitrary text to set_fen, read with either castling form, then a short search of what it set up when
// that is a position play could reach. The reader must never write outside
// a table and must leave a position whose key and piece lists agree with
// its board; the search must give the position back and answer with a
// legal move whenever there is one.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/report.h"
#include "fuzz_support.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/clock.h"
#include "search/search.h"
#include "tests/position_check.h"

namespace {

constexpr size_t LONGEST_TEXT = 1024;
// Clock readings a search may take: a few iterations in most positions.
constexpr double SEARCH_BUDGET_MS = 40;

void search_briefly()
{
    SearchLimits limits;
    limits.budget_ms = SEARCH_BUDGET_MS;
    PositionRecord before = record_position();

    Move best = think(limits, xboard_listener()).move;
    PositionRecord after = record_position();
    if (!same_position(before, after) || ply != 0)
        fail("the search did not give the position back");
    check_position();
    if (has_legal_move() && !is_legal_here(best))
        fail("the search answered with no legal move");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare_engine_for_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char text[LONGEST_TEXT + 1];
    size_t length = size < LONGEST_TEXT ? size : LONGEST_TEXT;
    std::memcpy(text, data, length);
    text[length] = '\0';

    // Both readings of the castling field: the standard game's and the
    // shuffled starts', whose rights name rooks anywhere on the back rank.
    for (CastlingForms forms : {STANDARD_CASTLING, SHUFFLED_CASTLING}) {
        start_searches_afresh();
        set_fen(text, nullptr, forms);
        check_position();
        if (position_is_playable())
            search_briefly();
    }
    return 0;
}
