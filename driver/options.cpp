// The rows of the option table.
#include "driver/options.h"

#include "driver/hash_size.h"
#include "driver/platform.h"
#include "driver/session.h"
#include "driver/strength.h"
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
    clear_hash_if_used();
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

bool set_skill_level(int level)
{
    strength_options.skill_level = level;
    return true;
}
int current_skill_level() { return strength_options.skill_level; }

bool set_limit_strength(int on)
{
    strength_options.limit_strength = on != 0;
    return true;
}
int current_limit_strength() { return strength_options.limit_strength; }

bool set_elo(int elo)
{
    strength_options.elo = elo;
    return true;
}
int current_elo() { return strength_options.elo; }

// A seed set is the game's seed from now on, so that the next search
// draws as the first of a game does.
bool set_skill_seed(int seed)
{
    strength_options.seed = seed;
    start_strength_game();
    return true;
}
int current_skill_seed() { return strength_options.seed; }

constexpr int MOST_SEED = 2147483647;

}  // namespace

const EngineOption ENGINE_OPTIONS[] = {
    {"Hash", OptionKind::SPIN, MIN_HASH_MB, largest_hash_mb(), DEFAULT_HASH_MB, DEFAULT_HASH_MB, false,
     set_hash, nullptr},
    // Protocol 2 sets it with "cores".
    {"Threads", OptionKind::SPIN, 1, most_threads_offered(), DEFAULT_THREADS, DEFAULT_THREADS, false,
     set_threads, nullptr},
    {"Clear Hash", OptionKind::BUTTON, 0, 0, 0, 0, false, press_clear_hash, nullptr},
    {"Move Overhead", OptionKind::SPIN, 0, MAX_MOVE_OVERHEAD_MS, DEFAULT_MOVE_OVERHEAD_MS,
     UCI_MOVE_OVERHEAD_MS, true, set_move_overhead, current_move_overhead},
    {"MultiPV", OptionKind::SPIN, 1, MOST_LINES, 1, 1, true, set_search_lines, current_search_lines},
    {"Ponder", OptionKind::CHECK, 0, 1, 0, 0, false, set_ponder, nullptr},
    {"Skill Level", OptionKind::SPIN, WEAKEST_LEVEL, FULL_STRENGTH_LEVEL, FULL_STRENGTH_LEVEL,
     FULL_STRENGTH_LEVEL, true, set_skill_level, current_skill_level},
    {"UCI_LimitStrength", OptionKind::CHECK, 0, 1, 0, 0, true, set_limit_strength, current_limit_strength},
    {"UCI_Elo", OptionKind::SPIN, WEAKEST_RATING, HIGHEST_RATING, FULL_STRENGTH_RATING, FULL_STRENGTH_RATING,
     true, set_elo, current_elo},
    // 0 draws a fresh seed at each new game.
    {"Skill Seed", OptionKind::SPIN, 0, MOST_SEED, 0, 0, true, set_skill_seed, current_skill_seed},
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
