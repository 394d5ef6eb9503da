// The one position the whole engine works on: a 0x88 board of 4-byte cells,
// a piece list per side, the irreversible state kept as one record, the
// stack of saved records and the game's list of keys.
#pragma once

#include <cstdint>

#include "position/core_copy.h"
#include "position/square_tables.h"

// The position's types and constants stand once, outside the copies of the
// core, so that a position saved by one copy is the same record to the other.

using Square = uint8_t;

enum Color : int { WHITE = 0, BLACK = 1, EMPTY = 2 };

enum PieceKind : int { NONE = 0, PAWN = 1, KNIGHT = 2, KING = 3, BISHOP = 4, ROOK = 5, QUEEN = 6 };

// One byte naming kind and colour together, so one AND tests a group.
enum PieceMask : uint8_t {
    MASK_PAWN = 0x01,
    MASK_KNIGHT = 0x02,
    MASK_KING = 0x04,
    MASK_BISHOP = 0x08,
    MASK_ROOK = 0x10,
    MASK_QUEEN = 0x20,
    MASK_WHITE = 0x40,
    MASK_BLACK = 0x80,
};

// The four castling rights, one bit each in castle_rights.
enum CastleRight : uint8_t {
    WHITE_KINGSIDE = 0x01,
    WHITE_QUEENSIDE = 0x02,
    BLACK_KINGSIDE = 0x04,
    BLACK_QUEENSIDE = 0x08,
};

constexpr Square NO_SQUARE = 8;
constexpr int MAX_PLY = 100;
constexpr int GAME_KEYS_SIZE = 1000;
constexpr int PIECE_LIST_SIZE = 16;

// clang-format off
enum SquareName : Square {
    A1 = 0, B1 = 1, C1 = 2, D1 = 3, E1 = 4, F1 = 5, G1 = 6, H1 = 7,
    A8 = 112, B8 = 113, C8 = 114, D8 = 115, E8 = 116, F8 = 117, G8 = 118, H8 = 119,
};
// clang-format on

constexpr bool on_board(int sq) { return (sq & 0x88) == 0; }
constexpr int file_of(int sq) { return sq & 15; }
constexpr int rank_of(int sq) { return sq >> 4; }
// A colour's bit in a cell's mask.
constexpr int color_bit(int color) { return color == WHITE ? MASK_WHITE : MASK_BLACK; }
constexpr uint8_t piece_mask(int kind, int color) { return uint8_t((1 << (kind - 1)) | color_bit(color)); }

struct BoardCell {
    uint8_t kind;
    uint8_t color;
    uint8_t mask;
    uint8_t slot;
};
static_assert(sizeof(BoardCell) == 4, "a cell moves as one 32-bit word");

// What the evaluation needs of the whole board besides the material, kept by
// the moves so that it need not walk the piece lists: each side's sum of the
// pawn, knight and rook tables; each side's pawns by file, bit file * 8 +
// rank, so that byte f is the set of ranks of file f's pawns; and the
// squares of the bishops and queens of both sides, bits as in occupied. A
// queen rewritten into a rook where it stands keeps its bit until it moves,
// so a bit names a bishop only when the board says so.
struct PieceTerms {
    int32_t square_score[2];
    uint64_t pawn_files[2];
    uint64_t diagonal_sliders;
};

// The fields a move cannot recompute when it is taken back, saved and
// restored as one copy. Material and square sums stay far inside 16 bits
// (fifteen queens are 13500), which keeps the record to one cache line.
struct StateSnapshot {
    uint8_t ep_square;
    uint8_t captured;  // stack entries only: kind | color << 3 of the piece taken
    uint8_t castle_rights;
    uint8_t reversible_plies;
    uint8_t piece_count[2];
    uint8_t king_square[2];
    int16_t material[2];
    int16_t square_score[2];
    uint64_t hash_key;
    uint64_t pawn_files[2];
    uint64_t diagonal_sliders;
    uint64_t occupied;
    uint64_t white_occupied;
};
// The evaluation's terms and the occupied squares ride in the record: taking
// a move back restores them with the rest, at the price of 40 more bytes in
// the one copy.
static_assert(sizeof(StateSnapshot) == 64, "one 64-byte record per ply, without padding");

