// The command reader of the xboard protocol as the engine has always
// spoken it: each line is a command known by its first characters, or a
// move.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/clock.h"
#include "driver/driver.h"
#include "driver/output.h"
#include "position/position.h"
#include "search/tt.h"

namespace {

bool starts_with(const char* line, const char* word)
{
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

// The protocol's other commands. They are known by their first word and
// ignored, so that none can be played as a move by accident ("result"
// reads as b6c6).
constexpr const char* IGNORED_WORDS[] = {
    "xboard",   "protover", "accepted", "rejected", "variant",  "random",  "white",  "black",  "playother",
    "otim",     "ping",     "draw",     "result",   "setboard", "edit",    "hint",   "bk",     "undo",
    "remove",   "hard",     "easy",     "post",     "nopost",   "analyze", "name",   "rating", "ics",
    "computer", "pause",    "resume",   "memory",   "cores",    "egtpath", "option", "st",     "sd",
    "nps",      "usermove", "exit",     ".",        "?",
};

bool is_ignored_command(const char* line)
{
    size_t word_length = std::strcspn(line, " \t\r\n");
    for (const char* word : IGNORED_WORDS) {
        if (std::strlen(word) == word_length && std::strncmp(line, word, word_length) == 0)
            return true;
    }
    return false;
}

// sscanf leaves a number out of its type's range undefined; strtod and
// strtoll read the same number text and say so. Both skip the blanks that
// the format's blank skips.
bool number_overflows_double(const char* text)
{
    errno = 0;
    double value = std::strtod(text, nullptr);
    return errno == ERANGE && std::isinf(value);
}

bool number_overflows_int(const char* text)
{
    errno = 0;
    long long value = std::strtoll(text, nullptr, 10);
    return errno == ERANGE || value < INT_MIN || value > INT_MAX;
}

void read_time(const char* line)
{
    double centiseconds;
    if (number_overflows_double(line + std::strlen("time")))
        return;
    if (std::sscanf(line, "time %lf", &centiseconds) != 1)
        return;
    // A clock that is not a finite number would never run out, or run out
    // at random.
    double clock = centiseconds * 10;
    if (std::isfinite(clock))
        clock_ms = clock;
}

void read_level(const char* line)
{
    int moves;
    if (number_overflows_int(line + std::strlen("level")))
        return;
    if (std::sscanf(line, "level %d", &moves) != 1)
        return;
    moves_left = moves;
    if (moves_left <= 0) {
        moves_left = 40;
        level_moves = 0;
    } else {
        level_moves = moves_left;
    }
}

void start_new_game()
{
    set_fen(START_FEN);
    clear_hash();
    engine_side = BLACK;
}

}  // namespace

LineOutcome handle_line(const char* line)
{
    if (starts_with(line, "quit"))
        return LineOutcome::QUIT;
    if (starts_with(line, "go")) {
        engine_side = side_to_move;
        return LineOutcome::ENGINE_MAY_MOVE;
    }
    if (starts_with(line, "force"))
        engine_side = NO_SIDE;
    else if (starts_with(line, "new"))
        start_new_game();
    else if (starts_with(line, "time"))
        read_time(line);
    else if (starts_with(line, "level"))
        read_level(line);
    else if (!is_ignored_command(line) && enter_move(line))
        return LineOutcome::ENGINE_MAY_MOVE;
    return LineOutcome::READ_NEXT;
}

bool read_commands()
{
    static char line[LINE_BUFFER_SIZE];
    while (std::fgets(line, sizeof line, stdin)) {
        LineOutcome outcome = handle_line(line);
        if (outcome != LineOutcome::READ_NEXT)
            return outcome == LineOutcome::ENGINE_MAY_MOVE;
    }
    return false;
}

int run_engine()
{
    ignore_gui_interrupts();
    print_banner(VERSION_TEXT);
    init_tables();
    set_fen(START_FEN);
    clear_hash();
    while (read_commands()) {
        if (side_to_move == engine_side)
            engine_turn();
    }
    return 0;
}
