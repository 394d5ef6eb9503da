// xboard interrupts an engine with SIGINT before it sends a move, unless the
// engine asks it not to; this engine never negotiates, and it reads input
// only between searches, so the interrupt carries no news. Left at its
// default the signal would end the engine in the middle of a game. A person
// at a terminal keeps Ctrl-C.
#include <csignal>

#include <unistd.h>

#include "driver/driver.h"

void ignore_gui_interrupts()
{
    if (!isatty(STDIN_FILENO))
        std::signal(SIGINT, SIG_IGN);
}