// One castling right's squares: where its king and rook start and end, the
// squares that must be empty but for those two, and the squares the king
// crosses after its own up to where it ends. In the standard game the king
// starts on e1 or e8 and the rooks in the corners; a shuffled start (and
// each side its own in a double shuffle) puts them anywhere on the back
// rank, the king between its two rooks.
//
// The castling move goes from the king's square to move_to: the king's
// destination, as in the standard game, where the king cannot step there
// otherwise; else, when it stands on it or next to it, the rook's square,
// for the king never takes its own rook.
constexpr int MOST_CROSSED_SQUARES = 6;  // a king on a1 to g1
struct CastlingRule {
    uint8_t king_from;
    uint8_t rook_from;
    uint8_t king_to;
    uint8_t rook_to;
    uint8_t move_to;
    uint8_t crossed_count;
    uint8_t crossed[MOST_CROSSED_SQUARES];
    uint64_t must_be_empty;
};

// The four rights in the order of their bits.
constexpr int CASTLE_RIGHT_COUNT = 4;
constexpr int right_index(int right) { return __builtin_ctz(unsigned(right)); }
constexpr int right_color(int index) { return index >> 1; }
constexpr bool is_h_side(int index) { return (index & 1) == 0; }

OSTREL_COPY_BEGIN

extern OSTREL_PER_COPY BoardCell EMPTY_CELL;
// Each search thread works on a position of its own.
extern OSTREL_PER_THREAD BoardCell board[120];
extern OSTREL_PER_THREAD uint8_t piece_list[2][PIECE_LIST_SIZE];
extern OSTREL_PER_THREAD int side_to_move;
extern OSTREL_PER_THREAD int ply;
extern OSTREL_PER_THREAD StateSnapshot live_state;
extern OSTREL_PER_THREAD StateSnapshot state_stack[MAX_PLY];
extern OSTREL_PER_THREAD uint64_t game_keys[GAME_KEYS_SIZE];
extern OSTREL_PER_THREAD int game_key_count;
// Where the castling rooks and kings started, set with the position and
// fixed for its game: each thread's position has its own, as the board.
extern OSTREL_PER_THREAD CastlingRule castling_rules[CASTLE_RIGHT_COUNT];
// The rights a move from or to a square keeps: all but those of a king or
// castling rook standing there at the start. Set with the position.
extern OSTREL_PER_THREAD uint8_t castle_mask[120];

// The side the engine plays: 0 white, 1 black, or NO_SIDE. A freshly set-up
// position has no engine side until the driver gives it one.
constexpr int NO_SIDE = 3;
extern OSTREL_PER_THREAD int engine_side;

// A colour's pieces, from the two sets above.
inline uint64_t occupied_by(int color)
{
    return color == WHITE ? live_state.white_occupied : live_state.occupied & ~live_state.white_occupied;
}
// All bits for White, none for Black: what of a square's bit White's set
// takes.
inline constexpr uint64_t WHITE_BITS[2] = {~uint64_t(0), 0};

inline constexpr int32_t piece_value[7] = {0, 100, 305, 0, 305, 500, 900};

// clang-format off
// A piece on a corner has no square beyond it, so it can never be pinned.
inline constexpr int is_corner[120] = {
    1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    1, 0, 0, 0, 0, 0, 0, 1,
};
// clang-format on

// A square's bit in occupied, and back. The moves, the generators and the
// attack test convert at almost every step: one load from a table costs
// less than the shifts and masks it was made by.
struct SquareBits {
    uint64_t bit[120];
    uint8_t index[120];
    uint8_t square[64];
};

constexpr SquareBits make_square_bits()
{
    SquareBits bits{};
    for (int sq = 0; sq < 120; sq++) {
        if (!on_board(sq))
            continue;
        const int index = (sq + (sq & 7)) >> 1;
        bits.bit[sq] = uint64_t(1) << index;
        bits.index[sq] = uint8_t(index);
        bits.square[index] = uint8_t(sq);
    }
    return bits;
}

inline constexpr SquareBits SQUARE_BITS = make_square_bits();

