// The opponent's moves, typed in coordinate notation. The text only names
// two squares and a promotion; the move played is always one the generator
// made and make_move accepted.
#include "driver/driver.h"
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

// The generator promotes to queens and knights only; a rook or a bishop is
// made by playing the queen promotion and rewriting the new piece in place.
void rewrite_promoted_queen(int to, int kind)
{
    int mover = side_to_move ^ 1;
    BoardCell& cell = board[to];
    cell.kind = uint8_t(kind);
    cell.mask ^= uint8_t(MASK_QUEEN | (kind == ROOK ? MASK_ROOK : MASK_BISHOP));
    material[mover] -= piece_value[QUEEN] - piece_value[kind];
    hash_key ^= zobrist_piece[mover][kind][to] ^ zobrist_piece[mover][QUEEN][to];
    game_keys[game_key_count] = hash_key;
}

int under_promotion_kind(uint16_t request, uint16_t flags)
{
    if (!(flags & PROMO_Q))
        return NONE;
    if (request == PROMO_R)
        return ROOK;
    if (request == PROMO_B)
        return BISHOP;
    return NONE;
}

void finish_played_move()
{
    ply = 0;
    compact_game_keys();
}

}  // namespace

int enter_move(const char* line)
{
    uint8_t from = square_of(char_at(line, 0), char_at(line, 1));
    uint8_t to = square_of(char_at(line, 2), char_at(line, 3));
    uint16_t request = requested_promotion(char_at(line, 4));
    int in_check = side_in_check(side_to_move);

    Move list[MOVE_LIST_SIZE];
    int count = gen_moves(list);
    for (int i = 0; i < count; i++) {
        const Move& move = list[i];
        if (move.from != from || move.to != to)
            continue;
        if (request == 0 || (move.flags & request)) {
            if (make_move(move, in_check)) {
                finish_played_move();
                return 1;
            }
        } else if (int kind = under_promotion_kind(request, move.flags)) {
            if (make_move(move, in_check)) {
                rewrite_promoted_queen(to, kind);
                finish_played_move();
                return 1;
            }
        }
    }
    return 0;
}
