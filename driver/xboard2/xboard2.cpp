// xboard protocol 2 around the line handler: the features at once, then
// the lines from the input thread, which lets "?", "quit" and an analysis's
// interruptions through while the engine thinks.
#include "driver/xboard2/xboard2.h"

#include "driver/input.h"

int run_xboard2()
{
    start_xboard2_session();
    start_input(InputHooks{xboard2_urgent, xboard2_may_start_search, xboard2_input_ended});
    InputLine line;
    while (next_input_line(line)) {
        if (line.cut) {
            report_error("line too long", line.text);
            continue;
        }
        if (handle_xboard2_line(line.text) == Xboard2Step::QUIT)
            return 0;
        search_if_due();
    }
    return 0;
}
