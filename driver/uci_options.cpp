// The handshake and the options a GUI can set: the table's size, the
// threads (one), a button that clears the table and the time held back on
// every move. There is no Ponder option: the engine does not ponder, and a
// GUI that finds none never asks it to.
#include <cctype>

#include "driver/driver.h"
#include "driver/hash_size.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/uci.h"
#include "search/tt.h"

namespace {

constexpr int ONLY_THREAD_COUNT = 1;

// The overhead the engine started with, measured for its own output and
// scheduling, is the option's default.
int default_move_overhead_ms = -1;

std::string lower_case(const std::string& text)
{
    std::string lower = text;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// The words from first up to the word stop (or the end), joined by blanks.
std::string join_until(const std::vector<std::string>& words, size_t first, const char* stop, size_t& end)
{
    std::string joined;
    for (end = first; end < words.size() && lower_case(words[end]) != stop; end++)
        joined += (end > first ? " " : "") + words[end];
    return joined;
}

std::string spin_line(const char* name, int value, int min, int max)
{
    return std::string("option name ") + name + " type spin default " + std::to_string(value) + " min " +
           std::to_string(min) + " max " + std::to_string(max);
}

// A spin option's value, or a message that it was refused.
bool read_spin(const char* name, const std::string& value, int min, int max, int& result)
{
    long long read;
    if (!read_number(value, min, max, read)) {
        send_info_string(std::string("refused ") + name + " " + quoted(value) + ": a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max) + " is needed");
        return false;
    }
    result = int(read);
    return true;
}

void set_hash(const std::string& value)
{
    int megabytes;
    if (!read_spin("Hash", value, MIN_HASH_MB, MAX_HASH_MB, megabytes))
        return;
    if (!set_hash_megabytes(megabytes))
        send_info_string("refused Hash " + value + ": the memory cannot be had; the table keeps its size");
}

void set_threads(const std::string& value)
{
    int threads;
    read_spin("Threads", value, ONLY_THREAD_COUNT, ONLY_THREAD_COUNT, threads);
}

void set_move_overhead(const std::string& value)
{
    int overhead;
    if (read_spin("Move Overhead", value, 0, MAX_MOVE_OVERHEAD_MS, overhead))
        session.time_control.move_overhead_ms = overhead;
}

}  // namespace

void send_uci_identity()
{
    if (default_move_overhead_ms < 0)
        default_move_overhead_ms = session.time_control.move_overhead_ms;
    send_line(std::string("id name Ostrel ") + VERSION_TEXT);
    send_line("id author the Ostrel developers");
    send_line(spin_line("Hash", DEFAULT_HASH_MB, MIN_HASH_MB, MAX_HASH_MB));
    send_line(spin_line("Threads", ONLY_THREAD_COUNT, ONLY_THREAD_COUNT, ONLY_THREAD_COUNT));
    send_line("option name Clear Hash type button");
    send_line(spin_line("Move Overhead", default_move_overhead_ms, 0, MAX_MOVE_OVERHEAD_MS));
    send_line("uciok");
}

// "setoption name NAME [value VALUE]": names are read without regard to
// case, as GUIs write them either way.
void set_option(const std::vector<std::string>& words, size_t first)
{
    if (first >= words.size() || lower_case(words[first]) != "name") {
        send_info_string("refused setoption: \"name\" expected");
        return;
    }
    size_t value_at;
    std::string name = join_until(words, first + 1, "value", value_at);
    size_t end;
    std::string value = value_at < words.size() ? join_until(words, value_at + 1, "", end) : "";
    std::string key = lower_case(name);
    if (key == "hash")
        set_hash(value);
    else if (key == "threads")
        set_threads(value);
    else if (key == "clear hash")
        clear_hash();
    else if (key == "move overhead")
        set_move_overhead(value);
    else
        send_info_string("refused setoption: no option " + quoted(name));
}

// The next search is of another game: the table forgets the old one, and
// the clock's count of moves starts again.
void new_uci_game()
{
    clear_hash();
    restart_move_count(session.time_control);
}
