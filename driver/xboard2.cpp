// xboard protocol 2: to be built.
#include "driver/protocols.h"

int run_xboard2(int) { return 0; }
