// The rows of the option table.
#include "driver/options.h"

#include "driver/hash_size.h"
#include "driver/session.h"
#include "driver/text.h"
#include "search/think.h"
#include "search/tt.h"

namespace {

constexpr int DEFAULT_THREADS = 1;

bool set_hash(int megabytes) { return set_hash_megabytes(megabytes); }

bool set_threads(int count)
{
    set_search_threads(count);
    return true;
}

bool press_clear_hash(int)
{
    clear_hash();
    return true;
}

bool set_move_overhead(int milliseconds)
{
    session.time_control.move_overhead_ms = milliseconds;
    return true;
}
int current_move_overhead() { return session.time_control.move_overhead_ms; }

bool set_search_lines(int lines)
{
    session.search_lines = lines;
    return true;
}
int current_search_lines() { return session.search_lines; }

// Protocol 2 has "hard" and "easy" for it.
bool set_ponder(int on)
{
    session.ponder = on != 0;
    return true;
}

}  // namespace

const EngineOption ENGINE_OPTIONS[] = {
    {"Hash", OptionKind::SPIN, MIN_HASH_MB, MAX_HASH_MB, DEFAULT_HASH_MB, DEFAULT_HASH_MB, false, set_hash,
     nullptr},
    // Protocol 2 sets it with "cores".
    {"Threads", OptionKind::SPIN, 1, MAX_SEARCH_THREADS, DEFAULT_THREADS, DEFAULT_THREADS, false, set_threads,
     nullptr},
    {"Clear Hash", OptionKind::BUTTON, 0, 0, 0, 0, false, press_clear_hash, nullptr},
    {"Move Overhead", OptionKind::SPIN, 0, MAX_MOVE_OVERHEAD_MS, DEFAULT_MOVE_OVERHEAD_MS,
     UCI_MOVE_OVERHEAD_MS, true, set_move_overhead, current_move_overhead},
    {"MultiPV", OptionKind::SPIN, 1, MOST_LINES, 1, 1, true, set_search_lines, current_search_lines},
    {"Ponder", OptionKind::CHECK, 0, 1, 0, 0, false, set_ponder, nullptr},
};
const int ENGINE_OPTION_COUNT = int(sizeof ENGINE_OPTIONS / sizeof ENGINE_OPTIONS[0]);

const EngineOption* find_option(const std::string& name)
{
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (name == option.name)
            return &option;
    return nullptr;
}

const EngineOption* find_option_any_case(const std::string& name)
{
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (lower_case(name) == lower_case(option.name))
            return &option;
    return nullptr;
}

void use_uci_defaults()
{
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (option.uci_default != option.xboard_default)
            option.set(option.uci_default);
}
