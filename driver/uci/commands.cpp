// One UCI line: the command is its first known word. The protocol asks an
// engine to pass over words it does not know and read on, and to say
// nothing of commands that come at the wrong time ("stop" with no search).
#include "driver/output.h"
#include "driver/uci/uci.h"

namespace {

using Words = std::vector<std::string>;

// Each runs with the words of its line and the index of its first
// argument.
struct Command {
    const char* word;
    UciOutcome (*run)(const Words& words, size_t arguments);
};

UciOutcome accepted(const Words&, size_t) { return UciOutcome::READ_NEXT; }

// The command words; debug and register are accepted and change nothing,
// and stop and ponderhit matter only during a search, where the reader
// takes them.
const Command COMMANDS[] = {
    {"uci",
     [](const Words&, size_t) {
         send_uci_identity();
         return UciOutcome::READ_NEXT;
     }},
    {"debug", accepted},
    {"isready",
     [](const Words&, size_t) {
         send_line("readyok");
         return UciOutcome::READ_NEXT;
     }},
    {"setoption",
     [](const Words& words, size_t arguments) {
         read_setoption(words, arguments);
         return UciOutcome::READ_NEXT;
     }},
    {"register", accepted},
    {"ucinewgame",
     [](const Words&, size_t) {
         new_uci_game();
         return UciOutcome::READ_NEXT;
     }},
    {"position",
     [](const Words& words, size_t arguments) {
         set_up_position(words, arguments);
         return UciOutcome::READ_NEXT;
     }},
    {"go",
     [](const Words& words, size_t arguments) {
         return prepare_go(words, arguments) ? UciOutcome::SEARCH : UciOutcome::READ_NEXT;
     }},
    {"stop", accepted},
    {"ponderhit", accepted},
    {"quit", [](const Words&, size_t) { return UciOutcome::QUIT; }},
};

const Command* find_command(const std::string& word)
{
    for (const Command& command : COMMANDS)
        if (word == command.word)
            return &command;
    return nullptr;
}

size_t first_command(const Words& words)
{
    size_t first = 0;
    while (first < words.size() && !find_command(words[first]))
        first++;
    return first;
}

}  // namespace

void start_uci_session()
{
    forget_position();
    forget_control();
}

bool uci_may_start_search(const std::string& line)
{
    std::vector<std::string> words = split_words(line);
    size_t first = first_command(words);
    return first < words.size() && words[first] == "go";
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
    return find_command(words[first])->run(words, first + 1);
}
