// The opponent's moves, typed in coordinate notation. The text only names
// two squares and a promotion; the move played is always one the generator
// made and make_move accepted.
#include "driver/move_entry.h"

#include <cstring>

#include "driver/output.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

// A short line has no characters past its end; read those as 0.
char char_at(const char* line, int index)
{
    for (int i = 0; i < index; i++)
        if (line[i] == '\0')
            return '\0';
    return line[index];
}

uint8_t square_of(char file, char rank) { return uint8_t((file - 'a') + (rank - '1') * 16); }

uint16_t requested_promotion(char c)
{
    switch (c) {
    case 'q': return PROMO_Q;
    case 'r': return PROMO_R;
    case 'b': return PROMO_B;
    case 'n': return PROMO_N;
    default: return 0;
    }
}

// A rook or bishop is asked for as the queen promotion, then rewritten.
int under_promotion_kind(uint16_t request)
{
    if (request == PROMO_R)
        return ROOK;
    if (request == PROMO_B)
        return BISHOP;
    return NONE;
}

// O-O and O-O-O: the right of the rook on the h-side or on the a-side.
int castling_of_side(const char* line)
{
    if (std::strncmp(line, "O-O-O", 5) == 0)
        return side_to_move * 2 + 1;
    if (std::strncmp(line, "O-O", 3) == 0)
        return side_to_move * 2;
    return -1;
}

// Chess960's king taking its own rook, as the generator's castling move
// names it. The standard game's notation needs nothing: its castling move
// is the king's to its square.
void read_king_takes_rook(uint8_t from, uint8_t& to)
{
    if (castling_notation == CastlingNotation::KING_TO_SQUARE)
        return;
    for (int index = side_to_move * 2; index < side_to_move * 2 + 2; index++) {
        const CastlingRule& rule = castling_rules[index];
        if ((live_state.castle_rights & (1 << index)) && rule.king_from == from && rule.rook_from == to)
            to = rule.move_to;
    }
}

void finish_played_move()
{
    ply = 0;
    compact_game_keys();
}

}  // namespace

bool enter_move(const char* line)
{
    const int side_castling =
        castling_notation == CastlingNotation::CASTLING_SIDE ? castling_of_side(line) : -1;
    if (side_castling >= 0) {
        const CastlingRule& rule = castling_rules[side_castling];
        Move played;
        if (!(live_state.castle_rights & (1 << side_castling)) ||
            !play_listed_move(rule.king_from, rule.move_to, 0, &played))
            return false;
        finish_played_move();
        return true;
    }
    uint8_t from = square_of(char_at(line, 0), char_at(line, 1));
    uint8_t to = square_of(char_at(line, 2), char_at(line, 3));
    read_king_takes_rook(from, to);
    uint16_t request = requested_promotion(char_at(line, 4));
    int under_kind = under_promotion_kind(request);

    Move played;
    uint16_t listed_promotion = under_kind != NONE ? uint16_t(PROMO_Q) : request;
    if (!play_listed_move(from, to, listed_promotion, &played))
        return false;
    if (under_kind != NONE)
        rewrite_promoted_queen(to, under_kind);
    finish_played_move();
    return true;
}
