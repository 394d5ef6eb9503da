// Reading the GUI's text and showing it back: words, numbers, the shape of
// a move, and a quotation that is safe on one line. The protocols part
// words and read numbers by rules of their own; each rule is one named
// variant here, so that no protocol writes its own copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The characters that part words: xboard's blank and tab, and UCI's, which
// also part at a carriage return inside a line.
inline constexpr const char* XBOARD_BLANKS = " \t";
inline constexpr const char* UCI_BLANKS = " \t\r";

bool is_blank(char c, const char* blanks = XBOARD_BLANKS);

// The words of a line, however many blanks stand between them.
std::vector<std::string> split_words(const std::string& line, const char* blanks = UCI_BLANKS);

// The text before the line's first blank: empty when the line begins with
// one, as xboard reads a command word.
std::string first_word(const std::string& line);
// Whether a line as protocol 1 reads it (its line end still on) begins
// with this whole word.
bool starts_with_word(const char* line, const char* word);
// What follows the first word, without the blanks around it.
std::string argument_of(const std::string& line);
std::string trimmed(const std::string& text);
// Names that GUIs write in either case compare in this one.
std::string lower_case(const std::string& text);

// UCI's whole numbers: an optional minus and digits, nothing else, from
// min to max.
bool read_number(const std::string& text, long long min, long long max, long long& value);
// A count (nodes): digits only, any size up to 2^64 - 1.
bool read_count(const std::string& text, uint64_t& value);

// xboard's numbers, as the C library reads them: blanks and a sign may come
// before the number, end is left just past it. False when no number is
// there, or the integer does not fit; out_of_range, when asked for, says
// whether the real over- or underflowed.
bool read_c_integer(const char* text, long long& value, const char*& end);
bool read_c_real(const char* text, double& value, const char*& end, bool* out_of_range = nullptr);
// The leading number of a protocol-1 line's argument as it has always been
// read: anything may follow it; false when there is none or it does not fit
// an int (or overflows a double).
bool read_leading_int(const char* text, int& value);
bool read_leading_real(const char* text, double& value);
// Nothing but blanks, carriage returns and newlines up to the end.
bool only_blanks_after(const char* end);

// e2e4 or e7e8q: four or five characters in coordinate notation, legal or
// not.
bool looks_like_move(const std::string& text);
// Two squares at the start, whatever follows: UCI's searchmoves list ends
// at the first word that is not one.
bool begins_with_squares(const std::string& text);

// The GUI's text as it may be shown back: no control characters that could
// break the line (each shown as '?'), and no megabyte of it.
struct EchoRule {
    size_t longest;      // characters kept
    bool ascii_only;     // bytes past ASCII shown as '?' too
    bool marks_the_cut;  // "..." where the text was cut
};
// xboard's "Illegal move: ..." and "Error (...): ..." echo the whole line.
inline constexpr EchoRule XBOARD_ECHO = {200, false, false};
// UCI's "info string" quotes a word or a line: enough to tell which it was.
inline constexpr EchoRule UCI_QUOTE = {60, true, true};

std::string echo(const std::string& text, const EchoRule& rule = XBOARD_ECHO);
