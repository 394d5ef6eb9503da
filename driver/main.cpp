// The program: with no arguments the engine, which speaks whatever protocol
// its GUI opens with; with arguments a command such as "ostrel bench".
#include "driver/bench.h"
#include "driver/driver.h"

int main(int argc, char** argv) { return argc > 1 ? run_command_line(argc, argv) : run_engine(); }
