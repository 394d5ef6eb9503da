// Reading the words and numbers of a UCI line, and quoting them back.
#include <cerrno>
#include <cstdlib>

#include "driver/output.h"
#include "driver/uci.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Enough of a refused word to tell which it was; a GUI shows the line.
constexpr size_t LONGEST_QUOTE = 60;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool all_digits(const std::string& text, size_t from)
{
    if (from >= text.size())
        return false;
    for (size_t i = from; i < text.size(); i++)
        if (!is_digit(text[i]))
            return false;
    return true;
}

}  // namespace

std::vector<std::string> split_words(const std::string& line)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            i++;
        size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            i++;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool read_number(const std::string& text, long long min, long long max, long long& value)
{
    // strtoll alone would take leading blanks, a plus sign and trailing text.
    size_t digits_from = !text.empty() && text[0] == '-' ? 1 : 0;
    if (!all_digits(text, digits_from))
        return false;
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

std::string quoted(const std::string& text)
{
    std::string shown;
    for (size_t i = 0; i < text.size() && i < LONGEST_QUOTE; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Only printable ASCII: a GUI shows the line as text of its own.
        shown.push_back(c < 0x20 || c >= 0x7f ? '?' : char(c));
    }
    if (text.size() > LONGEST_QUOTE)
        shown += "...";
    return shown;
}

void send_info_string(const std::string& text) { send_line("info string " + text); }

std::string move_text(const Move& move) { return move_text(move.from, move.to, move.flags); }
