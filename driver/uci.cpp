// UCI: to be built.
#include "driver/protocols.h"

int run_uci() { return 0; }
