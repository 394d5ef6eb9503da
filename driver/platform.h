// What differs between the native program and the engine in a browser's
// Web Worker: where the GUI's lines come from, and what the build can hold.
// driver/platform_native.cpp builds the native side, on standard input;
// driver/platform_worker.cpp the worker's, on the messages the page posts
// (see docs/browser.md). Everything else in the driver is the same in both.
#pragma once

#include "driver/input.h"

// The session's first line, as fgets reads it: at most size - 1 characters,
// its line end kept. False when the input ends before it.
bool read_first_line(char* text, int size);

struct LineReceiver {
    // Each line after the first, as it arrives, on the thread that reads it.
    void (*line)(InputLine& line);
    // The input has ended: no line will follow.
    void (*ended)();
};

// From now on every line goes to the receiver: natively from a thread that
// reads standard input and nothing else, in a browser from the worker's own
// thread as each message arrives.
void receive_lines(const LineReceiver& receiver);

// The most search threads and the largest table, in megabytes, that this
// build can hold: what the Threads and Hash options offer.
int most_threads_offered();
int largest_hash_mb();
