// The handshake and the options a GUI can set, from the engine's table of
// options.
#include "driver/options.h"
#include "driver/output.h"
#include "driver/session.h"
#include "driver/uci/uci.h"
#include "search/think.h"

namespace {

// The words from first up to the word stop (or the end), joined by blanks.
std::string join_until(const std::vector<std::string>& words, size_t first, const char* stop, size_t& end)
{
    std::string joined;
    for (end = first; end < words.size() && lower_case(words[end]) != stop; end++)
        joined += (end > first ? " " : "") + words[end];
    return joined;
}

std::string option_line(const EngineOption& option)
{
    const std::string line = std::string("option name ") + option.name;
    if (option.kind == OptionKind::BUTTON)
        return line + " type button";
    if (option.kind == OptionKind::CHECK)
        return line + " type check default " + (option.uci_default ? "true" : "false");
    return line + " type spin default " + std::to_string(option.uci_default) + " min " +
           std::to_string(option.min) + " max " + std::to_string(option.max);
}

// A spin option's value, or a message that it was refused.
bool read_spin(const EngineOption& option, const std::string& value, int& result)
{
    long long read;
    if (!read_number(value, option.min, option.max, read)) {
        send_info_string(std::string("refused ") + option.name + " " + quoted(value) +
                         ": a whole number from " + std::to_string(option.min) + " to " +
                         std::to_string(option.max) + " is needed");
        return false;
    }
    result = int(read);
    return true;
}

void set_spin(const EngineOption& option, const std::string& value)
{
    int read;
    if (read_spin(option, value, read) && !set_option(option, read))
        send_info_string(std::string("refused ") + option.name + " " + value +
                         ": the memory cannot be had; the table keeps its size");
}

// UCI writes a check option's value "true" or "false"; GUIs write either
// case.
void set_check(const EngineOption& option, const std::string& value)
{
    const std::string word = lower_case(value);
    if (word == "true" || word == "false")
        set_option(option, word == "true");
    else
        send_info_string(std::string("refused ") + option.name + " " + quoted(value) +
                         ": true or false is needed");
}

}  // namespace

void send_uci_identity()
{
    send_line(std::string("id name Ostrel ") + VERSION_TEXT);
    send_line("id author the Ostrel developers");
    for (int i = 0; i < ENGINE_OPTION_COUNT; i++)
        send_line(option_line(ENGINE_OPTIONS[i]));
    send_line("uciok");
}

// "setoption name NAME [value VALUE]": names are read without regard to
// case, as GUIs write them either way.
void read_setoption(const std::vector<std::string>& words, size_t first)
{
    if (first >= words.size() || lower_case(words[first]) != "name") {
        send_info_string("refused setoption: \"name\" expected");
        return;
    }
    size_t value_at;
    std::string name = join_until(words, first + 1, "value", value_at);
    size_t end;
    std::string value = value_at < words.size() ? join_until(words, value_at + 1, "", end) : "";
    const EngineOption* option = find_option_any_case(name);
    if (option == nullptr)
        send_info_string("refused setoption: no option " + quoted(name));
    else if (option->kind == OptionKind::BUTTON)
        set_option(*option, 0);
    else if (option->kind == OptionKind::CHECK)
        set_check(*option, value);
    else
        set_spin(*option, value);
}

// The next search is of another game: the table forgets the old one, and
// the clock's count of moves starts again.
void new_uci_game()
{
    forget_earlier_games();
    restart_move_count(session.time_control);
}
