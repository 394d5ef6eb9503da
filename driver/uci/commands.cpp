// One UCI line: the command is its first known word. The protocol asks an
// engine to pass over words it does not know and read on, and to say
// nothing of commands that come at the wrong time ("stop" with no search).
#include "driver/output.h"
#include "driver/uci/uci.h"

namespace {

constexpr const char* COMMANDS[] = {
    "uci",      "debug", "isready", "setoption", "register", "ucinewgame",
    "position", "go",    "stop",    "ponderhit", "quit",
};

bool is_command(const std::string& word)
{
    for (const char* command : COMMANDS)
        if (word == command)
            return true;
    return false;
}

size_t first_command(const std::vector<std::string>& words)
{
    size_t first = 0;
    while (first < words.size() && !is_command(words[first]))
        first++;
    return first;
}

}  // namespace

void start_uci_session()
{
    forget_position();
    forget_control();
}

UciOutcome uci_line(const std::string& line)
{
    std::vector<std::string> words = split_words(line);
    if (words.empty())
        return UciOutcome::READ_NEXT;
    size_t first = first_command(words);
    if (first == words.size()) {
        send_info_string("unknown command " + quoted(line));
        return UciOutcome::READ_NEXT;
    }
    if (first > 0)
        send_info_string("ignored " + quoted(words[0]) + (first > 1 ? " and what follows it" : "") +
                         " before " + words[first]);
    const std::string& command = words[first];
    if (command == "uci")
        send_uci_identity();
    else if (command == "isready")
        send_line("readyok");
    else if (command == "setoption")
        read_setoption(words, first + 1);
    else if (command == "ucinewgame")
        new_uci_game();
    else if (command == "position")
        set_up_position(words, first + 1);
    else if (command == "go")
        return prepare_go(words, first + 1) ? UciOutcome::SEARCH : UciOutcome::READ_NEXT;
    else if (command == "quit")
        return UciOutcome::QUIT;
    // debug and register are accepted and change nothing; stop and
    // ponderhit matter only during a search, where the reader takes them.
    return UciOutcome::READ_NEXT;
}
