// The text helpers of every protocol.
#include "driver/text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// False when nothing stands at or after from, so an empty text and a lone "-" are both refused as
// numbers.
bool all_digits(const std::string& text, size_t from)
{
    if (from >= text.size())
        return false;
    for (size_t i = from; i < text.size(); i++)
        if (!is_digit(text[i]))
            return false;
    return true;
}

bool is_file(char c) { return c >= 'a' && c <= 'h'; }
bool is_rank(char c) { return c >= '1' && c <= '8'; }

}  // namespace

// strchr also finds the terminating null of blanks, so without the first test a null byte inside a
// line would count as a blank.
bool is_blank(char c, const char* blanks) { return c != '\0' && std::strchr(blanks, c) != nullptr; }

namespace {

// Calls word(start, length) for each word of line, in order.
template <typename Word> void for_each_word(const std::string& line, const char* blanks, Word word)
{
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i], blanks))
            i++;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i], blanks))
            i++;
        if (i > start)
            word(start, i - start);
    }
}

}  // namespace

// The words are counted first, so that a line of a long game's moves takes
// one allocation for its list, not one each time the list outgrows itself.
std::vector<std::string> split_words(const std::string& line, const char* blanks)
{
    size_t count = 0;
    for_each_word(line, blanks, [&](size_t, size_t) { count++; });
    std::vector<std::string> words;
    words.reserve(count);
    for_each_word(line, blanks,
                  [&](size_t start, size_t length) { words.push_back(line.substr(start, length)); });
    return words;
}

std::string first_word(const std::string& line) { return line.substr(0, line.find_first_of(XBOARD_BLANKS)); }

// The lengths must match before the characters are compared, so "go" is not found at the start of
// "gone".
bool starts_with_word(const char* line, const char* word)
{
    size_t word_length = std::strcspn(line, " \t\r\n");
    return word_length == std::strlen(word) && std::strncmp(line, word, word_length) == 0;
}

// A line that begins with a blank has an empty first word, so all of its text, trimmed, is the
// argument.
std::string argument_of(const std::string& line)
{
    const size_t word_end = line.find_first_of(XBOARD_BLANKS);
    return word_end == std::string::npos ? "" : trimmed(line.substr(word_end));
}

std::string lower_case(const std::string& text)
{
    std::string lower = text;
    // tolower is undefined for negative values other than EOF, which a plain char past ASCII can
    // be.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && is_blank(text[begin]))
        begin++;
    while (end > begin && is_blank(text[end - 1]))
        end--;
    return text.substr(begin, end - begin);
}

bool read_number(const std::string& text, long long min, long long max, long long& value)
{
    // strtoll alone would take leading blanks, a plus sign and trailing text.
    size_t digits_from = !text.empty() && text[0] == '-' ? 1 : 0;
    if (!all_digits(text, digits_from))
        return false;
    // strtoll sets errno on overflow but never clears it, so an ERANGE from an earlier call would
    // refuse a good number.
    errno = 0;
    long long read = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || read < min || read > max)
        return false;
    value = read;
    return true;
}

bool read_count(const std::string& text, uint64_t& value)
{
    if (!all_digits(text, 0))
        return false;
    errno = 0;
    unsigned long long read = std::strtoull(text.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    value = uint64_t(read);
    return true;
}

// value is written even when the result is false: 0 when no number is there, the nearest long long
// when it does not fit. end equals text only when nothing was read.
bool read_c_integer(const char* text, long long& value, const char*& end)
{
    char* past;
    errno = 0;
    value = std::strtoll(text, &past, 10);
    end = past;
    return past != text && errno != ERANGE;
}

// Unlike read_c_integer, this returns true for a number out of range; a caller that minds must ask
// for out_of_range.
bool read_c_real(const char* text, double& value, const char*& end, bool* out_of_range)
{
    char* past;
    errno = 0;
    value = std::strtod(text, &past);
    if (out_of_range)
        *out_of_range = errno == ERANGE;
    end = past;
    return past != text;
}

// sscanf reads the number, as protocol 1 always has: it refuses text such
// as "0x" that strtod would read in part. A number out of its type's range
// leaves sscanf's result undefined; strtoll and strtod read the same text
// and say so.
bool read_leading_int(const char* text, int& value)
{
    long long read;
    const char* end;
    const bool readable = read_c_integer(text, read, end);
    // "3000000000" fits a long long but not an int, and is refused here. Text with no number goes
    // on to sscanf, which refuses it.
    if (end != text && (!readable || read < INT_MIN || read > INT_MAX))
        return false;
    return std::sscanf(text, "%d", &value) == 1;
}

// value may be overwritten even on false: "1e999" leaves infinity in it. A written "inf" is no
// range error and is accepted, so callers that need a finite number must check.
bool read_leading_real(const char* text, double& value)
{
    const char* end;
    bool out_of_range;
    // An underflow reads as the nearest small number; only an overflow is
    // no number at all.
    if (read_c_real(text, value, end, &out_of_range) && out_of_range && std::isinf(value))
        return false;
    return std::sscanf(text, "%lf", &value) == 1;
}

bool only_blanks_after(const char* end)
{
    while (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n')
        end++;
    return *end == '\0';
}

bool begins_with_squares(const std::string& text)
{
    return text.size() >= 4 && is_file(text[0]) && is_rank(text[1]) && is_file(text[2]) && is_rank(text[3]);
}

bool looks_like_move(const std::string& text)
{
    if ((text.size() != 4 && text.size() != 5) || !begins_with_squares(text))
        return false;
    return text.size() == 4 || std::strchr("qrbn", text[4]) != nullptr;
}

std::string echo(const std::string& text, const EchoRule& rule)
{
    std::string shown = text.substr(0, rule.longest);
    for (char& c : shown) {
        // Where char is signed, bytes past ASCII would be negative and pass for control
        // characters, even under a rule that keeps them.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || (rule.ascii_only && byte > 0x7f))
            c = '?';
    }
    // The dots come on top of longest: under UCI_QUOTE, 61 characters become 60 and "...".
    if (rule.marks_the_cut && text.size() > rule.longest)
        shown += "...";
    return shown;
}
