// The tables drawn once at start-up: the line directions between squares
// and the Zobrist keys, from the runtime's unseeded generator so that every
// run draws the same keys.
#include <cstdlib>

#include "position/position.h"

// One set for every search thread: only the first thread's copy draws them.
#ifndef OSTREL_HELPER_COPY

uint64_t zobrist_piece[2][7][120];
uint64_t zobrist_ep[120];
uint64_t zobrist_castle[16];
uint64_t zobrist_side;
int8_t ray_dir[120][120];

uint64_t random64()
{
    uint64_t r1 = uint64_t(std::rand());
    uint64_t r2 = uint64_t(std::rand());
    uint64_t r3 = uint64_t(std::rand());
    uint64_t r4 = uint64_t(std::rand());
    return r1 ^ (r2 << 16) ^ (r3 << 32) ^ (r4 << 48);
}

static void init_ray_dir()
{
    for (auto& row : ray_dir)
        for (auto& step : row)
            step = 0;
    for (int from = 0; from < 120; from++) {
        for (const int* d = queen_dirs; *d; d++) {
            for (int to = from + *d; to >= 0 && on_board(to); to += *d)
                ray_dir[from][to] = int8_t(*d);
        }
    }
}

// The keys are drawn in one fixed order, so every run uses the same keys.
static void init_zobrist()
{
    zobrist_side = random64();
    for (auto& key : zobrist_ep)
        key = random64();
    for (auto& key : zobrist_castle)
        key = random64();
    for (auto& color : zobrist_piece)
        for (auto& kind : color)
            for (auto& key : kind)
                key = random64();
}

void init_tables()
{
    init_ray_dir();
    init_zobrist();
}

#endif
