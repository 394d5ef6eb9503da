// "position startpos|fen FEN [moves ...]": the position a later "go"
// searches. A command that cannot be carried out in full leaves no
// position at all, so that no "go" searches a position the GUI never
// meant; the board itself goes back to what it was.
#include "position/position.h"
#include "driver/session.h"
#include "driver/text.h"
#include "driver/uci/uci.h"
#include "movegen/movegen.h"

namespace {

// The six fields of a FEN: placement, side, castling, en passant and the
// two move counters; the last four may be left out.
constexpr size_t FEN_FIELDS = 6;
constexpr size_t FEN_FIELDS_NEEDED = 2;

bool complained;
FenComplaint first_complaint;

void note_complaint(FenComplaint complaint)
{
    if (!complained)
        first_complaint = complaint;
    complained = true;
}

const char* complaint_text(FenComplaint complaint)
{
    switch (complaint) {
    case FEN_BAD_PIECE: return "a placement character is no piece";
    case FEN_BAD_SQUARE_COUNT: return "the placement does not fill 64 squares";
    case FEN_BAD_SIDE: return "the side to move is neither w nor b";
    case FEN_BAD_CASTLING: return "a castling character is none of KQkq-";
    case FEN_BAD_EP_SQUARE: return "the en-passant square is off the board";
    }
    return "";
}

bool is_number_text(const std::string& text)
{
    long long value;
    return read_number(text, 0, 1 << 30, value);
}

// Sets up the FEN of words[first, end) or says why not.
bool set_up_fen(const std::vector<std::string>& words, size_t first, size_t end, std::string& why)
{
    size_t fields = end - first;
    if (fields < FEN_FIELDS_NEEDED || fields > FEN_FIELDS) {
        why = "a FEN has 2 to 6 fields, not " + std::to_string(fields);
        return false;
    }
    std::string fen;
    for (size_t i = first; i < end; i++) {
        // Words past the fourth are the move counters.
        if (i - first >= 4 && !is_number_text(words[i])) {
            why = "the move counter " + quoted(words[i]) + " is no number";
            return false;
        }
        fen += (i > first ? " " : "") + words[i];
    }
    complained = false;
    set_fen(fen.c_str(), note_complaint);
    if (complained) {
        why = std::string("FEN: ") + complaint_text(first_complaint);
        return false;
    }
    if (!position_is_playable()) {
        why = "FEN: not a playable position (one king each, the side not to move not in check, "
              "castling rights and en-passant square that fit the board)";
        return false;
    }
    return true;
}

// A NUL byte where the promotion letter stands has always read as no
// letter: the move is played from the text up to it.
bool is_move_text(const std::string& text)
{
    return looks_like_move(text) || (text.size() == 5 && text[4] == '\0' && begins_with_squares(text));
}

// A pawn's step to the last rank must say what it becomes.
bool lacks_promotion_letter(const std::string& text)
{
    int from = (text[0] - 'a') + (text[1] - '1') * 16;
    char to_rank = text[3];
    const BoardCell& mover = board[from];
    return text.size() == 4 && mover.kind == PAWN && mover.color == side_to_move &&
           (to_rank == '1' || to_rank == '8');
}

bool play_moves(const std::vector<std::string>& words, size_t first, std::string& why)
{
    for (size_t i = first; i < words.size(); i++) {
        const std::string& text = words[i];
        if (!is_move_text(text)) {
            why = "unreadable move " + quoted(text);
            return false;
        }
        if (lacks_promotion_letter(text) || !enter_move(text.c_str())) {
            why = "illegal move " + text;
            return false;
        }
    }
    return true;
}

size_t find_word(const std::vector<std::string>& words, size_t first, const char* word)
{
    for (size_t i = first; i < words.size(); i++)
        if (words[i] == word)
            return i;
    return words.size();
}

// The position of words[first...], set up on the board; false, and why,
// when it cannot be set up in full.
bool set_up(const std::vector<std::string>& words, size_t first, std::string& why)
{
    if (first >= words.size()) {
        why = "startpos or fen expected";
        return false;
    }
    size_t moves = find_word(words, first, "moves");
    if (words[first] == "startpos") {
        if (moves != first + 1 && first + 1 != words.size()) {
            why = "unexpected " + quoted(words[first + 1]) + " after startpos";
            return false;
        }
        set_fen(START_FEN);
    } else if (words[first] == "fen") {
        if (!set_up_fen(words, first + 1, moves, why))
            return false;
    } else {
        why = "startpos or fen expected, not " + quoted(words[first]);
        return false;
    }
    return play_moves(words, moves + 1, why);
}

}  // namespace

void set_up_position(const std::vector<std::string>& words, size_t first)
{
    begin_position_set_up();
    std::string why;
    const bool taken = set_up(words, first, why);
    end_position_set_up(taken);
    if (!taken)
        send_info_string("refused position: " + why +
                         "; no position is set up until the next position command");
}

void forget_position() { session.position_given = false; }
