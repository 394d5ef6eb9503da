// The command reader of the xboard protocol as the engine has always
// spoken it: each line is a command known by its first characters, or a
// move.
#include <cstdio>
#include <cstring>

#include "driver/session.h"
#include "driver/text.h"
#include "driver/xboard1/xboard1.h"
#include "driver/xboard_words.h"
#include "position/position.h"

namespace {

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

LineOutcome read_time(const char* line)
{
    read_xboard_clock(session.time_control, line + std::strlen("time"));
    return LineOutcome::READ_NEXT;
}

LineOutcome read_level(const char* line)
{
    int moves;
    if (read_leading_int(line + std::strlen("level"), moves))
        set_level(session.time_control, moves);
    return LineOutcome::READ_NEXT;
}

LineOutcome play_typed_move(const char* line)
{
    return play_and_record(session.game, line) ? LineOutcome::ENGINE_MAY_MOVE : LineOutcome::READ_NEXT;
}

LineOutcome ignore(const char*) { return LineOutcome::READ_NEXT; }

enum class Match { START_OF_LINE, WHOLE_WORD };

struct Command {
    const char* word;
    Match match;
    LineOutcome (*run)(const char* line);
};

constexpr Command ignored(const char* word) { return Command{word, Match::WHOLE_WORD, ignore}; }

// The command words in the order they are tried: the first six match the
// start of a line whatever follows ("newgame" is "new"), the rest only as
// a whole first word. The protocol's other commands are ignored, so that
// none can be played as a move by accident ("result" reads as b6c6).
const Command COMMANDS[] = {
    {"quit", Match::START_OF_LINE, [](const char*) { return LineOutcome::QUIT; }},
    {"go", Match::START_OF_LINE,
     [](const char*) {
         engine_side = side_to_move;
         return LineOutcome::ENGINE_MAY_MOVE;
     }},
    {"force", Match::START_OF_LINE,
     [](const char*) {
         engine_side = NO_SIDE;
         return LineOutcome::READ_NEXT;
     }},
    {"new", Match::START_OF_LINE,
     [](const char*) {
         start_new_game();
         return LineOutcome::READ_NEXT;
     }},
    {"time", Match::START_OF_LINE, read_time},
    {"level", Match::START_OF_LINE, read_level},
    {"st", Match::WHOLE_WORD,
     [](const char* line) {
         read_fixed_move_time(session.time_control, line + std::strlen("st"));
         return LineOutcome::READ_NEXT;
     }},
    {"sd", Match::WHOLE_WORD,
     [](const char* line) {
         read_depth_limit(session.time_control, line + std::strlen("sd"));
         return LineOutcome::READ_NEXT;
     }},
    // An older version is tried as a move, which it never is.
    {"protover", Match::WHOLE_WORD,
     [](const char* line) {
         return asks_for_protocol_2(line) ? LineOutcome::SPEAK_PROTOCOL_2 : play_typed_move(line);
     }},
    ignored("xboard"),
    ignored("accepted"),
    ignored("rejected"),
    ignored("variant"),
    ignored("random"),
    ignored("white"),
    ignored("black"),
    ignored("playother"),
    ignored("otim"),
    ignored("ping"),
    ignored("draw"),
    ignored("result"),
    ignored("setboard"),
    ignored("edit"),
    ignored("hint"),
    ignored("bk"),
    ignored("undo"),
    ignored("remove"),
    ignored("hard"),
    ignored("easy"),
    ignored("post"),
    ignored("nopost"),
    ignored("analyze"),
    ignored("name"),
    ignored("rating"),
    ignored("ics"),
    ignored("computer"),
    ignored("pause"),
    ignored("resume"),
    ignored("memory"),
    ignored("cores"),
    ignored("egtpath"),
    ignored("option"),
    ignored("nps"),
    ignored("usermove"),
    ignored("exit"),
    ignored("."),
    ignored("?"),
};

bool matches(const Command& command, const char* line)
{
    if (command.match == Match::START_OF_LINE)
        return std::strncmp(line, command.word, std::strlen(command.word)) == 0;
    return starts_with_word(line, command.word);
}

}  // namespace

// Any other line is tried as a move.
LineOutcome handle_line(const char* line)
{
    for (const Command& command : COMMANDS)
        if (matches(command, line))
            return command.run(line);
    return play_typed_move(line);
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
