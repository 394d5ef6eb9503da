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

// The standard game's rights: one bit a letter, kings and rooks where the
// standard start has them. Returns the index of the blank that ends the
// castling field.
int read_standard_castling(const char* text, int i)
{
    set_standard_castling();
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

bool is_own_rook(int sq, int color) { return board[sq].kind == ROOK && board[sq].color == color; }

// The outermost rook of that colour on the king's rank on that side of
// the king, or NO_SQUARE.
int outermost_rook(int king, int color, bool h_side)
{
    const int step = h_side ? 1 : -1;
    int found = NO_SQUARE;
    for (int sq = king + step; on_board(sq) && rank_of(sq) == rank_of(king); sq += step)
        if (is_own_rook(sq, color))
            found = sq;
    return found;
}

// One right of a shuffled start, by the letter that names it: K, Q, k, q
// or a file letter. Whether king and rook are there is checked here, for
// the right says where they stand.
bool read_shuffled_right(char c)
{
    const int color = (c >= 'a' && c <= 'z') ? BLACK : WHITE;
    const char letter = char(color == BLACK ? c - 'a' + 'A' : c);
    const int back_rank = color == WHITE ? 0 : 7;
    const int king = live_state.king_square[color];
    if (board[king].kind != KING || board[king].color != color || rank_of(king) != back_rank)
        return false;
    int rook;
    if (letter == 'K' || letter == 'Q')
        rook = outermost_rook(king, color, letter == 'K');
    else if (letter >= 'A' && letter <= 'H')
        rook = back_rank * 16 + (letter - 'A');
    else
        return false;
    if (rook == NO_SQUARE || rook == king || !is_own_rook(rook, color))
        return false;
    const bool h_side = file_of(rook) > file_of(king);
    const int index = color * 2 + (h_side ? 0 : 1);
    if (live_state.castle_rights & (1 << index))
        return false;  // two rooks named for one side
    set_castling_rule(index, king, rook);
    live_state.castle_rights |= uint8_t(1 << index);
    return true;
}

// Returns the index of the blank that ends the castling field.
int read_shuffled_castling(const char* text, int i)
{
    set_standard_castling();
    bool fits = true;
    for (; text[i] != ' ' && text[i] != '\0'; i++) {
        const char c = text[i];
        const bool letter =
            (c >= 'A' && c <= 'H') || (c >= 'a' && c <= 'h') || c == 'K' || c == 'Q' || c == 'k' || c == 'q';
        if (c == '-')
            continue;
        if (!letter)
            complain(FEN_BAD_CASTLING);
        else if (fits && !read_shuffled_right(c))
            fits = false;
    }
    if (!fits)
        complain(FEN_CASTLING_UNFIT);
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
    set_castle_mask();
    set_piece_terms(compute_piece_terms());
}

}  // namespace

int set_fen(const char* text, FenComplaintSink sink, CastlingForms forms)
{
    complaint_sink = sink;
    complaint_count = 0;
    for (BoardCell& cell : board)
        cell = EMPTY_CELL;
    live_state.castle_rights = 0;
    live_state.ep_square = NO_SQUARE;
    set_standard_castling();

    int blank = read_placement(text);
    // A text that ends before a field leaves that field as the reset made it.
    if (text[blank] == ' ' && text[blank + 1] != '\0') {
        read_side(text[blank + 1]);
        if (text[blank + 2] != '\0') {
            int castling_end = forms == SHUFFLED_CASTLING ? read_shuffled_castling(text, blank + 3)
                                                          : read_standard_castling(text, blank + 3);
            if (text[castling_end] == ' ')
                read_ep_square(text + castling_end + 1);
        }
    }
    rebuild_from_board();
    return complaint_count;
}

OSTREL_COPY_END
