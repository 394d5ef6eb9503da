// One reader of a GUI's FEN for both protocols that take one, so that a
// position refused in one is refused in the other.
#include "driver/game_fen.h"

#include <vector>

#include "driver/output.h"
#include "driver/text.h"
#include "movegen/movegen.h"
#include "position/position.h"

namespace {

constexpr size_t FEN_FIELDS = 6;
constexpr size_t FEN_FIELDS_NEEDED = 2;
constexpr size_t SIDE_FIELD = 1;
constexpr size_t EP_FIELD = 3;
constexpr size_t FIRST_COUNTER_FIELD = 4;
// 2^30, or 1,073,741,824, which still fits a 32-bit int.
constexpr long long LARGEST_COUNTER = 1 << 30;

// How note_complaint, which set_fen calls back, hands its finding to read_without_complaint.
// first_complaint means something only while complained is true.
bool complained;
FenComplaint first_complaint;

// One FEN can draw several complaints; the first is kept and later ones are dropped, so the GUI is
// told a single reason.
void note_complaint(FenComplaint complaint)
{
    if (!complained)
        first_complaint = complaint;
    complained = true;
}

// The wording for castling follows the mode in force, as castling_forms does, so the text names
// the characters that were really allowed.
const char* complaint_text(FenComplaint complaint)
{
    switch (complaint) {
    case FEN_BAD_PIECE: return "a placement character is no piece";
    case FEN_BAD_SQUARE_COUNT: return "the placement does not fill 64 squares";
    case FEN_BAD_SIDE: return "the side to move is neither w nor b";
    case FEN_BAD_CASTLING:
        return playing_chess960() ? "a castling character is none of KQkq, a file letter or -"
                                  : "a castling character is none of KQkq-";
    case FEN_CASTLING_UNFIT: return "a castling right names no king and rook of that side on its back rank";
    case FEN_BAD_EP_SQUARE: return "the en-passant square is off the board";
    }
    return "";
}

CastlingForms castling_forms() { return playing_chess960() ? SHUFFLED_CASTLING : STANDARD_CASTLING; }

// Only a test: the value read is thrown away, and the field goes on to set_fen as text.
bool is_counter(const std::string& text)
{
    long long value;
    return read_number(text, 0, LARGEST_COUNTER, value);
}

// Puts exactly one space between fields and none at the ends, which the board's reader relies on
// when it steps from the side to the next field.
std::string joined(const std::vector<std::string>& fields)
{
    std::string text;
    for (size_t i = 0; i < fields.size(); i++)
        text += (i > 0 ? " " : "") + fields[i];
    return text;
}

// A pawn is promoted on the last rank and never stands on its first.
bool pawn_on_end_rank()
{
    // Reads the piece lists, so the FEN must already be set up on the board. Ranks count from 0,
    // and both colours are held to both end ranks.
    for (int color : {WHITE, BLACK})
        for (int i = 0; i < live_state.piece_count[color]; i++) {
            const int sq = piece_list[color][i];
            const int rank = rank_of(sq);
            if (board[sq].kind == PAWN && (rank == 0 || rank == 7))
                return true;
        }
    return false;
}

// Checks the text alone, before the board is touched. The number of fields comes first because the
// side field is indexed next. A wrong single letter such as "x" passes here and is left to
// set_fen's own complaint.
bool fields_fit(const std::vector<std::string>& fields, std::string& why)
{
    if (fields.size() < FEN_FIELDS_NEEDED || fields.size() > FEN_FIELDS) {
        why = "a FEN has 2 to 6 fields, not " + std::to_string(fields.size());
        return false;
    }
    // The board's reader takes the side from one character and the next
    // field from two further on: a longer side field would shift every
    // field after it.
    if (fields[SIDE_FIELD].size() != 1) {
        why = "FEN: the side to move is neither w nor b";
        return false;
    }
    for (size_t i = FIRST_COUNTER_FIELD; i < fields.size(); i++)
        if (!is_counter(fields[i])) {
            why = "the move counter " + echo(fields[i], UCI_QUOTE) + " is no number";
            return false;
        }
    return true;
}

bool read_without_complaint(const std::vector<std::string>& fields, std::string& why)
{
    // Without this reset, one refused FEN would make every later one look refused too.
    complained = false;
    set_fen(joined(fields).c_str(), note_complaint, castling_forms());
    if (complained)
        why = std::string("FEN: ") + complaint_text(first_complaint);
    return !complained;
}

}  // namespace

// Each early return leaves taken false with why filled in; taken is set only after the last check.
// The order matters, as the later checks read the board that set_fen has filled.
GameFen set_up_game_fen(const std::string& text)
{
    GameFen fen;
    std::vector<std::string> fields = split_words(text);
    if (!fields_fit(fields, fen.why) || !read_without_complaint(fields, fen.why))
        return fen;
    if (pawn_on_end_rank()) {
        fen.why = "FEN: a pawn stands on the first or last rank";
        return fen;
    }
    if (!ep_square_fits()) {
        fen.ep_dropped = true;
        fen.dropped_ep = fields[EP_FIELD];
        fields[EP_FIELD] = "-";
        // The whole FEN is set up again with "-" in place of the square, so the position is built
        // as if none had been named. Playability is judged afterwards, on this final board.
        set_fen(joined(fields).c_str(), nullptr, castling_forms());
    }
    if (!position_is_playable()) {
        fen.why = "FEN: not a playable position (one king each, the side not to move not in check, "
                  "castling rights that fit the board)";
        return fen;
    }
    fen.taken = true;
    return fen;
}
