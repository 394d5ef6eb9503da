// A tolerant FEN reader: a malformed field is reported in one line and the
// reader carries on with whatever it could read, never writing outside a
// table.
#include "position/core_copy.h"
#include "position/position.h"

OSTREL_COPY_BEGIN

namespace {

OSTREL_PER_COPY FenComplaintSink complaint_sink;
OSTREL_PER_COPY int complaint_count;

void complain(FenComplaint complaint)
{
    complaint_count++;
    if (complaint_sink)
        complaint_sink(complaint);
}

struct PieceLetter {
    char letter;
    uint8_t kind;
    uint8_t color;
};

constexpr PieceLetter PIECE_LETTERS[12] = {
    {'P', PAWN, WHITE}, {'N', KNIGHT, WHITE}, {'K', KING, WHITE}, {'B', BISHOP, WHITE},
    {'R', ROOK, WHITE}, {'Q', QUEEN, WHITE},  {'p', PAWN, BLACK}, {'n', KNIGHT, BLACK},
    {'k', KING, BLACK}, {'b', BISHOP, BLACK}, {'r', ROOK, BLACK}, {'q', QUEEN, BLACK},
};

const PieceLetter* find_piece_letter(char c)
{
    for (const PieceLetter& p : PIECE_LETTERS)
        if (p.letter == c)
            return &p;
    return nullptr;
}

void place_piece(int index, const PieceLetter& p)
{
    // Characters past the 64th square are read but place nothing.
    if (index < 0 || index >= 64)
        return;
    int sq = fen_square_of(index);
    board[sq] = BoardCell{p.kind, p.color, piece_mask(p.kind, p.color), EMPTY_CELL.slot};
    if (p.kind == KING)
        live_state.king_square[p.color] = uint8_t(sq);
}

// Returns the index of the blank that ends the placement (or of the end of
// the text).
int read_placement(const char* text)
{
    int i = 0;
    int index = 0;
    for (; text[i] != ' ' && text[i] != '\0'; i++) {
        char c = text[i];
        if (const PieceLetter* p = find_piece_letter(c)) {
            place_piece(index, *p);
            index++;
        } else if (c >= '0' && c <= '9') {
            index += c - '0';
        } else if (c != '/') {
            complain(FEN_BAD_PIECE);
            index++;
        }
    }
    if (text[i] == ' ' && index != 64)
        complain(FEN_BAD_SQUARE_COUNT);
    return i;
}

void read_side(char c)
{
    if (c == 'w')
        side_to_move = WHITE;
    else if (c == 'b')
        side_to_move = BLACK;
    else
        complain(FEN_BAD_SIDE);
}

// Returns the index of the blank that ends the castling field.
int read_castling(const char* text, int i)
{
    for (; text[i] != ' ' && text[i] != '\0'; i++) {
        switch (text[i]) {
        case 'K': live_state.castle_rights |= WHITE_KINGSIDE; break;
        case 'Q': live_state.castle_rights |= WHITE_QUEENSIDE; break;
        case 'k': live_state.castle_rights |= BLACK_KINGSIDE; break;
        case 'q': live_state.castle_rights |= BLACK_QUEENSIDE; break;
        case '-': break;
        default: complain(FEN_BAD_CASTLING); break;
        }
    }
    return i;
}

void read_ep_square(const char* text)
{
    if (text[0] == '-' || text[0] == '\0')
        return;
    uint8_t sq = uint8_t((text[0] - 'a') + (text[1] - '1') * 16);
    if (!on_board(sq) && sq != NO_SQUARE) {
        complain(FEN_BAD_EP_SQUARE);
        sq = NO_SQUARE;  // an off-board value would index past the ep keys
    }
    live_state.ep_square = sq;
}

// Rebuilds the piece lists, counts, material, key and the evaluation's terms
// from the placed cells.
void rebuild_from_board()
{
    engine_side = NO_SIDE;
    live_state.reversible_plies = 0;
    ply = 0;
    game_key_count = 0;
    live_state.piece_count[WHITE] = live_state.piece_count[BLACK] = 0;
    live_state.material[WHITE] = live_state.material[BLACK] = 0;
    live_state.hash_key = 0;
    live_state.occupied = 0;
    live_state.white_occupied = 0;
    for (int sq = 0; sq < 120; sq++) {
        BoardCell& cell = board[sq];
        if (cell.color == EMPTY)
            continue;
        // The piece list holds sixteen; a further piece is not placed.
        if (live_state.piece_count[cell.color] == PIECE_LIST_SIZE) {
            cell = EMPTY_CELL;
            continue;
        }
        cell.slot = live_state.piece_count[cell.color]++;
        live_state.occupied |= square_bit(sq);
        live_state.white_occupied |= square_bit(sq) & WHITE_BITS[cell.color];
        piece_list[cell.color][cell.slot] = uint8_t(sq);
        live_state.material[cell.color] += piece_value[cell.kind];
        live_state.hash_key ^= zobrist_piece[cell.color][cell.kind][sq];
    }
    if (side_to_move == BLACK)
        live_state.hash_key ^= zobrist_side;
    live_state.hash_key ^= zobrist_ep[live_state.ep_square] ^ zobrist_castle[live_state.castle_rights];
    game_keys[0] = live_state.hash_key;
    set_piece_terms(compute_piece_terms());
}

}  // namespace

int set_fen(const char* text, FenComplaintSink sink)
{
    complaint_sink = sink;
    complaint_count = 0;
    for (BoardCell& cell : board)
        cell = EMPTY_CELL;
    live_state.castle_rights = 0;
    live_state.ep_square = NO_SQUARE;

    int blank = read_placement(text);
    // A text that ends before a field leaves that field as the reset made it.
    if (text[blank] == ' ' && text[blank + 1] != '\0') {
        read_side(text[blank + 1]);
        if (text[blank + 2] != '\0') {
            int castling_end = read_castling(text, blank + 3);
            if (text[castling_end] == ' ')
                read_ep_square(text + castling_end + 1);
        }
    }
    rebuild_from_board();
    return complaint_count;
}

OSTREL_COPY_END
