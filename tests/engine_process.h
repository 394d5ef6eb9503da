// Runs the real ostrel binary with a scripted standard input.
#pragma once

#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A sanitizer's shadow memory swells what a process holds and needs more
// address space than any limit the tests set.
constexpr bool UNDER_SANITIZER = true;
#else
constexpr bool UNDER_SANITIZER = false;
#endif

// A field of /proc/PID/status ("VmRSS:", "VmHWM:") in megabytes, or -1.
long status_mb(int pid, const std::string& field);

struct EngineRun {
    int exit_status;  // -1 when the process did not end normally
    std::string output;
};

// Runs a shell command line and collects its standard output.
EngineRun run_command(const std::string& command);

// Feeds input to a fresh ostrel process and collects all it writes. A run
// that takes longer than timeout_seconds is killed and fails.
EngineRun run_engine_with(const std::string& input, int timeout_seconds = 60);

// A running ostrel process with pipes to its standard input and output, for
// tests that talk to it move by move.
struct EngineChild {
    int pid;
    int to_engine;
    int from_engine;
    std::string pending;  // read but not yet returned as a line
};

bool start_engine(EngineChild& child);
bool send_line(EngineChild& child, const std::string& line);
// The next output line without its newline; false on end of output or when
// nothing arrives within timeout_ms.
bool read_line(EngineChild& child, std::string& line, int timeout_ms);
// Closes the input and waits; returns the exit status, -1 if it crashed.
int stop_engine(EngineChild& child);
