// Strength levels. Below full strength the engine searches a few best root
// lines on a small count of nodes, as a player who looks less far ahead,
// and plays one of them: each line's score gets a random bonus, bounded by
// the level, and the line that comes out best is played. The better a
// line, the likelier it is played, and no move is played that the search
// found worse than the best by more than the bound. At full strength none
// of this happens: the search is the engine's own, node for node.
//
// The draw is seeded per game: afresh from the machine at each new game,
// so that a person does not get the same game twice, or from the Skill Seed
// option when it is set, so that a test or a calibration can replay one.
#pragma once

#include <cstdint>

#include "search/think.h"

constexpr int WEAKEST_LEVEL = 0;
constexpr int FULL_STRENGTH_LEVEL = 20;
constexpr int LEVEL_COUNT = FULL_STRENGTH_LEVEL + 1;

// Each level's rating on the scale of Stockfish's UCI_Elo, as measured by
// tools/calibrate-levels (2,400 games at 10 s + 0.1 s; the results are in
// tools/calibration/results.txt); UCI_Elo picks the level nearest to it.
inline constexpr int LEVEL_RATINGS[LEVEL_COUNT] = {
    833,  903,  971,  1014, 1007, 1070, 1156, 1198, 1265, 1266, 1338,
    1352, 1407, 1437, 1473, 1605, 1687, 1755, 1738, 1831, 1881,
};
constexpr int FULL_STRENGTH_RATING = LEVEL_RATINGS[FULL_STRENGTH_LEVEL];
// The range of UCI_Elo: measured ratings need not rise with every level.
constexpr int extreme_rating(bool highest)
{
    int extreme = LEVEL_RATINGS[WEAKEST_LEVEL];
    for (int rating : LEVEL_RATINGS)
        if (highest ? rating > extreme : rating < extreme)
            extreme = rating;
    return extreme;
}
constexpr int WEAKEST_RATING = extreme_rating(false);
constexpr int HIGHEST_RATING = extreme_rating(true);
int level_for_elo(int elo);

// The options that choose the level: UCI_Elo when UCI_LimitStrength is
// set, Skill Level otherwise.
struct StrengthOptions {
    int skill_level = FULL_STRENGTH_LEVEL;
    int limit_strength = 0;  // a check option: 0 or 1
    int elo = FULL_STRENGTH_RATING;
    // 0: a fresh seed at each new game.
    int seed = 0;
};
extern StrengthOptions strength_options;

int playing_level();
bool plays_below_full_strength();

// What the searches at a level keep, the session's (driver/session.h): the
// game's seed, the lines of the last finished iteration, best first, the
// one of them drawn, and the listener the lines the user asked for go to.
struct KeptLine {
    RootReport report;
    Move moves[MAX_PLY];
};
struct LevelState {
    uint64_t game_seed = 0;
    KeptLine kept[MOST_LINES];
    int kept_count = 0;
    RootReport drawn{};
    SearchListener shown_listener;
    // The MultiPV option's lines: with one, the lines are shown as a plain
    // search shows its one, unnumbered.
    int shown_lines = 1;
};

// A new game: its seed, fixed or fresh.
void start_strength_game(LevelState& level);

// The limits of a search for the engine's move at the playing level: the
// same limits at full strength; below it, more lines and fewer nodes, and
// never more time.
SearchLimits limits_at_level(SearchLimits limits);

// The listener of a search at a level below full strength: it keeps the
// lines of the last finished iteration for the draw, and passes on to the
// shown listener the lines the user asked for (the MultiPV option's; with
// one, as a plain search reports them).
SearchListener listener_at_level(const SearchListener& shown, int shown_lines, LevelState& level);

// After a search made with that listener: the line whose move is played,
// as the shown listener would have heard it; nullptr when the search
// finished no iteration, and its own move stands.
const RootReport* drawn_line(LevelState& level);
