// Playing and taking back moves. Everything a move cannot recompute lives in
// one record, saved before the move and copied back whole by the unmake.
#include "movegen/movegen.h"
#include "position/core_copy.h"

OSTREL_COPY_BEGIN

namespace {

// The piece moved to and from a square keeps its cell, slot included. The
// unmake has the occupied squares back from the record already.
inline void shift_cell(int side, int from, int to)
{
    piece_list[side][board[from].slot] = uint8_t(to);
    board[to] = board[from];
    board[from] = EMPTY_CELL;
}

inline void move_cell(int side, int from, int to)
{
    shift_cell(side, from, to);
    live_state.occupied = (live_state.occupied & ~square_bit(from)) | square_bit(to);
    live_state.white_occupied ^= (square_bit(from) | square_bit(to)) & WHITE_BITS[side];
}

// The list's last entry fills the hole, so removal takes constant time.
inline void remove_from_list(int color, int sq)
{
    live_state.piece_count[color]--;
    const int last = piece_list[color][live_state.piece_count[color]];
    board[last].slot = board[sq].slot;
    piece_list[color][board[sq].slot] = uint8_t(last);
}

// Whether a move keeps the key, the game's list of keys and the
// evaluation's terms: a count of the move tree reads none of them.
enum Keeping : bool { BOARD_ONLY = false, EVERYTHING = true };

inline void update_counter_and_king(int side, int kind, int to, int flags)
{
    if (kind == PAWN) {
        live_state.reversible_plies = 0;
        return;
    }
    if (flags & CAPTURE)
        live_state.reversible_plies = 0;
    else
        live_state.reversible_plies++;
    if (kind == KING)
        live_state.king_square[side] = uint8_t(to);
}

// Out of line: en passant is rare.
template <Keeping KEEP> [[gnu::noinline]] void take_en_passant(int side, int to)
{
    const int opp = side ^ 1;
    const int cap = to - pawn_steps[side][2];
    remove_from_list(opp, cap);
    board[cap] = EMPTY_CELL;
    live_state.occupied &= ~square_bit(cap);
    live_state.white_occupied &= ~(square_bit(cap) & WHITE_BITS[opp]);
    if (KEEP) {
        live_state.material[opp] -= piece_value[PAWN];
        live_state.hash_key ^= zobrist_piece[opp][PAWN][cap];
        live_state.square_score[opp] -= square_value[opp][PAWN][cap];
        live_state.pawn_files[opp] ^= file_rank_bit(cap);
    }
}

template <Keeping KEEP> inline void remove_taken_piece(int side, int to, int flags)
{
    const int opp = side ^ 1;
    if (flags & EN_PASSANT) {
        take_en_passant<KEEP>(side, to);
    } else if (flags & CAPTURE) {
        const int kind = board[to].kind;
        state_stack[ply].captured = uint8_t(kind | board[to].color << 3);
        remove_from_list(opp, to);
        live_state.white_occupied &= ~(square_bit(to) & WHITE_BITS[opp]);
        if (KEEP) {
            live_state.hash_key ^= zobrist_piece[opp][kind][to];
            live_state.material[opp] -= piece_value[kind];
            live_state.square_score[opp] -= square_value[opp][kind][to];
            // Only a pawn has a bit there to clear.
            live_state.pawn_files[opp] &= ~file_rank_bit(to);
        }
    }
}

// The evaluation's terms follow the piece; whatever stood on the destination
// has been taken off them already, but for its bishop or queen bit.
inline void move_piece_terms(int side, int kind, int from, int to)
{
    live_state.square_score[side] += square_value[side][kind][to] - square_value[side][kind][from];
    if (kind == PAWN)
        live_state.pawn_files[side] ^= file_rank_bit(from) | file_rank_bit(to);
    const uint64_t diagonal = (board[from].mask & (MASK_BISHOP | MASK_QUEEN)) ? square_bit(to) : 0;
    live_state.diagonal_sliders =
        (live_state.diagonal_sliders & ~(square_bit(from) | square_bit(to))) | diagonal;
}

// Every promotion that is not to a queen makes a knight: the generators list
// only these two, and a typed bishop or rook is played as a knight. Out of
// line: promotions are rare.
template <Keeping KEEP> [[gnu::noinline]] void promote(int side, int to, int flags)
{
    const int kind = (flags & PROMO_Q) ? QUEEN : KNIGHT;
    board[to].kind = uint8_t(kind);
    board[to].mask ^= uint8_t(kind == QUEEN ? 0x21 : 0x03);
    if (!KEEP)
        return;
    live_state.hash_key ^= zobrist_piece[side][PAWN][to] ^ zobrist_piece[side][kind][to];
    live_state.material[side] += piece_value[kind] - piece_value[PAWN];
    live_state.square_score[side] += square_value[side][kind][to] - square_value[side][PAWN][to];
    live_state.pawn_files[side] ^= file_rank_bit(to);
    if (kind == QUEEN)
        live_state.diagonal_sliders |= square_bit(to);
}

template <Keeping KEEP> inline void update_castle_rights(int from, int to)
{
    if (!(live_state.castle_rights & CASTLE_FLAGS))
        return;
    const int old = live_state.castle_rights;
    live_state.castle_rights = uint8_t(old & castle_mask[from] & castle_mask[to]);
    if (KEEP)
        live_state.hash_key ^= zobrist_castle[live_state.castle_rights] ^ zobrist_castle[old];
}

template <Keeping KEEP> inline void update_ep_square(int side, int to, int flags)
{
    const int old = live_state.ep_square;
    const int now = (flags & DOUBLE_PUSH) ? to - pawn_steps[side][2] : NO_SQUARE;
    // Most moves find no square and leave none: the key is then unchanged.
    if (now == old)
        return;
    live_state.ep_square = uint8_t(now);
    if (KEEP)
        live_state.hash_key ^= zobrist_ep[old] ^ zobrist_ep[now];
}

// The unmake counts the list back down whether or not a key went in.
template <Keeping KEEP> inline void push_game_key()
{
    game_key_count++;
    if (KEEP)
        game_keys[game_key_count] = live_state.hash_key;
    ply++;
}

inline void put_back_taken_piece(int side, int to, int flags)
{
    const int opp = side ^ 1;
    const uint8_t slot = uint8_t(live_state.piece_count[opp] - 1);
    if (flags & EN_PASSANT) {
        const int cap = to - pawn_steps[side][2];
        piece_list[opp][slot] = uint8_t(cap);
        board[cap] = BoardCell{PAWN, uint8_t(opp), piece_mask(PAWN, opp), slot};
        board[to] = EMPTY_CELL;
    } else if (flags & CAPTURE) {
        const int taken = state_stack[ply].captured;
        const int kind = taken & 7;
        piece_list[opp][slot] = uint8_t(to);
        board[to] = BoardCell{uint8_t(kind), uint8_t(taken >> 3), piece_mask(kind, opp), slot};
    } else {
        board[to] = EMPTY_CELL;
    }
}

// Whether sq is attacked once the piece on vacated has left: the square a
// king steps to, with the king no longer shielding what lies behind it. Out
// of line, for few moves are the king's and the rest need not pay for it.
[[gnu::noinline]] bool attacked_once_vacated(int by_color, int sq, int vacated)
{
    const uint8_t mask = board[vacated].mask;
    const uint64_t occupied_before = live_state.occupied;
    board[vacated].mask = 0;
    live_state.occupied &= ~square_bit(vacated);
    const int attacked = is_attacked(by_color, sq);
    board[vacated].mask = mask;
    live_state.occupied = occupied_before;
    return attacked;
}

// Whether the king can cross to its castling square: none of the squares
// it crosses attacked, looked at with the castling rook off the board, for
// a rook standing between an attacker and those squares no longer shields
// them once it has moved. Its own square is in_check's.
bool castling_path_safe(int side, const CastlingRule& rule)
{
    const uint8_t rook_mask = board[rule.rook_from].mask;
    const uint64_t occupied_before = live_state.occupied;
    board[rule.rook_from].mask = 0;
    live_state.occupied &= ~square_bit(rule.rook_from);
    bool safe = true;
    for (int i = 0; i < rule.crossed_count && safe; i++)
        safe = !is_attacked(side ^ 1, rule.crossed[i]);
    board[rule.rook_from].mask = rook_mask;
    live_state.occupied = occupied_before;
    return safe;
}

// King and rook lifted together and put down on their squares: in a
// shuffled start either may land where the other stood. Each keeps its cell.
inline void lift_and_place(int side, int king_from, int rook_from, int king_to, int rook_to)
{
    const BoardCell king = board[king_from];
    const BoardCell rook = board[rook_from];
    board[king_from] = EMPTY_CELL;
    board[rook_from] = EMPTY_CELL;
    board[king_to] = king;
    board[rook_to] = rook;
    piece_list[side][king.slot] = uint8_t(king_to);
    piece_list[side][rook.slot] = uint8_t(rook_to);
}

// Out of line: castling is one move in a game.
template <Keeping KEEP> [[gnu::noinline]] bool castle(int side, const CastlingRule& rule, bool in_check)
{
    if (in_check || !castling_path_safe(side, rule))
        return false;
    if (KEEP) {
        live_state.hash_key ^=
            zobrist_piece[side][ROOK][rule.rook_from] ^ zobrist_piece[side][ROOK][rule.rook_to];
        live_state.square_score[side] +=
            square_value[side][ROOK][rule.rook_to] - square_value[side][ROOK][rule.rook_from];
        live_state.hash_key ^= zobrist_piece[side][KING][rule.king_from] ^ zobrist_side ^
                               zobrist_piece[side][KING][rule.king_to];
        move_piece_terms(side, KING, rule.king_from, rule.king_to);
    }
    lift_and_place(side, rule.king_from, rule.rook_from, rule.king_to, rule.rook_to);
    const uint64_t before = square_bit(rule.king_from) | square_bit(rule.rook_from);
    const uint64_t after = square_bit(rule.king_to) | square_bit(rule.rook_to);
    live_state.occupied = (live_state.occupied & ~before) | after;
    live_state.white_occupied =
        (live_state.white_occupied & ~(before & WHITE_BITS[side])) | (after & WHITE_BITS[side]);
    live_state.reversible_plies++;
    live_state.king_square[side] = rule.king_to;
    update_castle_rights<KEEP>(rule.king_from, rule.king_from);
    update_ep_square<KEEP>(side, rule.king_to, 0);
    side_to_move = side ^ 1;
    push_game_key<KEEP>();
    return true;
}

inline void put_back_castling(int side, const CastlingRule& rule)
{
    lift_and_place(side, rule.king_to, rule.rook_to, rule.king_from, rule.rook_from);
}

// Castling, promotions and en passant: the general way, out of line, so that
// their rook, their rewritten piece and their second square cost the common
// move nothing.
[[gnu::noinline]] void unmake_any_move(Move move)
{
    const int from = move.from;
    const int to = move.to;
    const int flags = move.flags;

    ply--;
    game_key_count--;
    live_state = state_stack[ply];
    side_to_move ^= 1;
    const int side = side_to_move;

    if (flags & CASTLE_FLAGS) {
        put_back_castling(side, castling_rules[right_index(flags & CASTLE_FLAGS)]);
        return;
    }
    if (flags & PROMO_FLAGS) {
        board[to].kind = PAWN;
        board[to].mask = uint8_t((board[to].mask & 0xC0) | 0x01);
    }
    piece_list[side][board[to].slot] = uint8_t(from);
    board[from] = board[to];
    put_back_taken_piece(side, to, flags);
}

// The cell of a taken piece by its record, kind | color << 3, but for its slot.
struct TakenCells {
    BoardCell by_taken[16];
};

constexpr TakenCells make_taken_cells()
{
    TakenCells cells{};
    for (int color = 0; color < 2; color++) {
        for (int kind = PAWN; kind <= QUEEN; kind++)
            cells.by_taken[kind | color << 3] =
                BoardCell{uint8_t(kind), uint8_t(color), piece_mask(kind, color), 0};
    }
    return cells;
}

constexpr TakenCells TAKEN_CELLS = make_taken_cells();

inline void unmake_ordinary_move(int from, int to, int flags)
{
    const int at = ply - 1;
    const int side = side_to_move ^ 1;
    const int keys = game_key_count - 1;
    const StateSnapshot& saved = state_stack[at];
    live_state = saved;
    const BoardCell moved = board[to];
    BoardCell back = EMPTY_CELL;
    if (flags & CAPTURE) {
        const int opp = side ^ 1;
        const uint8_t slot = uint8_t(saved.piece_count[opp] - 1);
        back = TAKEN_CELLS.by_taken[saved.captured];
        back.slot = slot;
        piece_list[opp][slot] = uint8_t(to);
    }
    ply = at;
    game_key_count = keys;
    side_to_move = side;
    piece_list[side][moved.slot] = uint8_t(from);
    board[from] = moved;
    board[to] = back;
}

template <Keeping KEEP> inline bool play_move(Move move, bool in_check)
{
    const int side = side_to_move;
    const int from = move.from;
    const int to = move.to;
    const int flags = move.flags;

    state_stack[ply] = live_state;
    if (flags & CASTLE_FLAGS)
        return castle<KEEP>(side, castling_rules[right_index(flags & CASTLE_FLAGS)], in_check);
    const int kind = board[from].kind;
    // A quiet king step is refused before anything moves. A capture is still
    // played and taken back: taking back a capture reorders the opponent's
    // piece list, and with it the order of the moves generated after.
    const bool tested_first = kind == KING && !(flags & CAPTURE);
    if (tested_first && attacked_once_vacated(side ^ 1, to, from))
        return false;
    update_counter_and_king(side, kind, to, flags);
    remove_taken_piece<KEEP>(side, to, flags);
    if (KEEP) {
        live_state.hash_key ^= zobrist_piece[side][kind][from] ^ zobrist_side ^ zobrist_piece[side][kind][to];
        move_piece_terms(side, kind, from, to);
    }
    move_cell(side, from, to);
    if (flags & PROMO_FLAGS)
        promote<KEEP>(side, to, flags);
    update_castle_rights<KEEP>(from, to);
    update_ep_square<KEEP>(side, to, flags);
    side_to_move = side ^ 1;
    push_game_key<KEEP>();

    if (tested_first)
        return true;
    if (!king_safe_after_move(move, side, in_check)) {
        unmake_move(move);
        return false;
    }
    return true;
}

}  // namespace

