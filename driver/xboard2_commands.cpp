// The commands of protocol 2, each known by its whole first word. Unlike
// protocol 1, every line gets an answer when it cannot be carried out: a
// GUI shows the user "Illegal move" or "Error", where silence would leave
// it waiting or out of step.
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driver/clock.h"
#include "driver/driver.h"
#include "driver/game_fen.h"
#include "driver/game_record.h"
#include "driver/hash_size.h"
#include "driver/move_limits.h"
#include "driver/output.h"
#include "driver/xboard2.h"
#include "movegen/movegen.h"
#include "position/position.h"
#include "search/think.h"
#include "search/tt.h"

Xboard2Session session;

namespace {

constexpr const char* OVERHEAD_OPTION = "Move Overhead";
constexpr double MS_PER_SECOND = 1000;
// An increment of a day a move is as good as no clock.
constexpr double LONGEST_INCREMENT_S = 24 * 60 * 60;
// An echo of the GUI's text is cut here: enough to tell which line it was.
constexpr size_t LONGEST_ECHO = 200;

// The GUI's text as it may be shown back: no control characters that could
// break the line, and no megabyte of it.
std::string echo(const std::string& text)
{
    std::string shown = text.substr(0, LONGEST_ECHO);
    for (char& c : shown)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            c = '?';
    return shown;
}

void illegal_move(const std::string& move) { send_line("Illegal move: " + echo(move)); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && is_blank(text[begin]))
        begin++;
    while (end > begin && is_blank(text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

// A whole number and nothing else; false when there is none or it does not
// fit an int.
bool read_int(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end;
    errno = 0;
    long long number = std::strtoll(begin, &end, 10);
    if (end == begin || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX)
        return false;
    value = int(number);
    return true;
}

bool is_number(const std::string& text)
{
    const char* begin = text.c_str();
    char* end;
    std::strtod(begin, &end);
    return end != begin && *end == '\0';
}

// e2e4 or e7e8q: the shape of a move in coordinate notation, legal or not.
bool looks_like_move(const std::string& text)
{
    auto is_file = [](char c) { return c >= 'a' && c <= 'h'; };
    auto is_rank = [](char c) { return c >= '1' && c <= '8'; };
    if (text.size() != 4 && text.size() != 5)
        return false;
    if (!is_file(text[0]) || !is_rank(text[1]) || !is_file(text[2]) || !is_rank(text[3]))
        return false;
    return text.size() == 4 || std::string("qrbn").find(text[4]) != std::string::npos;
}

void position_changed()
{
    if (session.analyzing)
        session.analysis_due = true;
}

void user_move(const std::string& move)
{
    if (session.position_refused || !looks_like_move(move) || !play_and_record(move)) {
        illegal_move(move);
        return;
    }
    position_changed();
}

void new_game()
{
    set_fen(START_FEN);
    clear_hash();
    forget_earlier_searches();
    start_game_record();
    engine_side = session.analyzing ? NO_SIDE : BLACK;
    depth_limit = DEEPEST_ITERATION;
    session.position_refused = false;
    position_changed();
}

// A position the engine cannot play from is refused, and the old one kept
// whole: the GUI is told, and its moves are refused until it sets up
// another. An en-passant square no pawn can have made is dropped without a
// word, as engines of this protocol do: the position is what the GUI meant.
void set_board(const std::string& fen)
{
    static SavedPosition before;
    save_position(before);
    const int side = engine_side;
    if (!set_up_game_fen(fen).taken) {
        restore_position(before);
        session.position_refused = true;
        send_line("tellusererror Illegal position");
        return;
    }
    engine_side = side;
    start_game_record();
    session.position_refused = false;
    position_changed();
}

void take_back_moves(int count, const std::string& line)
{
    if (session.position_refused || !take_back(count)) {
        report_error("command not legal now", line);
        return;
    }
    position_changed();
}

// "level MPS BASE INC": the base is MIN or MIN:SEC, with anything after it
// ignored as the document asks; the clock itself comes from "time".
bool read_full_level(const std::string& line)
{
    const char* text = line.c_str() + std::strlen("level");
    char* end;
    errno = 0;
    long moves = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE || moves < 0 || moves > INT_MAX || !is_blank(*end))
        return false;
    const char* base_text = end;
    double base_minutes = std::strtod(base_text, &end);
    if (end == base_text || !std::isfinite(base_minutes) || base_minutes < 0)
        return false;
    if (*end == ':') {
        double base_seconds = std::strtod(end + 1, &end);
        if (!std::isfinite(base_seconds) || base_seconds < 0)
            return false;
    }
    while (*end != '\0' && !is_blank(*end))
        end++;
    const char* increment_text = end;
    double increment_s = std::strtod(increment_text, &end);
    if (end == increment_text || !std::isfinite(increment_s) || increment_s < 0 ||
        increment_s > LONGEST_INCREMENT_S)
        return false;
    if (!trimmed(end).empty() || !read_level(line.c_str()))
        return false;
    increment_ms = increment_s * MS_PER_SECOND;
    return true;
}

void set_memory(const std::string& argument, const std::string& line)
{
    int megabytes;
    if (!read_int(argument, megabytes) || megabytes < MIN_HASH_MB) {
        report_error("invalid argument", line);
        return;
    }
    // The GUI gives the most the engine may take.
    if (megabytes > MAX_HASH_MB)
        megabytes = MAX_HASH_MB;
    if (!set_hash_megabytes(megabytes))
        report_error("out of memory", line);
}

void set_cores(const std::string& argument, const std::string& line)
{
    int cores;
    if (!read_int(argument, cores) || cores < 1) {
        report_error("invalid argument", line);
        return;
    }
    // The GUI gives the most the engine may use.
    set_search_threads(cores < MAX_SEARCH_THREADS ? cores : MAX_SEARCH_THREADS);
}

void set_option(const std::string& argument, const std::string& line)
{
    const size_t equals = argument.find('=');
    const std::string name = trimmed(argument.substr(0, equals));
    if (name != OVERHEAD_OPTION) {
        report_error("unknown option", line);
        return;
    }
    int value;
    if (equals == std::string::npos || !read_int(trimmed(argument.substr(equals + 1)), value) || value < 0 ||
        value > MAX_MOVE_OVERHEAD_MS) {
        report_error("invalid argument", line);
        return;
    }
    move_overhead_ms = value;
}

// Read and accepted, with nothing to do: the engine keeps no book, does
// not ponder, plays the same against anyone, and declines draws by saying
// nothing.
constexpr const char* ACCEPTED_WORDS[] = {
    "xboard", "accepted", "rejected", "random", "computer", "name", "rating",
    "ics",    "hint",     "bk",       "hard",   "easy",     "draw", "?",
};

bool is_accepted_word(const std::string& word)
{
    for (const char* accepted : ACCEPTED_WORDS)
        if (word == accepted)
            return true;
    return false;
}

bool set_value(bool done, const std::string& line)
{
    if (!done)
        report_error("invalid argument", line);
    return done;
}

}  // namespace

void report_error(const char* kind, const std::string& line)
{
    send_line(std::string("Error (") + kind + "): " + echo(line));
}

std::string first_word(const std::string& line) { return line.substr(0, line.find_first_of(" \t")); }

std::string pong_for(const std::string& line)
{
    const size_t word_end = line.find_first_of(" \t");
    return "pong " + echo(word_end == std::string::npos ? "" : trimmed(line.substr(word_end)));
}

void send_features()
{
    send_line(std::string("feature myname=\"Ostrel ") + VERSION_TEXT +
              "\" ping=1 setboard=1 usermove=1 time=1 draw=0 sigint=0 sigterm=0 reuse=1 analyze=1 colors=0 "
              "playother=1 memory=1 san=0 nps=0 smp=1 pause=0 ics=0 name=0 variants=\"normal\"");
    send_line(std::string("feature option=\"") + OVERHEAD_OPTION + " -spin " +
              std::to_string(move_overhead_ms) + " 0 " + std::to_string(MAX_MOVE_OVERHEAD_MS) + "\"");
    send_line("feature done=1");
}

void start_xboard2_session()
{
    session = Xboard2Session();
    start_game_record();
    send_features();
}

Xboard2Step handle_xboard2_line(const std::string& line)
{
    const size_t word_end = line.find_first_of(" \t");
    const std::string word = first_word(line);
    const std::string argument = word_end == std::string::npos ? "" : trimmed(line.substr(word_end));

    if (word == "quit")
        return Xboard2Step::QUIT;
    if (word == "protover")
        send_features();
    else if (word == "new")
        new_game();
    else if (word == "force" || word == "result")
        engine_side = NO_SIDE;
    else if (word == "go")
        engine_side = side_to_move;
    else if (word == "playother")
        engine_side = side_to_move ^ 1;
    else if (word == "usermove")
        user_move(argument);
    else if (word == "time")
        set_value(read_time(line.c_str()), line);
    else if (word == "otim")
        set_value(is_number(argument), line);  // the opponent's clock plays no part
    else if (word == "level")
        set_value(read_full_level(line), line);
    else if (word == "st")
        set_value(set_fixed_move_time(argument.c_str()), line);
    else if (word == "sd")
        set_value(set_depth_limit(argument.c_str()), line);
    else if (word == "ping")
        send_line(pong_for(line));
    else if (word == "setboard")
        set_board(argument);
    else if (word == "undo")
        take_back_moves(1, line);
    else if (word == "remove")
        take_back_moves(2, line);
    else if (word == "post" || word == "nopost")
        session.show_thinking = word == "post";
    else if (word == "analyze") {
        session.analyzing = true;
        session.analysis_due = true;
        engine_side = NO_SIDE;
    } else if (word == "exit")
        session.analyzing = false;
    else if (word == ".")
        ;  // outside a search there is no progress to tell; xboard stops asking
    else if (word == "memory")
        set_memory(argument, line);
    else if (word == "cores")
        set_cores(argument, line);
    else if (word == "option")
        set_option(argument, line);
    else if (word == "variant" && argument == "normal")
        ;
    else if (is_accepted_word(word))
        ;
    else if (looks_like_move(line))
        user_move(line);
    else
        report_error("unknown command", line);
    return Xboard2Step::READ_NEXT;
}
