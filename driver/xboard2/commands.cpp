// The commands of protocol 2, each known by its whole first word. Unlike
// protocol 1, every line gets an answer when it cannot be carried out: a
// GUI shows the user "Illegal move" or "Error", where silence would leave
// it waiting or out of step.
#include <climits>
#include <cmath>
#include <cstring>

#include "driver/game_fen.h"
#include "driver/game_record.h"
#include "driver/options.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/text.h"
#include "driver/xboard2/xboard2.h"
#include "movegen/movegen.h"
#include "position/position.h"

Xboard2State xboard2;

namespace {

constexpr double MS_PER_SECOND = 1000;
// An increment of a day a move is as good as no clock.
constexpr double LONGEST_INCREMENT_S = 24 * 60 * 60;

void illegal_move(const std::string& move) { send_line("Illegal move: " + echo(move)); }

// A whole number and nothing else; false when there is none or it does not
// fit an int.
bool read_int(const std::string& text, int& value)
{
    long long number;
    const char* end;
    if (!read_c_integer(text.c_str(), number, end) || *end != '\0' || number < INT_MIN || number > INT_MAX)
        return false;
    value = int(number);
    return true;
}

bool is_number(const std::string& text)
{
    double number;
    const char* end;
    return read_c_real(text.c_str(), number, end) && *end == '\0';
}

void analysis_changed()
{
    if (xboard2.analyzing)
        xboard2.analysis_due = true;
}

// A new position or a move brings every root move back into the analysis.
void position_changed()
{
    xboard2.excluded_count = 0;
    analysis_changed();
}

bool is_excluded(const Move& move)
{
    for (int i = 0; i < xboard2.excluded_count; i++)
        if (same_move(xboard2.excluded[i], move))
            return true;
    return false;
}

void include_move(const Move& move)
{
    for (int i = 0; i < xboard2.excluded_count; i++)
        if (same_move(xboard2.excluded[i], move))
            xboard2.excluded[i--] = xboard2.excluded[--xboard2.excluded_count];
}

// "exclude MOVE", "include MOVE", "exclude all", "include all".
void change_exclusion(bool exclude, const std::string& argument, const std::string& line)
{
    Move legal[MOVE_LIST_SIZE];
    const int legal_count = session.position_given ? list_legal_moves(legal) : 0;
    bool named = false;
    for (int i = 0; i < legal_count; i++) {
        const Move& move = legal[i];
        if (argument != "all" && argument != move_text(move.from, move.to, move.flags))
            continue;
        named = true;
        if (!exclude)
            include_move(move);
        else if (!is_excluded(move))
            xboard2.excluded[xboard2.excluded_count++] = move;
    }
    if (!named && argument != "all") {
        report_error("invalid argument", line);
        return;
    }
    analysis_changed();
}

void user_move(const std::string& move)
{
    const bool readable = looks_like_move(move) || (castling_notation == CastlingNotation::CASTLING_SIDE &&
                                                    (move == "O-O" || move == "O-O-O"));
    if (!session.position_given || !readable || !play_and_record(move)) {
        illegal_move(move);
        return;
    }
    position_changed();
}

void start_new_game()
{
    castling_notation = CastlingNotation::KING_TO_SQUARE;
    new_game();
    forget_earlier_searches();
    engine_side = xboard2.analyzing ? NO_SIDE : BLACK;
    position_changed();
}

// A position the engine cannot play from is refused, and the old one kept
// whole: the GUI is told, and its moves are refused until it sets up
// another. An en-passant square no pawn can have made is dropped without a
// word, as engines of this protocol do: the position is what the GUI meant.
void set_board(const std::string& fen)
{
    begin_position_set_up();
    const bool taken = set_up_game_fen(fen).taken;
    end_position_set_up(taken);
    if (!taken) {
        send_line("tellusererror Illegal position");
        return;
    }
    position_changed();
}

void take_back_moves(int count, const std::string& line)
{
    if (!session.position_given || !take_back(count)) {
        report_error("command not legal now", line);
        return;
    }
    position_changed();
}

// "level MPS BASE INC": the base is MIN or MIN:SEC, with anything after it
// ignored as the document asks; the clock itself comes from "time".
bool read_full_level(const std::string& line)
{
    const char* end;
    long long moves;
    if (!read_c_integer(line.c_str() + std::strlen("level"), moves, end) || moves < 0 || moves > INT_MAX ||
        !is_blank(*end))
        return false;
    double base_minutes;
    if (!read_c_real(end, base_minutes, end) || !std::isfinite(base_minutes) || base_minutes < 0)
        return false;
    if (*end == ':') {
        double base_seconds;
        read_c_real(end + 1, base_seconds, end);
        if (!std::isfinite(base_seconds) || base_seconds < 0)
            return false;
    }
    while (*end != '\0' && !is_blank(*end))
        end++;
    double increment_s;
    if (!read_c_real(end, increment_s, end) || !std::isfinite(increment_s) || increment_s < 0 ||
        increment_s > LONGEST_INCREMENT_S)
        return false;
    if (!trimmed(end).empty())
        return false;
    set_level(session.time_control, int(moves));
    session.time_control.increment_ms = increment_s * MS_PER_SECOND;
    return true;
}

// "memory N" is the Hash option in megabytes; the GUI gives the most the
// engine may take, so a larger number is cut to the largest table.
void set_memory(const std::string& argument, const std::string& line)
{
    const EngineOption& hash = *find_option("Hash");
    int megabytes;
    if (!read_int(argument, megabytes) || megabytes < hash.min) {
        report_error("invalid argument", line);
        return;
    }
    if (megabytes > hash.max)
        megabytes = hash.max;
    if (!hash.set(megabytes))
        report_error("out of memory", line);
}

// "cores N" is the Threads option; the GUI gives the most the engine may
// use, so a larger number is cut to the most threads.
void set_cores(const std::string& argument, const std::string& line)
{
    const EngineOption& threads = *find_option("Threads");
    int cores;
    if (!read_int(argument, cores) || cores < threads.min) {
        report_error("invalid argument", line);
        return;
    }
    threads.set(cores < threads.max ? cores : threads.max);
}

// "option NAME=VALUE" for the options offered as features.
void read_option(const std::string& argument, const std::string& line)
{
    const size_t equals = argument.find('=');
    const EngineOption* option = find_option(trimmed(argument.substr(0, equals)));
    if (option == nullptr || !option->xboard_feature) {
        report_error("unknown option", line);
        return;
    }
    int value;
    if (equals == std::string::npos || !read_int(trimmed(argument.substr(equals + 1)), value) ||
        value < option->min || value > option->max || !option->set(value)) {
        report_error("invalid argument", line);
        return;
    }
}

bool set_value(bool done, const std::string& line)
{
    if (!done)
        report_error("invalid argument", line);
    return done;
}

}  // namespace

