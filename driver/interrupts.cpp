// xboard interrupts an engine with SIGINT right after each of its moves,
// before it sends the clocks and the opponent's reply, unless the engine
// asks it not to. This engine never negotiates, and it reads input only
// between searches, so the interrupt carries no news; left at its default
// action the signal would end the engine after its first move. Ignoring it
// is what engines of this protocol do; "quit" or end of input ends the
// program, at a terminal too.
#include <csignal>

#include "driver/session.h"

void ignore_gui_interrupts() { std::signal(SIGINT, SIG_IGN); }