bool make_move(Move move, bool in_check) { return play_move<EVERYTHING>(move, in_check); }

bool make_board_move(Move move, bool in_check) { return play_move<BOARD_ONLY>(move, in_check); }

void unmake_move(Move move)
{
    if (move.flags & (CASTLE_FLAGS | PROMO_FLAGS | EN_PASSANT))
        unmake_any_move(move);
    else
        unmake_ordinary_move(move.from, move.to, move.flags);
}

void make_null_move()
{
    side_to_move ^= 1;
    state_stack[ply] = live_state;
    live_state.reversible_plies = 0;
    live_state.hash_key ^= zobrist_ep[live_state.ep_square] ^ zobrist_ep[NO_SQUARE] ^ zobrist_side;
    live_state.ep_square = NO_SQUARE;
    push_game_key<EVERYTHING>();
}

void unmake_null_move()
{
    game_key_count--;
    side_to_move ^= 1;
    ply--;
    live_state = state_stack[ply];
}

void rewrite_promoted_queen(int to, int kind)
{
    const int mover = side_to_move ^ 1;
    BoardCell& cell = board[to];
    cell.kind = uint8_t(kind);
    cell.mask ^= uint8_t(MASK_QUEEN | (kind == ROOK ? MASK_ROOK : MASK_BISHOP));
    live_state.material[mover] -= piece_value[QUEEN] - piece_value[kind];
    live_state.hash_key ^= zobrist_piece[mover][kind][to] ^ zobrist_piece[mover][QUEEN][to];
    game_keys[game_key_count] = live_state.hash_key;
}

OSTREL_COPY_END