SearchLimits analysis_limits_now()
{
    SearchLimits limits = xboard2.analysis_limits;
    limits.lines = session.search_lines;
    if (xboard2.excluded_count == 0)
        return limits;
    Move legal[MOVE_LIST_SIZE];
    const int legal_count = list_legal_moves(legal);
    limits.chosen_move_count = 0;
    for (int i = 0; i < legal_count; i++)
        if (!is_excluded(legal[i]))
            limits.chosen_moves[limits.chosen_move_count++] = legal[i];
    // With every move excluded there is nothing left to choose among: the
    // analysis shows them all, as a GUI's "include all" would.
    return limits;
}

void report_error(const char* kind, const std::string& line)
{
    send_line(std::string("Error (") + kind + "): " + echo(line));
}

std::string pong_for(const std::string& line) { return "pong " + echo(argument_of(line)); }

namespace {

// A check box shows its value; a spin box its value and its range.
std::string feature_control(const EngineOption& option)
{
    if (option.kind == OptionKind::CHECK)
        return " -check " + std::to_string(option.current());
    return " -spin " + std::to_string(option.current()) + " " + std::to_string(option.min) + " " +
           std::to_string(option.max);
}

}  // namespace

void send_features()
{
    send_line(std::string("feature myname=\"Ostrel ") + VERSION_TEXT +
              "\" ping=1 setboard=1 usermove=1 time=1 draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 colors=0 "
              "playother=1 memory=1 san=0 nps=0 smp=1 pause=0 ics=0 name=0 variants=\"normal,fischerandom\" "
              "exclude=1");
    for (int i = 0; i < ENGINE_OPTION_COUNT; i++) {
        const EngineOption& option = ENGINE_OPTIONS[i];
        if (option.xboard_feature)
            send_line(std::string("feature option=\"") + option.name + feature_control(option) + "\"");
    }
    send_line("feature done=1");
}

void start_xboard2_session()
{
    xboard2 = Xboard2State();
    forget_finished_ponder();
    session.position_given = true;
    start_game_record();
    send_features();
}

