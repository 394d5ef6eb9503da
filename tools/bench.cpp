// ostrel-bench [DEPTH [FILE]]: searches a list of positions to a fixed depth
// and prints what the engine prints, the best move and node count of each
// position, and the totals. The node count is the engine's signature: only
// the time fields may differ between two runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/output.h"
#include "driver/report.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/search.h"
#include "search/tt.h"

namespace {

constexpr int DEFAULT_DEPTH = 9;
constexpr int MAX_FEN_LENGTH = 512;

// Openings, middle games, endgames, promotions, en passant, checks, a mate
// and a stalemate.
constexpr const char* BENCH_POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "rnbqkbnr/pp1ppppp/8/2p5/4P3/8/PPPP1PPP/RNBQKBNR w KQkq c6 0 2",
    "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
    "rnbqkb1r/pp1p1ppp/4pn2/2p5/2PP4/2N5/PP2PPPP/R1BQKBNR w KQkq - 0 4",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w KQkq - 1 5",
    "rnbqkbnr/ppp2ppp/8/1B1pp3/4P3/8/PPPP1PPP/RNBQK1NR b KQkq - 1 3",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - - 0 7",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w - - 0 10",
    "2r3k1/pp3ppp/2n1b3/q2p4/3P4/P1NBPN2/1P3PPP/2RQ1RK1 b - - 0 16",
    "3r1rk1/p4ppp/2p1b3/q1p5/4P3/2N1QP2/PPP3PP/2KR3R w - - 0 18",
    "r1b2rk1/2q1bppp/p2ppn2/1p6/3NP3/1BN1B3/PPP1QPPP/R4RK1 w - - 0 12",
    "2rr2k1/1p3ppp/p1n1p3/q7/3P4/P1R1PN2/1Q3PPP/2R3K1 w - - 0 20",
    "r4rk1/pp3ppp/2n1b3/q1pp4/8/P1PBPN2/2Q2PPP/R3K2R w KQ - 0 13",
    "5rk1/1q3ppp/4p3/3pP3/r2P4/2R5/1Q3PPP/2R3K1 b - - 0 27",
    "4r1k1/pp3pp1/2p4p/8/2P5/1P3QPq/P4P1P/3R2K1 w - - 0 25",
    "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
    "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    "1k6/1pp5/8/8/8/8/5PPP/6K1 w - - 0 1",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/pp3k2/2p3p1/3p4/3P2P1/2P2K2/PP6/8 w - - 0 30",
    "8/8/1p6/p1p5/P1P2k2/1P6/6K1/8 w - - 0 1",
    "8/k7/3p4/p2P1p2/P2P1P2/8/8/K7 w - - 0 1",
    "8/3K4/2p5/p2b4/P7/1P6/2k5/8 w - - 0 1",
    "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",
    "8/5k2/8/8/8/8/1R6/4K3 w - - 0 1",
    "4k3/8/8/8/8/8/8/4KBN1 w - - 0 1",
    "8/8/3k4/8/2QK4/8/8/8 w - - 0 1",
    "8/8/4k3/3n4/8/3NK3/8/8 w - - 0 1",
    "8/P7/8/8/8/8/6k1/4K3 w - - 0 1",
    "3r4/4P3/8/8/8/8/6k1/4K3 w - - 0 1",
    "8/8/8/8/8/8/k1p5/4K3 b - - 0 1",
    "r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4",
    "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3",
    "8/8/8/8/8/6k1/6p1/6K1 w - - 0 1",
};

int usage()
{
    std::fprintf(stderr,
                 "usage: ostrel-bench [DEPTH [FILE]]\n"
                 "  DEPTH  search depth, 1 to 99 (default %d)\n"
                 "  FILE   one FEN per line; blank lines and lines starting with # are skipped\n",
                 DEFAULT_DEPTH);
    return 2;
}

int64_t microseconds_now()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
}

uint64_t total_nodes;
// The searches' time alone: clearing the hash table between positions is
// no part of what the bench measures.
int64_t search_us;

int bench_depth = DEFAULT_DEPTH;

bool bench_position(const char* fen)
{
    set_fen(fen);
    if (!position_is_playable()) {
        std::fprintf(stderr, "ostrel-bench: not a playable position: %s\n", fen);
        return false;
    }
    clear_hash();
    int64_t start = microseconds_now();
    Move best = think(depth_limits(bench_depth), xboard_listener());
    search_us += microseconds_now() - start;
    print_text("bestmove ");
    if (best.from == 0 && best.to == 0)
        print_text("none ");
    else
        print_move(best.from, best.to, best.flags);
    std::printf("nodes %llu\n", (unsigned long long)node_count);
    total_nodes += node_count;
    return true;
}

// Strips the line end; false for lines that carry no position.
bool fen_from_line(char* line)
{
    line[std::strcspn(line, "\r\n")] = '\0';
    return line[0] != '\0' && line[0] != '#';
}

bool bench_file(const char* path)
{
    FILE* file = std::fopen(path, "r");
    if (!file) {
        std::fprintf(stderr, "ostrel-bench: cannot open %s\n", path);
        return false;
    }
    char line[MAX_FEN_LENGTH];
    while (std::fgets(line, sizeof line, file)) {
        if (fen_from_line(line) && !bench_position(line)) {
            std::fclose(file);
            return false;
        }
    }
    std::fclose(file);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 3)
        return usage();
    int depth = DEFAULT_DEPTH;
    if (argc >= 2) {
        char* end;
        long value = std::strtol(argv[1], &end, 10);
        if (*end != '\0' || value < 1 || value > MAX_PLY - 1)
            return usage();
        depth = int(value);
    }

    init_tables();
    bench_depth = depth;
    if (argc == 3) {
        if (!bench_file(argv[2]))
            return 1;
    } else {
        for (const char* fen : BENCH_POSITIONS)
            if (!bench_position(fen))
                return 1;
    }
    int64_t elapsed_ms = search_us / 1000;
    std::printf("total nodes %llu\n", (unsigned long long)total_nodes);
    std::printf("time %lld ms\n", (long long)elapsed_ms);
    std::printf("nps %llu\n",
                (unsigned long long)(total_nodes * 1000000 / uint64_t(search_us > 0 ? search_us : 1)));
    return 0;
}
