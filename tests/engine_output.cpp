// Sorting what the engine printed into banner, report, cut, move and result
// lines, and checking typed moves on the library's own position.
#include "engine_output.h"

#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "driver/session.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

const std::string BANNER = "Ostrel Ver. 0.172 QZ ";

bool is_result_line(const std::string& line)
{
    return line == "1-0 {White Mates}" || line == "0-1 {Black Mates}" || line == "1/2-1/2 {Draw}";
}

}  // namespace

// Empty lines are kept, and a last line without a newline still counts: "a\n\nb" gives "a", "" and
// "b". A newline at the very end adds no empty line.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> words_of(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned. An empty prefix fits every text.
bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<std::string> lines_starting(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : lines_of(output))
        if (starts_with(line, prefix))
            found.push_back(line);
    return found;
}

std::vector<std::string> words_after(const std::string& line, const std::string& key)
{
    std::vector<std::string> words = words_of(line);
    // The key must equal a whole word, and its first occurrence wins. A key that ends the line
    // gives the same empty list as a missing one.
    for (size_t i = 0; i < words.size(); i++)
        if (words[i] == key)
            return std::vector<std::string>(words.begin() + long(i) + 1, words.end());
    return {};
}

bool is_report_line(const std::string& line)
{
    // Static, so the pattern is compiled once for the whole run. The match covers the entire line:
    // each move of the variation needs a blank after it, the last one too, and the variation may
    // be empty.
    static const std::regex format(
        R"([ \d]\d  [ \-\d]{5}-?\d [ \d]{7}\d [ \d]{11}\d (([a-h][1-8][a-h][1-8][qrbn]?|O-O(-O)?) )*)");
    return std::regex_match(line, format);
}

std::vector<Turn> turns_of(const std::string& output, std::vector<std::string>& stray)
{
    std::vector<Turn> turns;
    Turn turn;
    // Counts gather in turn until a move or result line closes it; it then starts afresh. Report
    // and cut lines after the last such line belong to no returned turn.
    for (const std::string& line : lines_of(output)) {
        if (line == BANNER)
            continue;
        if (is_report_line(line)) {
            turn.report_lines++;
        } else if (line.rfind("cut ", 0) == 0) {
            turn.cut_lines++;
        } else if (line.rfind("move ", 0) == 0 && line.size() >= 10 && line.back() == ' ') {
            // The shortest line taken, "move e2e4 ", has 10 characters: 5 for the prefix, 4 for
            // the move, 1 for the blank. So substr(5, 10 - 6) yields "e2e4", and a promotion
            // letter makes it one longer.
            turn.move = line.substr(5, line.size() - 6);
            turns.push_back(turn);
            turn = Turn{};
        } else if (is_result_line(line)) {
            turn.result = line;
            turns.push_back(turn);
            turn = Turn{};
        } else {
            stray.push_back(line);
        }
    }
    return turns;
}

std::vector<Turn> play_script(const std::string& script)
{
    EngineRun run = run_engine_with(script);
    EXPECT_EQ(run.exit_status, 0) << script;
    // The banner has to open the output, since turns_of would skip it anywhere. These checks do
    // not stop the function, so the caller still gets the turns after a failure.
    EXPECT_EQ(run.output.rfind(BANNER + "\n", 0), 0u) << run.output;
    std::vector<std::string> stray;
    std::vector<Turn> turns = turns_of(run.output, stray);
    EXPECT_TRUE(stray.empty()) << "unexpected line: " << (stray.empty() ? "" : stray[0]);
    for (const Turn& turn : turns)
        EXPECT_EQ(turn.cut_lines, 1);
    return turns;
}

// Sets just one of move and result and leaves the other as the caller passed it, so pass both
// empty to tell which came. Other lines, such as reports, are read and dropped.
bool next_move(EngineChild& engine, std::string& move, std::string& result, int timeout_ms)
{
    for (std::string line; read_line(engine, line, timeout_ms);) {
        if (line.rfind("move ", 0) == 0) {
            move = line.substr(5, line.size() - 6);
            return true;
        }
        if (is_result_line(line)) {
            result = line;
            return true;
        }
    }
    return false;
}

int legal_move_count()
{
    Move list[MOVE_LIST_SIZE];
    return list_legal_moves(list);
}

// Overwrites the library's one position, which legal_move_count reads too. On success it stays as
// it is after the last move, ready for further checks.
bool all_legal(const char* fen, const std::vector<std::string>& moves)
{
    set_fen(fen);
    for (const std::string& move : moves)
        if (!enter_move(move.c_str()))
            return false;
    return true;
}

std::vector<std::string> read_until(EngineChild& engine, const std::string& prefix, int timeout_ms)
{
    // The deadline is fixed once, so a steady flow of other lines cannot extend it. With 500 ms
    // allowed and a line after 200 ms, the next read gets about 300. Lines read before time runs
    // out are still returned.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<std::string> lines;
    std::string line;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0 || !read_line(engine, line, int(left.count())))
            break;
        lines.push_back(line);
        if (starts_with(line, prefix))
            break;
    }
    return lines;
}

int count_starting(const std::vector<std::string>& lines, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : lines)
        count += starts_with(line, prefix);
    return count;
}

// The steady clock ignores changes to the system time; part milliseconds are cut off, so 1.9 ms
// reads as 1.
long ms_since(std::chrono::steady_clock::time_point start)
{
    return long(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}
