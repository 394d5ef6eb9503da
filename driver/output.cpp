// Every byte the engine writes, and where it is flushed.
#include "driver/output.h"

#include <cstdio>
#include <mutex>

#include "movegen/movegen.h"

// Turns moves, results and search figures into text and puts them on standard output through
// stdio's buffer. The banner, flush_output and send_line flush; what the other routines print
// stays buffered until a flush. Moves are spelled by move_text, which print_move wraps and which
// passes castling to castling_text, where the shared castling_notation picks the form.
void print_banner(const char* version)
{
    std::printf("Ostrel Ver. %s \n", version);
    std::fflush(stdout);
}

void print_text(const char* text) { std::fputs(text, stdout); }

void flush_output() { std::fflush(stdout); }

void send_line(const std::string& text)
{
    // Never destroyed: a thread may still write after main returns.
    static std::mutex* one_line_at_a_time = new std::mutex;
    // Held across all three calls, since stdio locks each one separately and another thread's line
    // could otherwise fall between the text and its newline.
    std::lock_guard<std::mutex> lock(*one_line_at_a_time);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

const char* result_text(bool in_check, int side_to_move)
{
    if (!in_check)
        return "1/2-1/2 {Draw}";
    // The side to move is the one mated, so White to move means Black won.
    return side_to_move == WHITE ? "0-1 {Black Mates}" : "1-0 {White Mates}";
}

static char promotion_letter(int flags)
{
    // Knight is the fallback, so callers must check PROMO_FLAGS first, as move_text does.
    if (flags & PROMO_Q)
        return 'q';
    if (flags & PROMO_R)
        return 'r';
    if (flags & PROMO_B)
        return 'b';
    return 'n';
}

CastlingNotation castling_notation = CastlingNotation::KING_TO_SQUARE;

static std::string castling_text(int from, int flags)
{
    const CastlingRule& rule = castling_rules[right_index(flags & CASTLE_FLAGS)];
    if (castling_notation == CastlingNotation::CASTLING_SIDE)
        return is_h_side(right_index(flags & CASTLE_FLAGS)) ? "O-O" : "O-O-O";
    const int shown_to =
        castling_notation == CastlingNotation::KING_TAKES_ROOK ? rule.rook_from : rule.king_to;
    // A square keeps its file in the low four bits and its rank above them: 20 gives file 4 and
    // rank 1, "e2".
    return {char('a' + (from & 15)), char('1' + (from >> 4)), char('a' + (shown_to & 15)),
            char('1' + (shown_to >> 4))};
}

std::string move_text(int from, int to, int flags)
{
    if (flags & CASTLE_FLAGS)
        return castling_text(from, flags);
    std::string text = {char('a' + (from & 15)), char('1' + (from >> 4)), char('a' + (to & 15)),
                        char('1' + (to >> 4))};
    if (flags & PROMO_FLAGS)
        text += promotion_letter(flags);
    return text;
}

void print_move(int from, int to, int flags)
{
    std::fputs(move_text(from, to, flags).c_str(), stdout);
    std::putchar(' ');
}

std::string report_header_text(int depth, int score, int centiseconds, uint64_t nodes)
{
    char text[64];
    // Widths are minimums; even the longest values make 58 characters, within the buffer.
    std::snprintf(text, sizeof text, "%2d  %6d %8d %12llu ", depth, score, centiseconds,
                  (unsigned long long)nodes);
    return text;
}

void print_cut_line(int cut_count) { std::printf("cut %d\n", cut_count); }

void print_fen_complaint(FenComplaint complaint)
{
    switch (complaint) {
    case FEN_BAD_PIECE: print_text("Errore tipo pezzo in set_fen()\n"); break;
    case FEN_BAD_SQUARE_COUNT: print_text("Errore n. case in set_fen()\n"); break;
    // Without a newline: protocol 1 has always printed it so.
    case FEN_BAD_SIDE: print_text("set_fen() errore colore"); break;
    case FEN_BAD_CASTLING: print_text("set_fen() errore arrocco\n"); break;
    case FEN_BAD_EP_SQUARE: print_text("set_fen() errore casella ep\n"); break;
    case FEN_CASTLING_UNFIT: print_text("set_fen() errore arrocco\n"); break;
    }
}
