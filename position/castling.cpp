// The squares of each castling right, worked out once when a position is
// set up, so that the generator and the moves only look them up.
#include "position/core_copy.h"
#include "position/position.h"

OSTREL_COPY_BEGIN

OSTREL_PER_THREAD CastlingRule castling_rules[CASTLE_RIGHT_COUNT];
OSTREL_PER_THREAD uint8_t castle_mask[120];

namespace {

constexpr uint8_t ALL_RIGHTS = 15;
// King and rook end where standard castling puts them, by side: g and f for
// the h-side, c and d for the a-side.
constexpr int KING_TO_FILE[2] = {6, 2};
constexpr int ROOK_TO_FILE[2] = {5, 3};

// The squares from a to b, both included, along the rank.
uint64_t rank_span(int a, int b)
{
    uint64_t span = 0;
    for (int sq = a < b ? a : b; sq <= (a < b ? b : a); sq++)
        span |= square_bit(sq);
    return span;
}

}  // namespace

// Only the rights held: a right the position lacks keeps its standard
// squares, where a king or rook of a shuffled start may stand that no
// right of its own names.
void set_castle_mask()
{
    for (uint8_t& keep : castle_mask)
        keep = ALL_RIGHTS;
    for (int index = 0; index < CASTLE_RIGHT_COUNT; index++) {
        if (!(live_state.castle_rights & (1 << index)))
            continue;
        const CastlingRule& rule = castling_rules[index];
        const int color_rights = right_color(index) == WHITE ? 0x3 : 0xC;
        castle_mask[rule.king_from] &= uint8_t(~color_rights);
        castle_mask[rule.rook_from] &= uint8_t(~(1 << index));
    }
}

void set_castling_rule(int index, int king_from, int rook_from)
{
    const int side = is_h_side(index) ? 0 : 1;
    const int back_rank = king_from & 0x70;
    CastlingRule rule{};
    rule.king_from = uint8_t(king_from);
    rule.rook_from = uint8_t(rook_from);
    rule.king_to = uint8_t(back_rank + KING_TO_FILE[side]);
    rule.rook_to = uint8_t(back_rank + ROOK_TO_FILE[side]);
    const int distance = rule.king_to > king_from ? rule.king_to - king_from : king_from - rule.king_to;
    rule.move_to = distance >= 2 ? rule.king_to : rule.rook_from;
    const int step = rule.king_to > king_from ? 1 : -1;
    for (int sq = king_from; sq != rule.king_to; sq += step)
        rule.crossed[rule.crossed_count++] = uint8_t(sq + step);
    const uint64_t king_and_rook = square_bit(king_from) | square_bit(rook_from);
    rule.must_be_empty =
        (rank_span(king_from, rule.king_to) | rank_span(rook_from, rule.rook_to)) & ~king_and_rook;
    castling_rules[index] = rule;
}

void set_standard_castling()
{
    set_castling_rule(right_index(WHITE_KINGSIDE), E1, H1);
    set_castling_rule(right_index(WHITE_QUEENSIDE), E1, A1);
    set_castling_rule(right_index(BLACK_KINGSIDE), E8, H8);
    set_castling_rule(right_index(BLACK_QUEENSIDE), E8, A8);
}

OSTREL_COPY_END
