// Piece-square tables: what a pawn, knight, rook or king earns for the square
// it stands on. Each is drawn once, from White's side, as a board with rank 8
// on top and file a on the left; Black reads the same drawing upside down.
// Constants only, resting on nothing: the position, which keeps each side's
// sum of these tables as the pieces move, reads them too.
#pragma once

#include "position/core_copy.h"
#include <cstdint>

OSTREL_COPY_BEGIN

// [row, rank 8 first][file a..h]
using BoardDrawing = int32_t[8][8];

struct ColoredSquareTable {
    int32_t by_square[2][120];
};

struct SharedSquareTable {
    int32_t by_square[120];
};

// The value drawn for a 0x88 square; the cells between the ranks are 0.
constexpr int32_t drawn_value(const BoardDrawing& drawing, int sq)
{
    return (sq & 0x88) ? 0 : drawing[7 - (sq >> 4)][sq & 7];
}

// Black's square s is White's square s ^ 0x70: same file, rank counted from
// the other side.
constexpr ColoredSquareTable colored_table(const BoardDrawing& white)
{
    ColoredSquareTable table{};
    for (int sq = 0; sq < 120; sq++) {
        table.by_square[0][sq] = drawn_value(white, sq);
        table.by_square[1][sq] = drawn_value(white, sq ^ 0x70);
    }
    return table;
}

// For a drawing that is the same seen from either side.
constexpr SharedSquareTable shared_table(const BoardDrawing& drawing)
{
    SharedSquareTable table{};
    for (int sq = 0; sq < 120; sq++)
        table.by_square[sq] = drawn_value(drawing, sq);
    return table;
}

// clang-format off
inline constexpr BoardDrawing PAWN_DRAWING = {
    {  0,   0,   0,   0,   0,   0,   0,   0},
    { 50,  50,  50,  50,  50,  50,  50,  50},
    { 10,  10,  20,  30,  30,  20,  10,  10},
    {  5,   5,  10,  25,  25,  10,   5,   5},
    {  0,   0,   0,  25,  25,   0,   0,   0},
    {  5,  -5, -10,   0,   0, -10,  -5,   5},
    {  5,  10,  10, -20, -20,  10,  10,   5},
    {  0,   0,   0,   0,   0,   0,   0,   0},
};

inline constexpr BoardDrawing KNIGHT_DRAWING = {
    {-50, -40, -30, -30, -30, -30, -40, -50},
    {-40, -20,   0,   0,   0,   0, -20, -40},
    {-30,   0,  10,  15,  15,  10,   0, -30},
    {-30,   5,  15,  20,  20,  15,   5, -30},
    {-30,   0,  15,  20,  20,  15,   0, -30},
    {-30,   5,  10,  15,  15,  10,   5, -30},
    {-40, -20,   0,   5,   5,   0, -20, -40},
    {-50, -40, -30, -30, -30, -30, -40, -50},
};

inline constexpr BoardDrawing ROOK_DRAWING = {
    {  0,   0,   0,   0,   0,   0,   0,   0},
    {  7,  14,  14,  14,  14,  14,  14,   7},
    { -7,   0,   0,   0,   0,   0,   0,  -7},
    { -7,   0,   0,   0,   0,   0,   0,  -7},
    { -7,   0,   0,   0,   0,   0,   0,  -7},
    { -7,   0,   0,   0,   0,   0,   0,  -7},
    { -7,   0,   0,   0,   0,   0,   0,  -7},
    {  0,   0,   0,   7,   7,   0,   0,   0},
};

// The king while there is enough material left to attack it.
inline constexpr BoardDrawing KING_DRAWING = {
    {-30, -40, -40, -50, -50, -40, -40, -30},
    {-30, -40, -40, -50, -50, -40, -40, -30},
    {-30, -40, -40, -50, -50, -40, -40, -30},
    {-30, -40, -40, -50, -50, -40, -40, -30},
    {-20, -30, -30, -40, -40, -30, -30, -20},
    {-10, -20, -20, -20, -20, -20, -20, -10},
    { 20,  20,   0,   0,   0,   0,  20,  20},
    { 20,  35,  10,   0,   0,  10,  35,  20},
};

// Either king once the board has emptied: the centre is where it is useful.
inline constexpr BoardDrawing KING_END_DRAWING = {
    {-50, -40, -30, -20, -20, -30, -40, -50},
    {-30, -20, -10,   0,   0, -10, -20, -30},
    {-30, -10,  20,  30,  30,  20, -10, -30},
    {-30, -10,  30,  40,  40,  30, -10, -30},
    {-30, -10,  30,  40,  40,  30, -10, -30},
    {-30, -10,  20,  30,  30,  20, -10, -30},
    {-30, -20, -10,   0,   0, -10, -20, -30},
    {-50, -40, -30, -20, -20, -30, -40, -50},
};
// clang-format on

inline constexpr ColoredSquareTable PAWN_SQUARE_TABLE = colored_table(PAWN_DRAWING);
inline constexpr ColoredSquareTable KNIGHT_SQUARE_TABLE = colored_table(KNIGHT_DRAWING);
inline constexpr ColoredSquareTable ROOK_SQUARE_TABLE = colored_table(ROOK_DRAWING);
inline constexpr ColoredSquareTable KING_SQUARE_TABLE = colored_table(KING_DRAWING);
inline constexpr SharedSquareTable KING_END_SQUARE_TABLE = shared_table(KING_END_DRAWING);

// By colour, then square.
inline constexpr const int32_t (&pawn_table)[2][120] = PAWN_SQUARE_TABLE.by_square;
inline constexpr const int32_t (&knight_table)[2][120] = KNIGHT_SQUARE_TABLE.by_square;
inline constexpr const int32_t (&rook_table)[2][120] = ROOK_SQUARE_TABLE.by_square;
inline constexpr const int32_t (&king_table)[2][120] = KING_SQUARE_TABLE.by_square;
// By square, for either colour.
inline constexpr const int32_t (&king_end_table)[120] = KING_END_SQUARE_TABLE.by_square;

OSTREL_COPY_END
