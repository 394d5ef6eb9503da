// The command reader of the xboard protocol as the engine has always
// spoken it: each line is a command known by its first characters, or a
// move.
#include <cstdio>
#include <cstring>

#include "driver/session.h"
#include "driver/text.h"
#include "driver/xboard1/xboard1.h"
#include "position/position.h"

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
    for (const char* word : IGNORED_WORDS)
        if (starts_with_word(line, word))
            return true;
    return false;
}

// "protover N" with N of 2 or more: the GUI speaks protocol 2 and waits for
// the engine's features. An older or unreadable version changes nothing.
bool asks_for_protocol_2(const char* line)
{
    int version;
    return read_leading_int(line + std::strlen("protover"), version) && version >= 2;
}

void start_new_game()
{
    new_game();
    engine_side = BLACK;
}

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
    else if (starts_with_word(line, "st"))
        read_fixed_move_time(session.time_control, line + std::strlen("st"));
    else if (starts_with_word(line, "sd"))
        read_depth_limit(session.time_control, line + std::strlen("sd"));
    else if (starts_with_word(line, "protover") && asks_for_protocol_2(line))
        return LineOutcome::SPEAK_PROTOCOL_2;
    else if (!is_ignored_command(line) && enter_move(line))
        return LineOutcome::ENGINE_MAY_MOVE;
    return LineOutcome::READ_NEXT;
}

LineOutcome read_commands()
{
    static char line[LINE_BUFFER_SIZE];
    while (std::fgets(line, sizeof line, stdin)) {
        LineOutcome outcome = handle_line(line);
        if (outcome != LineOutcome::READ_NEXT)
            return outcome;
    }
    return LineOutcome::QUIT;
}

LineOutcome run_xboard1(const char* first_line)
{
    for (LineOutcome outcome = handle_line(first_line);; outcome = read_commands()) {
        if (outcome == LineOutcome::QUIT || outcome == LineOutcome::SPEAK_PROTOCOL_2)
            return outcome;
        if (outcome == LineOutcome::ENGINE_MAY_MOVE && side_to_move == engine_side)
            engine_turn();
    }
}