// Only for squares on the board.
constexpr int bit_index(int sq) { return SQUARE_BITS.index[sq]; }
constexpr int square_of_bit(int bit) { return SQUARE_BITS.square[bit]; }
constexpr uint64_t square_bit(int sq) { return SQUARE_BITS.bit[sq]; }

// A pawn's bit in pawn_files.
constexpr uint64_t file_rank_bit(int sq) { return uint64_t(1) << ((sq & 7) * 8 + (sq >> 4)); }

// The square tables of every kind in one place, so that a piece's square
// value is one look-up whatever it is; kinds without a table read 0.
struct KindSquareTable {
    int32_t by_kind[2][7][120];
};

constexpr KindSquareTable make_kind_square_table()
{
    KindSquareTable table{};
    for (int color = 0; color < 2; color++) {
        for (int sq = 0; sq < 120; sq++) {
            table.by_kind[color][PAWN][sq] = pawn_table[color][sq];
            table.by_kind[color][KNIGHT][sq] = knight_table[color][sq];
            table.by_kind[color][ROOK][sq] = rook_table[color][sq];
        }
    }
    return table;
}

inline constexpr KindSquareTable KIND_SQUARE_TABLE = make_kind_square_table();

// By colour, kind and square.
inline constexpr const int32_t (&square_value)[2][7][120] = KIND_SQUARE_TABLE.by_kind;

// The squares along each line from each square to the edge, by the index of
// the line step in queen_dirs (below) and the square's bit; and how many.
struct LineRays {
    uint64_t squares[8][64];
    uint8_t length[8][64];
};

// FEN placement index (a8 first) to square.
constexpr int fen_square_of(int i) { return (7 - i / 8) * 16 + i % 8; }

// --- start-up tables and keys --------------------------------------------

// Drawn once for every thread.
OSTREL_COPY_END
extern uint64_t zobrist_piece[2][7][120];
extern uint64_t zobrist_ep[120];
extern uint64_t zobrist_castle[16];
extern uint64_t zobrist_side;
extern int8_t ray_dir[120][120];
OSTREL_COPY_BEGIN

// The eight line steps; also the king's steps.
inline constexpr int queen_dirs[9] = {-1, 1, 16, -16, 15, 17, -15, -17, 0};

inline constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 1 0";

constexpr LineRays make_line_rays()
{
    LineRays rays{};
    for (int dir = 0; dir < 8; dir++) {
        for (int sq = 0; sq < 120; sq++) {
            if (!on_board(sq))
                continue;
            for (int to = sq + queen_dirs[dir]; to >= 0 && on_board(to); to += queen_dirs[dir]) {
                rays.squares[dir][bit_index(sq)] |= square_bit(to);
                rays.length[dir][bit_index(sq)]++;
            }
        }
    }
    return rays;
}

inline constexpr LineRays LINE_RAYS = make_line_rays();

// A line step's index in queen_dirs, by the step plus 17.
struct LineIndex {
    int8_t by_step[35];
};

constexpr LineIndex make_line_index()
{
    LineIndex index{};
    for (int dir = 0; dir < 8; dir++)
        index.by_step[queen_dirs[dir] + 17] = int8_t(dir);
    return index;
}

inline constexpr LineIndex LINE_INDEX = make_line_index();

constexpr int line_index(int step) { return LINE_INDEX.by_step[step + 17]; }

// The first occupied square from sq along a line step, or -1 when the line
// runs empty to the edge. Bits grow with the square, so a step up the board
// meets the lowest bit of the line's pieces first, a step down the highest.
inline int first_piece_on_line(int sq, int step)
{
    const uint64_t pieces = live_state.occupied & LINE_RAYS.squares[line_index(step)][bit_index(sq)];
    if (pieces == 0)
        return -1;
    return square_of_bit(step > 0 ? __builtin_ctzll(pieces) : 63 - __builtin_clzll(pieces));
}

