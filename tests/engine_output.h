// Reading what the engine writes: its lines sorted into turns, and its
// replies one at a time from a running engine.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine_process.h"

std::vector<std::string> lines_of(const std::string& text);
// The words of a line, split at white space.
std::vector<std::string> words_of(const std::string& line);
bool starts_with(const std::string& text, const std::string& prefix);
// The lines of output that start with prefix.
std::vector<std::string> lines_starting(const std::string& output, const std::string& prefix);
// The words after key in a line, up to its end; none when key is missing.
std::vector<std::string> words_after(const std::string& line, const std::string& key);

// A search report line: "%2d  %6d %8d %12llu " and a variation.
bool is_report_line(const std::string& line);

// What one engine turn printed: its report lines, one cut line, then a move
// or a result.
struct Turn {
    int report_lines = 0;
    int cut_lines = 0;
    std::string move;    // without "move " and the trailing blank
    std::string result;  // a result line, when the game ended
};

// The turns of a whole run; every line that is neither a banner, report,
// cut, move nor result line goes to stray.
std::vector<Turn> turns_of(const std::string& output, std::vector<std::string>& stray);

// Runs the script through a fresh engine and returns its turns; fails the
// test on a bad exit, a missing banner, a stray line or a turn without its
// one cut line.
std::vector<Turn> play_script(const std::string& script);

// Waits for the engine's next move or result line; false when none comes
// within timeout_ms.
bool next_move(EngineChild& engine, std::string& move, std::string& result, int timeout_ms = 20000);

// Legal moves of the library's own position.
int legal_move_count();

// Replays typed moves on the library's position from fen; false at the
// first that is not legal there.
bool all_legal(const char* fen, const std::vector<std::string>& moves);

// The lines up to the first that starts with prefix (kept as the last), or
// all that came within timeout_ms.
std::vector<std::string> read_until(EngineChild& engine, const std::string& prefix, int timeout_ms);
int count_starting(const std::vector<std::string>& lines, const std::string& prefix);

long ms_since(std::chrono::steady_clock::time_point start);
