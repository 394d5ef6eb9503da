// Quoting the GUI's words back in an "info string".
#include "driver/output.h"
#include "driver/text.h"
#include "driver/uci/uci.h"

std::string quoted(const std::string& text) { return echo(text, UCI_QUOTE); }

void send_info_string(const std::string& text) { send_line("info string " + text); }

std::string move_text(const Move& move) { return move_text(move.from, move.to, move.flags); }
