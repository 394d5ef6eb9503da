// The command reader of the xboard protocol as the engine has always
// spoken it: each line is a command known by its first characters, or a
// move.
#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "driver/output.h"
#include "driver/protocols.h"
#include "driver/session.h"
#include "driver/text.h"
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
    "xboard", "accepted", "rejected", "variant", "random",   "white",  "black",   "playother",
    "otim",   "ping",     "draw",     "result",  "setboard", "edit",   "hint",    "bk",
    "undo",   "remove",   "hard",     "easy",    "post",     "nopost", "analyze", "name",
    "rating", "ics",      "computer", "pause",   "resume",   "memory", "cores",   "egtpath",
    "option", "nps",      "usermove", "exit",    ".",        "?",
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

// "protover N" with N of 2 or more: the GUI speaks protocol 2 and waits for
// the engine's features. An older or unreadable version changes nothing.
bool asks_for_protocol_2(const char* line)
{
    int version;
    if (!read_leading_int(line + std::strlen("protover"), version) || version < 2)
        return false;
    protocol_version = version;
    return true;
}

bool is_word(const char* line, const char* word)
{
    size_t word_length = std::strcspn(line, " \t\r\n");
    return word_length == std::strlen(word) && std::strncmp(line, word, word_length) == 0;
}

bool first_line = true;

void start_new_game()
{
    set_fen(START_FEN);
    clear_hash();
    engine_side = BLACK;
    session.time_control.depth_limit = DEEPEST_ITERATION;
}

}  // namespace

bool read_time(const char* line)
{
    return read_xboard_clock(session.time_control, line + std::strlen("time"));
}

bool read_level(const char* line)
{
    int moves;
    if (!read_leading_int(line + std::strlen("level"), moves))
        return false;
    set_level(session.time_control, moves);
    return true;
}

int protocol_version = 1;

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
    else if (is_word(line, "st"))
        read_fixed_move_time(session.time_control, line + std::strlen("st"));
    else if (is_word(line, "sd"))
        read_depth_limit(session.time_control, line + std::strlen("sd"));
    else if (is_word(line, "protover") && asks_for_protocol_2(line))
        return LineOutcome::SPEAK_PROTOCOL_2;
    else if (!is_ignored_command(line) && enter_move(line))
        return LineOutcome::ENGINE_MAY_MOVE;
    return LineOutcome::READ_NEXT;
}

void restart_command_reader() { first_line = true; }

LineOutcome read_commands()
{
    static char line[LINE_BUFFER_SIZE];
    while (std::fgets(line, sizeof line, stdin)) {
        // A UCI GUI says "uci" before anything else; in this protocol the
        // line could only ever have been ignored.
        if (first_line && is_word(line, "uci")) {
            first_line = false;
            return LineOutcome::SPEAK_UCI;
        }
        first_line = false;
        LineOutcome outcome = handle_line(line);
        if (outcome != LineOutcome::READ_NEXT)
            return outcome;
    }
    return LineOutcome::QUIT;
}

int run_engine()
{
    ignore_gui_interrupts();
    print_banner(VERSION_TEXT);
    init_tables();
    set_fen(START_FEN);
    clear_hash();
    for (;;) {
        switch (read_commands()) {
        case LineOutcome::QUIT:
        case LineOutcome::READ_NEXT: return 0;
        case LineOutcome::SPEAK_UCI: return run_uci();
        case LineOutcome::SPEAK_PROTOCOL_2: return run_xboard2(protocol_version);
        case LineOutcome::ENGINE_MAY_MOVE:
            if (side_to_move == engine_side)
                engine_turn();
            break;
        }
    }
}
