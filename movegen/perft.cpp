// Every ply generates into a list of its own; a full list may have dropped
// moves, so a count stops at the first one.
#include "movegen/perft.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

namespace {

// Below this many plies a count takes too little time to be worth a look
// at the stop flag.
constexpr int STOP_LOOK_DEPTH = 3;

OSTREL_PER_COPY bool list_overflow;
OSTREL_PER_COPY const std::atomic<bool>* stop_flag;
// Whether this count takes the rook and bishop promotions too.
OSTREL_PER_COPY bool underpromotions;
OSTREL_PER_COPY bool stopped;
// Either of the two: one flag for the loops to look at.
OSTREL_PER_COPY bool given_up;

// Taking a capture back reorders the piece lists, which a later search's
// counts depend on: the position before a count is put back whole. Large,
// so kept once.
OSTREL_PER_COPY SavedPosition before_count;

int generate(Move* list)
{
    const int n = gen_moves(list);
    if (n == MOVE_LIST_SIZE)
        list_overflow = given_up = true;
    return given_up ? 0 : n;
}

uint64_t count_leaves(int depth);

// The generator makes only the queen and the knight promotion. The others
// are counted by turning the new queen, on the board alone, into a rook
// and then a bishop where it stands, and back into a queen before the
// move is taken back. The piece it becomes cannot change whether the move
// was legal: it stands on the same square as the queen.
const int UNDERPROMOTED_KINDS[] = {ROOK, BISHOP};

void recast_promoted(int to, int kind)
{
    BoardCell& cell = board[to];
    cell.kind = uint8_t(kind);
    cell.mask = piece_mask(kind, cell.color);
}

bool takes_underpromotions(const Move& move) { return underpromotions && (move.flags & PROMO_Q); }

// After the queen promotion, made and found legal: the leaves below the
// rook and the bishop promotion of the same pawn.
uint64_t underpromotion_leaves(const Move& queen_promotion, int depth)
{
    uint64_t leaves = 0;
    for (int kind : UNDERPROMOTED_KINDS) {
        recast_promoted(queen_promotion.to, kind);
        leaves += depth == 1 ? 1 : count_leaves(depth - 1);
        recast_promoted(queen_promotion.to, QUEEN);
    }
    return leaves;
}

uint64_t count_leaves(int depth)
{
    if (depth == 0)
        return 1;
    if (depth >= STOP_LOOK_DEPTH && stop_flag && stop_flag->load(std::memory_order_relaxed))
        stopped = given_up = true;
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n && !given_up; i++) {
        if (!make_board_move(list[i], in_check))
            continue;
        leaves += depth == 1 ? 1 : count_leaves(depth - 1);
        if (takes_underpromotions(list[i]))
            leaves += underpromotion_leaves(list[i], depth);
        unmake_move(list[i]);
    }
    return given_up ? 0 : leaves;
}

void start_count(const std::atomic<bool>* stop, PerftMoves moves)
{
    underpromotions = moves == PerftMoves::EVERY_LEGAL_MOVE;
    list_overflow = false;
    stopped = false;
    given_up = false;
    stop_flag = stop;
}

}  // namespace

PerftCount perft(int depth, PerftMoves moves)
{
    start_count(nullptr, moves);
    save_position(before_count);
    const uint64_t leaves = count_leaves(depth);
    restore_position(before_count);
    return PerftCount{leaves, list_overflow};
}

namespace {

// The rook and bishop promotions listed after their queen promotion, each
// with the leaves below it.
void divide_underpromotions(const Move& queen_promotion, int depth, PerftDivision& division)
{
    for (int kind : UNDERPROMOTED_KINDS) {
        if (division.move_count == MOVE_LIST_SIZE) {
            list_overflow = given_up = true;
            return;
        }
        recast_promoted(queen_promotion.to, kind);
        const uint64_t below = count_leaves(depth - 1);
        recast_promoted(queen_promotion.to, QUEEN);
        if (given_up)
            return;
        Move& listed = division.moves[division.move_count];
        listed = queen_promotion;
        listed.flags = uint16_t((listed.flags & ~PROMO_FLAGS) | (kind == ROOK ? PROMO_R : PROMO_B));
        division.leaves[division.move_count] = below;
        division.move_count++;
    }
}

}  // namespace

void perft_divide(int depth, PerftDivision& division, const std::atomic<bool>* stop, PerftMoves moves)
{
    start_count(stop, moves);
    save_position(before_count);
    division.move_count = 0;
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    for (int i = 0; i < n && !given_up; i++) {
        if (!make_board_move(list[i], in_check))
            continue;
        const uint64_t below = count_leaves(depth - 1);
        if (!given_up) {
            division.moves[division.move_count] = list[i];
            division.leaves[division.move_count] = below;
            division.move_count++;
            if (takes_underpromotions(list[i]))
                divide_underpromotions(list[i], depth, division);
        }
        unmake_move(list[i]);
    }
    division.overflow = list_overflow;
    division.stopped = stopped;
    restore_position(before_count);
}

OSTREL_COPY_END
