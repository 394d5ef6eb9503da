// The commands of protocol 2, each known by its whole first word. Unlike
// protocol 1, every line gets an answer when it cannot be carried out: a
// GUI shows the user "Illegal move" or "Error", where silence would leave
// it waiting or out of step.
#include <cstring>

#include "driver/game_fen.h"
#include "driver/game_record.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/text.h"
#include "driver/xboard2/xboard2.h"
#include "driver/xboard_words.h"
#include "movegen/movegen.h"
#include "position/position.h"

Xboard2State xboard2;

namespace {

void illegal_move(const std::string& move) { send_line("Illegal move: " + echo(move)); }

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
    if (!session.position_given || !readable || !play_and_record(session.game, move)) {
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
    if (!session.position_given || !take_back(session.game, count)) {
        report_error("command not legal now", line);
        return;
    }
    position_changed();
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

void start_xboard2_session()
{
    xboard2 = Xboard2State();
    forget_finished_ponder();
    session.position_given = true;
    start_game_record(session.game);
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
    {"level",
     [](const std::string& line, const std::string&) {
         set_value(read_full_level(session.time_control, line), line);
     },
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
    {"memory",
     [](const std::string& line, const std::string& argument) { set_clamped("Hash", argument, line); }, false,
     false},
    {"option", [](const std::string& line, const std::string& argument) { read_option(argument, line); },
     false, false},
    {"exclude",
     [](const std::string& line, const std::string& argument) { change_exclusion(true, argument, line); },
     true, true},
    {"include",
     [](const std::string& line, const std::string& argument) { change_exclusion(false, argument, line); },
     true, true},
    {"cores",
     [](const std::string& line, const std::string& argument) { set_clamped("Threads", argument, line); },
     false, false},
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
