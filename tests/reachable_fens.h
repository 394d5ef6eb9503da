// FENs of positions no game can reach, and the verdict both protocols that
// take a FEN give: a position is refused, or, when only its en-passant
// square is one no pawn can have made, taken without that square.
#pragma once

struct ReachableFen {
    const char* name;
    const char* fen;
    bool taken;
    bool ep_dropped;
    const char* en_passant;  // the capture the square would allow, if any
};

inline const ReachableFen REACHABLE_FENS[] = {
    {"a white pawn on the last rank", "P3k3/8/8/8/8/8/8/4K3 w - - 0 1", false, false, nullptr},
    {"a black pawn on the first rank", "4k3/8/8/8/8/8/8/p3K3 b - - 0 1", false, false, nullptr},
    {"negative move counters", "4k3/8/8/8/8/8/8/4K3 w - - -3 -7", false, false, nullptr},
    {"move counters", "4k3/8/8/8/8/8/8/4K3 w - - 12 40", true, false, nullptr},
    {"an en-passant square that fits", "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", true, false, "e5d6"},
    {"the double step's start occupied", "4k3/3p4/8/3pP3/8/8/8/4K3 w - d6 0 1", true, true, "e5d6"},
    {"the square passed occupied", "4k3/8/3n4/3pP3/8/8/8/4K3 w - d6 0 1", true, true, nullptr},
    {"no pawn in front of the square", "4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", true, true, nullptr},
    {"the square on the wrong rank", "4k3/8/8/8/3pP3/8/8/4K3 w - e3 0 1", true, true, nullptr},
    {"black takes en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", true, false, "d4e3"},
    // The board's reader takes one character for the side: the next field
    // would be read one character late, and the last field as a square.
    {"a side field of two characters", "r3k2r/6P1/8/8/8/8/8/R3K2R w\x9e c8b8", false, false, nullptr},
};
