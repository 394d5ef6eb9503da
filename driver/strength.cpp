// How a level below full strength searches and draws its move.
#include "driver/strength.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "position/position.h"

StrengthOptions strength_options;

namespace {

struct LevelPlay {
    uint64_t nodes;
    int lines;
    // The largest bonus a line's score can draw, in centipawns: the most a
    // played move can be worse than the best one found.
    int most_bonus;
};

// Levels 0 to 19. The bonus is what weakens most: a bonus of more than a
// pawn and a half lets a level give away material now and then, as a
// beginner does. The nodes grow by a fifth or so a level; the lines
// shrink as the level rises, for more lines within the bonus are more
// chances of a poor move, and each line costs the others depth: the
// strongest levels search two.
const LevelPlay LEVEL_PLAY[FULL_STRENGTH_LEVEL] = {
    {10100, 6, 177}, {12100, 6, 171}, {14600, 6, 165}, {17400, 6, 158}, {20800, 6, 150},
    {24600, 6, 143}, {29100, 5, 136}, {34400, 5, 129}, {40700, 5, 121}, {48400, 5, 114},
    {57700, 5, 107}, {68500, 5, 99},  {81600, 5, 92},  {97500, 5, 86},  {120000, 5, 78},
    {200000, 3, 60}, {300000, 2, 45}, {600000, 2, 25}, {400000, 1, 0},  {1200000, 1, 0},
};

// A well-mixed 64-bit value of any 64-bit input.
uint64_t mixed(uint64_t value)
{
    value += 0x9e3779b97f4a7c15ULL;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ULL;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebULL;
    return value ^ (value >> 31);
}

uint64_t fresh_seed()
{
    std::random_device device;
    const uint64_t ticks = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return mixed((uint64_t(device()) << 32) ^ device() ^ ticks);
}

// The state of the search under way at a level, for its listener, which
// is called with the report alone.
LevelState* hearing;

// With one line asked for, the lines are shown as a plain search shows its
// one: unnumbered.
RootReport as_shown(const LevelState& level, const RootReport& report)
{
    RootReport shown = report;
    if (level.shown_lines == 1)
        shown.line = 0;
    return shown;
}

void keep_line(LevelState& level, const RootReport& report)
{
    if (report.line <= 1)
        level.kept_count = 0;
    if (level.kept_count == MOST_LINES || report.pv_length <= 0)
        return;
    KeptLine& line = level.kept[level.kept_count++];
    line.report = report;
    const int length = std::min(std::max(report.pv_length, 0), int(MAX_PLY));
    std::copy(report.pv, report.pv + length, line.moves);
    line.report.pv = line.moves;
    line.report.pv_length = length;
}

void hear_line(const RootReport& report)
{
    LevelState& level = *hearing;
    keep_line(level, report);
    if (report.line <= level.shown_lines && level.shown_listener.improved)
        level.shown_listener.improved(as_shown(level, report));
}

// The bonus of the line-th line in this position, from 0 to most.
int bonus(uint64_t game_seed, int line, int most)
{
    const uint64_t draw = mixed(game_seed ^ mixed(live_state.hash_key + uint64_t(line)));
    return int(draw % uint64_t(most + 1));
}

// A mate found is always played; otherwise the line whose score and bonus
// add up to the most, the better line on a tie.
int drawn_index(const LevelState& level)
{
    const int most = LEVEL_PLAY[playing_level()].most_bonus;
    if (level.kept[0].report.score >= MATE_BOUND)
        return 0;
    int best = 0;
    int best_value = level.kept[0].report.score + bonus(level.game_seed, 0, most);
    for (int i = 1; i < level.kept_count; i++) {
        const int value = level.kept[i].report.score + bonus(level.game_seed, i, most);
        if (value > best_value) {
            best = i;
            best_value = value;
        }
    }
    return best;
}

}  // namespace

// Of two levels equally near, the stronger.
int level_for_elo(int elo)
{
    int nearest = FULL_STRENGTH_LEVEL;
    for (int level = FULL_STRENGTH_LEVEL; level >= WEAKEST_LEVEL; level--)
        if (std::abs(LEVEL_RATINGS[level] - elo) < std::abs(LEVEL_RATINGS[nearest] - elo))
            nearest = level;
    return nearest;
}

int playing_level()
{
    if (!strength_options.limit_strength)
        return strength_options.skill_level;
    return level_for_elo(strength_options.elo);
}

bool plays_below_full_strength() { return playing_level() < FULL_STRENGTH_LEVEL; }

void start_strength_game(LevelState& level)
{
    level.game_seed = strength_options.seed == 0 ? fresh_seed() : mixed(uint64_t(strength_options.seed));
}

SearchLimits limits_at_level(SearchLimits limits)
{
    if (!plays_below_full_strength())
        return limits;
    const LevelPlay& play = LEVEL_PLAY[playing_level()];
    limits.lines = std::max(limits.lines, play.lines);
    limits.nodes = std::min(limits.nodes, play.nodes);
    // Helpers would spend the level's nodes, or, counted apart, take it
    // deeper through the table they share: a level searches alone, and plays
    // as it does on one thread.
    limits.with_helpers = false;
    return limits;
}

SearchListener listener_at_level(const SearchListener& shown, int shown_lines, LevelState& level)
{
    level.shown_listener = shown;
    level.shown_lines = shown_lines;
    level.kept_count = 0;
    hearing = &level;
    SearchListener listener = shown;
    listener.improved = hear_line;
    return listener;
}

const RootReport* drawn_line(LevelState& level)
{
    // A level of one line plays the search's own move, its line as shown.
    if (level.kept_count == 0 || level.kept[0].report.line == 0)
        return nullptr;
    level.drawn = as_shown(level, level.kept[drawn_index(level)].report);
    return &level.drawn;
}
