// The opponent's moves as a GUI or a user types them (move_entry.cpp).
#pragma once

// Plays the line as the side to move's move, as protocol 1 reads it (the
// first four characters name the squares, the fifth the promotion); true
// if a move was played. The game record does not hear of it.
bool enter_move(const char* line);