namespace {

using Action = void (*)(const std::string& line, const std::string& argument);

struct Command {
    const char* word;
    Action run;
    // During an analysis every line but "." and "ping" waits for its end;
    // one that changes the position or the mode, or may, also ends it.
    bool disturbs_analysis;
    // The line may set the engine thinking: the lines behind it wait for
    // that search. Those that leave the position and the engine's side as
    // they are, or are meant for the running search, do not.
    bool may_start_search;
};

// Read and accepted, with nothing to do: the engine keeps no book, plays
// the same against anyone, and declines draws by saying nothing.
void accepted(const std::string&, const std::string&) {}

void set_engine_side(int side) { engine_side = side; }

// With no position (a setboard was refused) there is nothing to play: the
// GUI hears so at once rather than running the engine's clock for a move
// that never comes.
void engine_plays_side_to_move(const std::string& line, const std::string&)
{
    if (!session.position_given) {
        report_error("command not legal now", line);
        return;
    }
    set_engine_side(side_to_move);
}

void start_analysis(const std::string&, const std::string&)
{
    xboard2.analyzing = true;
    xboard2.analysis_due = true;
    engine_side = NO_SIDE;
}

// Fischer random castles O-O and O-O-O; every new game is standard chess
// until the GUI names its variant again.
void set_variant(const std::string& line, const std::string& argument)
{
    if (argument == "fischerandom")
        castling_notation = CastlingNotation::CASTLING_SIDE;
    else if (argument == "normal")
        castling_notation = CastlingNotation::KING_TO_SQUARE;
    else
        report_error("unknown command", line);
}

// Each command word of the protocol, known by the whole first word of a
// line; "quit" ends the session before any of these is looked at.
const Command COMMANDS[] = {
    {"protover", [](const std::string&, const std::string&) { send_features(); }, true, true},
    {"new", [](const std::string&, const std::string&) { start_new_game(); }, true, true},
    {"force", [](const std::string&, const std::string&) { set_engine_side(NO_SIDE); }, true, false},
    {"result", [](const std::string&, const std::string&) { set_engine_side(NO_SIDE); }, true, false},
    {"go", engine_plays_side_to_move, true, true},
    {"playother", [](const std::string&, const std::string&) { set_engine_side(side_to_move ^ 1); }, true,
     true},
    {"usermove", [](const std::string&, const std::string& argument) { user_move(argument); }, true, true},
    {"time",
     [](const std::string& line, const std::string&) {
         set_value(read_xboard_clock(session.time_control, line.c_str() + std::strlen("time")), line);
     },
     false, false},
    // The opponent's clock plays no part.
    {"otim",
     [](const std::string& line, const std::string& argument) { set_value(is_number(argument), line); },
     false, false},
    {"level", [](const std::string& line, const std::string&) { set_value(read_full_level(line), line); },
     false, false},
    {"st",
     [](const std::string& line, const std::string& argument) {
         set_value(read_fixed_move_time(session.time_control, argument.c_str()), line);
     },
     false, false},
    {"sd",
     [](const std::string& line, const std::string& argument) {
         set_value(read_depth_limit(session.time_control, argument.c_str()), line);
     },
     false, false},
    {"ping", [](const std::string& line, const std::string&) { send_line(pong_for(line)); }, true, false},
    {"setboard", [](const std::string&, const std::string& argument) { set_board(argument); }, true, true},
    {"undo", [](const std::string& line, const std::string&) { take_back_moves(1, line); }, true, true},
    {"remove", [](const std::string& line, const std::string&) { take_back_moves(2, line); }, true, true},
    {"post", [](const std::string&, const std::string&) { xboard2.show_thinking = true; }, false, false},
    {"nopost", [](const std::string&, const std::string&) { xboard2.show_thinking = false; }, false, false},
    {"analyze", start_analysis, true, true},
    {"exit", [](const std::string&, const std::string&) { xboard2.analyzing = false; }, true, false},
    // Outside a search there is no progress to tell; xboard stops asking.
    {".", accepted, true, false},
    {"memory", [](const std::string& line, const std::string& argument) { set_memory(argument, line); },
     false, false},
    {"option", [](const std::string& line, const std::string& argument) { read_option(argument, line); },
     false, false},
    {"exclude",
     [](const std::string& line, const std::string& argument) { change_exclusion(true, argument, line); },
     true, true},
    {"include",
     [](const std::string& line, const std::string& argument) { change_exclusion(false, argument, line); },
     true, true},
    {"cores", [](const std::string& line, const std::string& argument) { set_cores(argument, line); }, false,
     false},
    {"variant", set_variant, true, true},
    {"xboard", accepted, true, true},
    {"accepted", accepted, false, false},
    {"rejected", accepted, false, false},
    {"random", accepted, false, false},
    {"computer", accepted, false, false},
    {"name", accepted, false, false},
    {"rating", accepted, false, false},
    {"ics", accepted, false, false},
    {"hint", accepted, false, false},
    {"bk", accepted, false, false},
    {"hard", [](const std::string&, const std::string&) { session.ponder = true; }, false, false},
    {"easy", [](const std::string&, const std::string&) { session.ponder = false; }, false, false},
    {"draw", accepted, false, false},
    // Move now: outside a search there is nothing to cut short.
    {"?", accepted, true, false},
};

const Command* find_command(const std::string& word)
{
    for (const Command& command : COMMANDS)
        if (word == command.word)
            return &command;
    return nullptr;
}

}  // namespace

bool disturbs_analysis(const std::string& line)
{
    const Command* command = find_command(first_word(line));
    return command == nullptr || command->disturbs_analysis;
}

bool changes_analysis_lines(const std::string& line)
{
    const std::string argument = argument_of(line);
    return first_word(line) == "option" && trimmed(argument.substr(0, argument.find('='))) == "MultiPV";
}

bool xboard2_may_start_search(const std::string& line)
{
    const std::string word = first_word(line);
    if (word == "quit")
        return false;
    const Command* command = find_command(word);
    return command == nullptr || command->may_start_search;
}

Xboard2Step handle_xboard2_line(const std::string& line)
{
    hear_line_after_ponder(line);
    const std::string word = first_word(line);
    if (word == "quit")
        return Xboard2Step::QUIT;
    if (const Command* command = find_command(word))
        command->run(line, argument_of(line));
    else if (looks_like_move(line))
        user_move(line);
    else
        report_error("unknown command", line);
    return Xboard2Step::READ_NEXT;
}
