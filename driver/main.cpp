#include "driver/driver.h"

int main() { return run_engine(); }
