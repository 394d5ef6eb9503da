// The rows of the option table.
#include "driver/options.h"

#include "driver/hash_size.h"
#include "driver/output.h"
#include "driver/platform.h"
#include "driver/session.h"
#include "driver/strength.h"
#include "driver/text.h"
#include "search/think.h"
#include "search/tt.h"

namespace {

constexpr int DEFAULT_THREADS = 1;

// The answer of set_hash_megabytes is passed straight through, so a size that cannot be had is
// reported to the protocol; every other setter here returns true.
bool set_hash(int megabytes) { return set_hash_megabytes(megabytes); }

// Like the setters below, it checks no range: the caller must already have held the value to the
// row's min and max.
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

// Protocol 2 has "hard" and "easy" for it.
bool set_ponder(int on)
{
    session.ponder = on != 0;
    return true;
}

// A seed set is the game's seed from now on, so that the next search
// draws as the first of a game does.
bool start_seeded_game(int)
{
    start_strength_game(session.level);
    return true;
}

constexpr int MOST_SEED = 2147483647;

// Shuffled starts, with castling written as the king taking its rook.
bool set_chess960(int on)
{
    castling_notation = on ? CastlingNotation::KING_TAKES_ROOK : CastlingNotation::KING_TO_SQUARE;
    return true;
}

}  // namespace

const EngineOption ENGINE_OPTIONS[] = {
    {"Hash", OptionKind::SPIN, MIN_HASH_MB, largest_hash_mb(), DEFAULT_HASH_MB, DEFAULT_HASH_MB, false,
     nullptr, set_hash},
    // Protocol 2 sets it with "cores".
    {"Threads", OptionKind::SPIN, 1, most_threads_offered(), DEFAULT_THREADS, DEFAULT_THREADS, false, nullptr,
     set_threads},
    {"Clear Hash", OptionKind::BUTTON, 0, 0, 0, 0, false, nullptr, press_clear_hash},
    {"Move Overhead", OptionKind::SPIN, 0, MAX_MOVE_OVERHEAD_MS, DEFAULT_MOVE_OVERHEAD_MS,
     UCI_MOVE_OVERHEAD_MS, true, &session.time_control.move_overhead_ms, nullptr},
    {"MultiPV", OptionKind::SPIN, 1, MOST_LINES, 1, 1, true, &session.search_lines, nullptr},
    {"Ponder", OptionKind::CHECK, 0, 1, 0, 0, false, nullptr, set_ponder},
    {"Skill Level", OptionKind::SPIN, WEAKEST_LEVEL, FULL_STRENGTH_LEVEL, FULL_STRENGTH_LEVEL,
     FULL_STRENGTH_LEVEL, true, &strength_options.skill_level, nullptr},
    {"UCI_LimitStrength", OptionKind::CHECK, 0, 1, 0, 0, true, &strength_options.limit_strength, nullptr},
    {"UCI_Elo", OptionKind::SPIN, WEAKEST_RATING, HIGHEST_RATING, FULL_STRENGTH_RATING, FULL_STRENGTH_RATING,
     true, &strength_options.elo, nullptr},
    // 0 draws a fresh seed at each new game.
    {"Skill Seed", OptionKind::SPIN, 0, MOST_SEED, 0, 0, true, &strength_options.seed, start_seeded_game},
    // Protocol 2 plays shuffled starts as its variant fischerandom.
    {"UCI_Chess960", OptionKind::CHECK, 0, 1, 0, 0, false, nullptr, set_chess960},
};
const int ENGINE_OPTION_COUNT = int(sizeof ENGINE_OPTIONS / sizeof ENGINE_OPTIONS[0]);

const EngineOption* find_option(const std::string& name)
{
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (name == option.name)
            return &option;
    return nullptr;
}

// Both sides are lowered, so "multipv" finds the MultiPV row.
const EngineOption* find_option_any_case(const std::string& name)
{
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (lower_case(name) == lower_case(option.name))
            return &option;
    return nullptr;
}

bool set_option(const EngineOption& option, int value)
{
    if (option.apply != nullptr && option.value == nullptr)
        return option.apply(value);
    *option.value = value;
    return option.apply == nullptr || option.apply(value);
}

int option_value(const EngineOption& option) { return *option.value; }

void use_uci_defaults()
{
    for (const EngineOption& option : ENGINE_OPTIONS)
        if (option.uci_default != option.xboard_default)
            set_option(option, option.uci_default);
}
