// Everything the engine writes goes through these routines, to standard
// output. Nothing here flushes unless it says so: a GUI reads through a
// pipe, and the flush points are part of what it sees.
#pragma once

#include <cstdint>
#include <string>

#include "position/position.h"

// Flushed at once: a GUI that waits for the engine's first line before it
// sends anything must not wait for the first search.
void print_banner(const char* version);

void print_text(const char* text);
void flush_output();

// One whole line, its newline added, flushed, and never interleaved with
// another line sent this way from another thread: the front-ends that
// answer while the engine thinks write through this.
void send_line(const std::string& text);

// The result when the side to move has no legal move, without a newline.
const char* result_text(bool in_check, int side_to_move);

// How castling is written and read. The standard game's notation moves the
// king to its square (e1g1); UCI's Chess960 has the king take its own rook
// (e1h1), which no other move is; protocol 2's Fischer random names the
// side (O-O, O-O-O). The one setting of the session: the protocols set it
// with UCI_Chess960 and with xboard's variant.
enum class CastlingNotation { KING_TO_SQUARE, KING_TAKES_ROOK, CASTLING_SIDE };
extern CastlingNotation castling_notation;
// Shuffled starts are played: FENs read in every castling form.
inline bool playing_chess960() { return castling_notation != CastlingNotation::KING_TO_SQUARE; }

// Coordinate notation: e2e4, e7e8q; always followed by one blank.
void print_move(int from, int to, int flags);
// The same move without the blank, for lines built whole.
std::string move_text(int from, int to, int flags);

// The fixed-width header of a search report line.
std::string report_header_text(int depth, int score, int centiseconds, uint64_t nodes);

void print_cut_line(int cut_count);

// The FEN reader's complaint, in the words the engine has always used.
void print_fen_complaint(FenComplaint complaint);
