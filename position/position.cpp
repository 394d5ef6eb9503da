// The position's globals, the checks that recompute what the moves keep,
// and the copy of the whole position aside.
#include "position/position.h"

#include "position/core_copy.h"
#include <cstring>

// Defines the board, lists, state record and key list that set_fen fills, with the routines that
// derive or copy them. The hash key and piece terms can each be rebuilt from the board alone plus
// side, en-passant square and rights, giving set-up its terms and the incremental values something
// to be compared with. Zeroed cells read as colour WHITE, not EMPTY, so each thread needs set_fen
// or restore_position before its position means anything.
OSTREL_COPY_BEGIN

OSTREL_PER_COPY BoardCell EMPTY_CELL = {NONE, EMPTY, 0, 88};
OSTREL_PER_THREAD BoardCell board[120];
// Inverse of the cells' slot: piece_list[color][slot] holds the square whose cell carries that
// slot.
OSTREL_PER_THREAD uint8_t piece_list[2][PIECE_LIST_SIZE];
OSTREL_PER_THREAD int side_to_move;
OSTREL_PER_THREAD int ply;
// A record a cache line, each copy of one whole.
alignas(64) OSTREL_PER_THREAD StateSnapshot live_state;
alignas(64) OSTREL_PER_THREAD StateSnapshot state_stack[MAX_PLY];
OSTREL_PER_THREAD uint64_t game_keys[GAME_KEYS_SIZE];
// Index of the newest key rather than a length: set-up stores the first key at 0 and leaves this
// at 0.
OSTREL_PER_THREAD int game_key_count;
OSTREL_PER_THREAD int engine_side;

uint64_t compute_hash_key()
{
    uint64_t key = 0;
    for (int sq = 0; sq < 120; sq++) {
        if (on_board(sq) && board[sq].color != EMPTY)
            key ^= zobrist_piece[board[sq].color][board[sq].kind][sq];
    }
    if (side_to_move == BLACK)
        key ^= zobrist_side;
    // Without an en-passant square the index is NO_SQUARE, 8, which lies off the board and so
    // shares no key with a real square.
    return key ^ zobrist_ep[live_state.ep_square] ^ zobrist_castle[live_state.castle_rights];
}

PieceTerms compute_piece_terms()
{
    PieceTerms terms{};
    for (int sq = 0; sq < 120; sq++) {
        const BoardCell& cell = board[sq];
        // EMPTY is 2, so an empty cell let through would index past the two-colour arrays.
        if (!on_board(sq) || cell.color == EMPTY)
            continue;
        terms.square_score[cell.color] += square_value[cell.color][cell.kind][sq];
        // A pawn on e2, square 20, sets bit 4 * 8 + 1 = 33.
        if (cell.kind == PAWN)
            terms.pawn_files[cell.color] |= file_rank_bit(sq);
        if (cell.kind == BISHOP || cell.kind == QUEEN)
            terms.diagonal_sliders |= square_bit(sq);
    }
    return terms;
}

PieceTerms live_piece_terms()
{
    return PieceTerms{{live_state.square_score[WHITE], live_state.square_score[BLACK]},
                      {live_state.pawn_files[WHITE], live_state.pawn_files[BLACK]},
                      live_state.diagonal_sliders};
}

void set_piece_terms(const PieceTerms& terms)
{
    for (int color = 0; color < 2; color++) {
        // The sums are added up in 32 bits and narrowed here to fit the 64-byte record.
        live_state.square_score[color] = int16_t(terms.square_score[color]);
        live_state.pawn_files[color] = terms.pawn_files[color];
    }
    live_state.diagonal_sliders = terms.diagonal_sliders;
}

// Keys kept at the front: one more than the farthest a repetition scan can
// look back from the newest position.
constexpr int KEPT_KEYS = 256;
// A search adds up to MAX_PLY keys on top of the game's own.
constexpr int COMPACT_AT = GAME_KEYS_SIZE - MAX_PLY - 1;

void compact_game_keys()
{
    // COMPACT_AT is 899, so a list left alone ends at 898 at most and a search's 100 further keys
    // reach 998, inside the 1000 entries.
    if (game_key_count < COMPACT_AT)
        return;
    // At 899, first is 644: entries 644 to 899 move to 0 to 255, and the newest key is then at
    // 255.
    int first = game_key_count - (KEPT_KEYS - 1);
    for (int i = 0; i < KEPT_KEYS; i++)
        game_keys[i] = game_keys[first + i];
    game_key_count = KEPT_KEYS - 1;
}

void save_position(SavedPosition& saved)
{
    std::memcpy(saved.board, board, sizeof board);
    std::memcpy(saved.piece_list, piece_list, sizeof piece_list);
    saved.side_to_move = side_to_move;
    saved.ply = ply;
    saved.live_state = live_state;
    std::memcpy(saved.state_stack, state_stack, sizeof state_stack);
    std::memcpy(saved.game_keys, game_keys, sizeof game_keys);
    saved.game_key_count = game_key_count;
    saved.engine_side = engine_side;
    std::memcpy(saved.castling_rules, castling_rules, sizeof castling_rules);
    std::memcpy(saved.castle_mask, castle_mask, sizeof castle_mask);
}

// Nothing needs rebuilding afterwards, since the key, terms and castling tables come back with the
// board.
void restore_position(const SavedPosition& saved)
{
    std::memcpy(board, saved.board, sizeof board);
    std::memcpy(piece_list, saved.piece_list, sizeof piece_list);
    side_to_move = saved.side_to_move;
    ply = saved.ply;
    live_state = saved.live_state;
    std::memcpy(state_stack, saved.state_stack, sizeof state_stack);
    std::memcpy(game_keys, saved.game_keys, sizeof game_keys);
    game_key_count = saved.game_key_count;
    engine_side = saved.engine_side;
    std::memcpy(castling_rules, saved.castling_rules, sizeof castling_rules);
    std::memcpy(castle_mask, saved.castle_mask, sizeof castle_mask);
}

OSTREL_COPY_END
