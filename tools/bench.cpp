// ostrel-bench [DEPTH [FILE]]: searches a list of positions to a fixed depth
// and prints what the engine prints, the best move and node count of each
// position, and the totals. The node count is the engine's signature: only
// the time fields may differ between two runs.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/bench.h"
#include "driver/output.h"
#include "driver/report.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/think.h"
#include "search/tt.h"

namespace {

constexpr int MAX_FEN_LENGTH = 512;

int usage()
{
    std::fprintf(stderr,
                 "usage: ostrel-bench [DEPTH [FILE]]\n"
                 "  DEPTH  search depth, 1 to 99 (default %d)\n"
                 "  FILE   one FEN per line; blank lines and lines starting with # are skipped\n",
                 DEFAULT_BENCH_DEPTH);
    return 2;
}

uint64_t total_nodes;
// The searches' time alone: clearing the hash table between positions is
// no part of what the bench measures.
int64_t search_us;

int bench_depth = DEFAULT_BENCH_DEPTH;

bool bench_position(const char* fen)
{
    if (!set_up_bench_position(fen)) {
        std::fprintf(stderr, "ostrel-bench: not a playable position: %s\n", fen);
        return false;
    }
    BenchSearch search = bench_search(bench_depth, xboard_listener());
    search_us += search.microseconds;
    print_text("bestmove ");
    if (search.best.from == 0 && search.best.to == 0)
        print_text("none ");
    else
        print_move(search.best.from, search.best.to, search.best.flags);
    std::printf("nodes %llu\n", (unsigned long long)search.nodes);
    total_nodes += search.nodes;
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
    int depth = DEFAULT_BENCH_DEPTH;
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
        for (int i = 0; i < BENCH_POSITION_COUNT; i++)
            if (!bench_position(BENCH_POSITIONS[i]))
                return 1;
    }
    int64_t elapsed_ms = search_us / 1000;
    std::printf("total nodes %llu\n", (unsigned long long)total_nodes);
    std::printf("time %lld ms\n", (long long)elapsed_ms);
    std::printf("nps %llu\n",
                (unsigned long long)(total_nodes * 1000000 / uint64_t(search_us > 0 ? search_us : 1)));
    return 0;
}
