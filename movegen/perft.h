// Counting the leaves of the legal move tree with the engine's own
// generator and make/unmake: by default queen and knight promotions only,
// as the engine plays (the perft tool's count); or every legal move, the
// rook and bishop promotions too, as the published counts have it (UCI's
// "go perft"). The position is put back byte for byte after each count. The moves keep the
// board alone, without the key and the evaluation's terms, which a count
// never reads; a leaf is still a move made and found legal.
#pragma once

#include <atomic>
#include <cstdint>

#include "movegen/movegen.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

// Every ply of a count takes one entry of the state stack.
constexpr int DEEPEST_PERFT = MAX_PLY - 1;

// Which promotions a count takes.
enum class PerftMoves { AS_THE_ENGINE_PLAYS, EVERY_LEGAL_MOVE };

// The leaves below the current position at depth plies. A position with
// MOVE_LIST_SIZE pseudo-legal moves or more may have had moves dropped: no
// count is trustworthy then, and overflow is set.
struct PerftCount {
    uint64_t leaves;
    bool overflow;
};
PerftCount perft(int depth, PerftMoves moves = PerftMoves::AS_THE_ENGINE_PLAYS);

// The same, split by root move: the legal root moves in generation order,
// each with the leaves below it (depth 1 or more); counting every legal
// move, a queen promotion is followed by the rook and the bishop
// promotion of the same pawn. A stop flag, when one is
// given, is looked at now and then; once it is set the count gives up, with
// the moves counted so far.
struct PerftDivision {
    int move_count;
    Move moves[MOVE_LIST_SIZE];
    uint64_t leaves[MOVE_LIST_SIZE];
    bool overflow;
    bool stopped;
};
void perft_divide(int depth, PerftDivision& division, const std::atomic<bool>* stop = nullptr,
                  PerftMoves moves = PerftMoves::AS_THE_ENGINE_PLAYS);

OSTREL_COPY_END
