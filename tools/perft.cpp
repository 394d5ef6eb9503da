// Counts the leaves of the legal move tree with the engine's own generator
// and make/unmake, as the engine plays: queen and knight promotions only.
// The moves keep the board alone, without the key and the evaluation's
// terms, which a count never reads; a leaf is still a move made and found
// legal.
// The benchmark of move generation, and the check of it against known
// counts.
//
//   ostrel-perft FEN DEPTH [--divide]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/output.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

// Every ply of the tree takes one entry of the state stack.
constexpr int MAX_DEPTH = MAX_PLY - 1;

bool list_overflow = false;

// Every ply of the tree generates into a list of its own; a full list may
// have dropped moves, so no count is trustworthy after one.
int generate(Move* list)
{
    const int n = gen_moves(list);
    if (n == MOVE_LIST_SIZE)
        list_overflow = true;
    return list_overflow ? 0 : n;
}

uint64_t perft(int depth)
{
    if (depth == 0)
        return 1;
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n && !list_overflow; i++) {
        if (!make_board_move(list[i], in_check))
            continue;
        leaves += depth == 1 ? 1 : perft(depth - 1);
        unmake_move(list[i]);
    }
    return list_overflow ? 0 : leaves;
}

// The count under each root move, in coordinate notation, then the total.
uint64_t divide(int depth)
{
    Move list[MOVE_LIST_SIZE];
    const int n = generate(list);
    const bool in_check = side_in_check(side_to_move);
    uint64_t leaves = 0;
    for (int i = 0; i < n && !list_overflow; i++) {
        if (!make_board_move(list[i], in_check))
            continue;
        const uint64_t below = perft(depth - 1);
        unmake_move(list[i]);
        if (list_overflow)
            break;
        print_move(list[i].from, list[i].to, list[i].flags);
        std::printf("%llu\n", (unsigned long long)below);
        leaves += below;
    }
    return list_overflow ? 0 : leaves;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: ostrel-perft FEN DEPTH [--divide]\n"
                 "  FEN is one argument (quote it); DEPTH is 0 to %d\n",
                 MAX_DEPTH);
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
    return *depth <= MAX_DEPTH;
}

}  // namespace

int main(int argc, char** argv)
{
    int depth = 0;
    if (argc < 3 || argc > 4 || !parse_depth(argv[2], &depth))
        return usage();
    const bool by_root_move = argc == 4;
    if (by_root_move && std::strcmp(argv[3], "--divide") != 0)
        return usage();

    init_tables();
    set_fen(argv[1]);
    if (!position_is_playable()) {
        std::fprintf(stderr, "ostrel-perft: the FEN does not give a playable position "
                             "(one king each, side not to move not in check, castling rights "
                             "and en-passant square that fit the board)\n");
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    const uint64_t leaves = by_root_move && depth > 0 ? divide(depth) : perft(depth);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    if (list_overflow) {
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
