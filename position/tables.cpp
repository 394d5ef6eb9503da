// The tables drawn once at start-up: the line directions between squares
// and the Zobrist keys, drawn from a generator of the engine's own so that
// every run and every build draws the same keys.
#include "position/position.h"

// One set for every search thread: only the first thread's copy draws them.
#ifndef OSTREL_HELPER_COPY

uint64_t zobrist_piece[2][7][120];
uint64_t zobrist_ep[120];
uint64_t zobrist_castle[16];
uint64_t zobrist_side;
int8_t ray_dir[120][120];

KeyDraws::KeyDraws(uint32_t seed)
{
    // The seed spreads over the words by Park and Miller's minimal
    // standard generator, x * 16807 mod 2^31 - 1; a seed of 0 would stay 0.
    constexpr int64_t MULTIPLIER = 16807, MODULUS = 2147483647;
    int64_t word = seed == 0 ? 1 : int32_t(seed);
    words[0] = uint32_t(word);
    for (int i = 1; i < LAG; i++) {
        word = word * MULTIPLIER % MODULUS;
        if (word < 0)
            word += MODULUS;
        words[i] = uint32_t(word);
    }
    // The first outputs still show the seed's pattern.
    for (int i = 0; i < WARM_UP_DRAWS; i++)
        next_word();
}

uint32_t KeyDraws::next_word()
{
    // Drawing r[i]: words[replaced] holds r[i - 31], the word three
    // places before it r[i - 3].
    uint32_t& oldest = words[replaced];
    oldest += words[(replaced + LAG - SHORT_LAG) % LAG];
    replaced = (replaced + 1) % LAG;
    return oldest;
}

uint64_t random64(KeyDraws& draws)
{
    uint64_t r1 = draws.next();
    uint64_t r2 = draws.next();
    uint64_t r3 = draws.next();
    uint64_t r4 = draws.next();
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

// The keys are drawn in one fixed order from one fixed seed, so every run
// uses the same keys.
static void init_zobrist()
{
    KeyDraws draws(KEY_SEED);
    zobrist_side = random64(draws);
    for (auto& key : zobrist_ep)
        key = random64(draws);
    for (auto& key : zobrist_castle)
        key = random64(draws);
    for (auto& color : zobrist_piece)
        for (auto& kind : color)
            for (auto& key : kind)
                key = random64(draws);
}

void init_tables()
{
    init_ray_dir();
    init_zobrist();
}

#endif
