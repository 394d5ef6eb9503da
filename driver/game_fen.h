// A FEN from a GUI, read by the same rules in protocol 2 and UCI: a text
// the FEN reader complains of, a position no game can reach and one the
// engine cannot play from are refused; an en-passant square that no pawn
// can have made is dropped, as a GUI's own slip.
#pragma once

#include <string>

struct GameFen {
    bool taken = false;
    std::string why;          // refused: why, for the GUI
    bool ep_dropped = false;  // taken without the en-passant square it named
    std::string dropped_ep;   // that square, as the FEN named it
};

// Sets the position up from text: 2 to 6 fields, placement, side, castling,
// en passant and the two move counters, the last four may be left out.
// When it is refused the board holds whatever was read: the caller puts
// its position back.
GameFen set_up_game_fen(const std::string& text);
