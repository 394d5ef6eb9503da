// xboard's time words read into the time control.
#include "driver/xboard_words.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "driver/text.h"

namespace {

// An increment of a day a move is as good as no clock.
constexpr double LONGEST_INCREMENT_S = 24 * 60 * 60;

}  // namespace

bool read_xboard_clock(TimeControl& control, const char* centiseconds)
{
    double value;
    return read_leading_real(centiseconds, value) && set_xboard_clock(control, value);
}

bool read_fixed_move_time(TimeControl& control, const char* seconds)
{
    double value;
    const char* end;
    bool out_of_range;
    return read_c_real(seconds, value, end, &out_of_range) && !out_of_range && only_blanks_after(end) &&
           set_fixed_move_time(control, value);
}

bool read_depth_limit(TimeControl& control, const char* depth)
{
    long long value;
    const char* end;
    return read_c_integer(depth, value, end) && only_blanks_after(end) && set_depth_limit(control, value);
}

// "level MPS BASE INC": the base is MIN or MIN:SEC, with anything after it
// ignored as the document asks; the clock itself comes from "time".
bool read_full_level(TimeControl& control, const std::string& line)
{
    const char* end;
    long long moves;
    if (!read_c_integer(line.c_str() + std::strlen("level"), moves, end) || moves < 0 || moves > INT_MAX ||
        !is_blank(*end))
        return false;
    double base_minutes;
    if (!read_c_real(end, base_minutes, end) || !std::isfinite(base_minutes) || base_minutes < 0)
        return false;
    if (*end == ':') {
        double base_seconds;
        read_c_real(end + 1, base_seconds, end);
        if (!std::isfinite(base_seconds) || base_seconds < 0)
            return false;
    }
    while (*end != '\0' && !is_blank(*end))
        end++;
    double increment_s;
    if (!read_c_real(end, increment_s, end) || !std::isfinite(increment_s) || increment_s < 0 ||
        increment_s > LONGEST_INCREMENT_S)
        return false;
    if (!trimmed(end).empty())
        return false;
    set_level(control, int(moves));
    control.increment_ms = increment_s * MS_PER_SECOND;
    return true;
}
