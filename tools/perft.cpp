// Counts the leaves of the legal move tree with the engine's own generator
// and make/unmake, as the engine plays: queen and knight promotions only.
// The benchmark of move generation, and the check of it against known
// counts.
//
//   ostrel-perft FEN DEPTH [--divide] [--chess960]
//
// --chess960 reads the castling rights of shuffled starts (X-FEN and
// Shredder-FEN) and writes castling as the king taking its rook, as UCI's
// Chess960 does.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/output.h"
#include "movegen/movegen.h"
#include "movegen/perft.h"
#include "position/position.h"

namespace {

// Large: kept once rather than on the stack.
PerftDivision division;

// The count under each root move, in coordinate notation, then the total.
PerftCount divide(int depth)
{
    perft_divide(depth, division);
    uint64_t leaves = 0;
    for (int i = 0; i < division.move_count; i++) {
        const Move& move = division.moves[i];
        print_move(move.from, move.to, move.flags);
        std::printf("%llu\n", (unsigned long long)division.leaves[i]);
        leaves += division.leaves[i];
    }
    return PerftCount{division.overflow ? 0 : leaves, division.overflow};
}

int usage()
{
    std::fprintf(stderr,
                 "usage: ostrel-perft FEN DEPTH [--divide] [--chess960]\n"
                 "  FEN is one argument (quote it); DEPTH is 0 to %d; --chess960 reads\n"
                 "  Chess960 castling rights and writes castling as the king taking its rook\n",
                 DEEPEST_PERFT);
    return 2;
}

// Accepts digits only, so "4x" or "-1" are not read as a depth.
bool parse_depth(const char* text, int* depth)
{
    if (text[0] == '\0' || std::strlen(text) > 2)
        return false;
    for (const char* c = text; *c; c++) {
        if (*c < '0' || *c > '9')
            return false;
    }
    *depth = std::atoi(text);
    return *depth <= DEEPEST_PERFT;
}

}  // namespace

int main(int argc, char** argv)
{
    int depth = 0;
    if (argc < 3 || argc > 5 || !parse_depth(argv[2], &depth))
        return usage();
    bool by_root_move = false;
    bool chess960 = false;
    for (int i = 3; i < argc; i++) {
        if (std::strcmp(argv[i], "--divide") == 0)
            by_root_move = true;
        else if (std::strcmp(argv[i], "--chess960") == 0)
            chess960 = true;
        else
            return usage();
    }

    init_tables();
    if (chess960)
        castling_notation = CastlingNotation::KING_TAKES_ROOK;
    set_fen(argv[1], nullptr, chess960 ? SHUFFLED_CASTLING : STANDARD_CASTLING);
    if (!position_is_playable()) {
        std::fprintf(stderr, "ostrel-perft: the FEN does not give a playable position "
                             "(one king each, side not to move not in check, castling rights "
                             "and en-passant square that fit the board)\n");
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const PerftCount count = by_root_move && depth > 0 ? divide(depth) : perft(depth);
    const uint64_t leaves = count.leaves;
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (count.overflow) {
        std::fflush(stdout);
        std::fprintf(stderr, "ostrel-perft: a position has %d or more pseudo-legal moves; no count\n",
                     MOVE_LIST_SIZE);
        return 1;
    }
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    const double seconds = std::chrono::duration<double>(elapsed).count();
    const unsigned long long nps = seconds > 0 ? (unsigned long long)(double(leaves) / seconds) : 0;
    std::printf("nodes %llu\ntime %lld ms\nnps %llu\n", (unsigned long long)leaves, ms, nps);
    return 0;
}