OSTREL_COPY_END
// The generator the Zobrist keys are drawn from: the additive feedback
// generator of GNU libc's rand() (31 words, r[i] = r[i-31] + r[i-3] mod
// 2^32, each draw the top 31 bits of a word), whose keys the engine has
// always used. Written out here, it gives every build those keys, whatever
// its C library. Per call: each drawing makes its own.
class KeyDraws {
public:
    explicit KeyDraws(uint32_t seed);
    // 0 to 2^31 - 1, as that rand() draws after srand(seed).
    uint32_t next() { return next_word() >> 1; }

private:
    static constexpr int LAG = 31, SHORT_LAG = 3;
    static constexpr int WARM_UP_DRAWS = 310;
    uint32_t next_word();
    uint32_t words[LAG];
    // r[31..33] repeat r[0..2], so the words as seeded already stand for
    // r[3..33]: the first word replaced is words[3].
    int replaced = SHORT_LAG;
};

// The seed of rand() when the program never seeds it.
constexpr uint32_t KEY_SEED = 1;

// One key from four draws: r1 ^ r2 << 16 ^ r3 << 32 ^ r4 << 48.
uint64_t random64(KeyDraws& draws);
void init_tables();
OSTREL_COPY_BEGIN

// What the FEN reader found wrong with a text, one call per fault in the
// order met; it carries on with what it could read either way.
enum FenComplaint {
    FEN_BAD_PIECE,         // a placement character that is no piece, digit or '/'
    FEN_BAD_SQUARE_COUNT,  // the placement does not fill 64 squares
    FEN_BAD_SIDE,          // the side to move is neither 'w' nor 'b'
    FEN_BAD_CASTLING,      // a castling character outside KQkq-
    FEN_BAD_EP_SQUARE,     // an en-passant square off the board
    FEN_CASTLING_UNFIT,    // shuffled starts: a right whose king or rook is not there
};
using FenComplaintSink = void (*)(FenComplaint complaint);

// How the castling field is read. The standard game's KQkq name the
// rooks in the corners of a king on e1 and e8. Shuffled starts read three
// forms: KQkq for the outermost rook on that side of the king, a file
// letter for the rook on that file (upper case for White), and the two
// mixed; a right whose king or rook is not on the back rank is refused.
enum CastlingForms : bool { STANDARD_CASTLING = false, SHUFFLED_CASTLING = true };

// Sets up the position of a FEN text; returns how many complaints it made.
// With no sink the reader keeps its complaints to itself.
int set_fen(const char* text, FenComplaintSink sink = nullptr, CastlingForms forms = STANDARD_CASTLING);

// The castling rights of the standard game: kings on e1 and e8, rooks in
// the corners.
void set_standard_castling();
// A right's king and rook, set: its squares, the empty and crossed squares
// worked out.
void set_castling_rule(int index, int king_from, int rook_from);
// castle_mask from castling_rules and the rights held.
void set_castle_mask();

// The key of the current position computed from scratch, for checking the
// incremental one.
uint64_t compute_hash_key();

// The evaluation's terms computed from the board, for setting up and for
// checking the ones the moves keep; and the ones kept.
PieceTerms compute_piece_terms();
PieceTerms live_piece_terms();
void set_piece_terms(const PieceTerms& terms);

OSTREL_COPY_END
// The whole position, stacks and piece-list order included, copied aside
// and back byte for byte: what a front-end tries out on the board (a line
// to check, a position to refuse) leaves no trace, not even in the order
// of the piece lists that the generator and so the search follow.
struct SavedPosition {
    BoardCell board[120];
    uint8_t piece_list[2][PIECE_LIST_SIZE];
    int side_to_move;
    int ply;
    StateSnapshot live_state;
    StateSnapshot state_stack[MAX_PLY];
    uint64_t game_keys[GAME_KEYS_SIZE];
    int game_key_count;
    int engine_side;
    CastlingRule castling_rules[CASTLE_RIGHT_COUNT];
    uint8_t castle_mask[120];
};
OSTREL_COPY_BEGIN
void save_position(SavedPosition& saved);
void restore_position(const SavedPosition& saved);

// Keeps a long game inside game_keys: once the list nears its end, the
// newest keys move to the front. The repetition scan never looks back more
// than reversible_plies (< 256) entries, so nothing it can see is lost.
void compact_game_keys();

OSTREL_COPY_END
