// "position startpos|fen FEN [moves ...]": the position a later "go"
// searches. A command that cannot be carried out in full leaves no
// position at all, so that no "go" searches a position the GUI never
// meant; the board itself goes back to what it was.
#include "position/position.h"
#include "driver/game_fen.h"
#include "driver/move_entry.h"
#include "driver/session.h"
#include "driver/text.h"
#include "driver/uci/uci.h"
#include "movegen/movegen.h"

namespace {

// Sets up the FEN of words[first, end) or says why not.
bool set_up_fen(const std::vector<std::string>& words, size_t first, size_t end, std::string& why)
{
    std::string text;
    for (size_t i = first; i < end; i++)
        text += words[i] + " ";
    const GameFen fen = set_up_game_fen(text);
    if (fen.ep_dropped)
        send_info_string("dropped the en-passant square " + quoted(fen.dropped_ep) +
                         " of the FEN: no pawn can just have stepped past it");
    why = fen.why;
    return fen.taken;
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
