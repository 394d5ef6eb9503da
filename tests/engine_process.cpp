// The real engine as a child process: a whole scripted run through a shell,
// or a running engine spoken to line by line through pipes.
#include "engine_process.h"

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

EngineRun run_command(const std::string& command)
{
    // The -1 remains when the pipe cannot be opened or the shell is ended by a signal. Otherwise
    // the status is the one the shell reports for the whole command line.
    EngineRun run{-1, ""};
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        // Reads to end of output before pclose waits, so a command that writes more than the pipe
        // holds can finish.
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            run.output.append(buffer, n);
        int status = pclose(pipe);
        if (WIFEXITED(status))
            run.exit_status = WEXITSTATUS(status);
    }
    return run;
}

EngineRun run_engine_with(const std::string& input, int timeout_seconds)
{
    // A writable array, because mkstemp replaces the X's in place with the name it chose.
    char input_path[] = "/tmp/ostrel-input-XXXXXX";
    int fd = mkstemp(input_path);
    if (fd < 0)
        return {-1, ""};
    close(fd);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the engine reads it.
    std::ofstream(input_path, std::ios::binary) << input;

    EngineRun run =
        run_command("timeout " + std::to_string(timeout_seconds) + " " OSTREL_BINARY " < " + input_path);
    unlink(input_path);
    return run;
}

#include <poll.h>
#include <signal.h>

bool start_engine(EngineChild& child)
{
    int in_pipe[2], out_pipe[2];
    if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0)
        return false;
    child.pid = fork();
    if (child.pid < 0)
        return false;
    if (child.pid == 0) {
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        // If the child kept the write end of its own input, it would not see end of input when the
        // parent closes its side.
        close(in_pipe[1]);
        close(out_pipe[0]);
        execl(OSTREL_BINARY, OSTREL_BINARY, static_cast<char*>(nullptr));
        // Reached only when execl fails. start_engine has still returned true in the parent; the
        // failure shows as end of output and as status 127 from stop_engine.
        _exit(127);
    }
    close(in_pipe[0]);
    // While the parent held this end open, read_line would get no end of output after the engine
    // exits.
    close(out_pipe[1]);
    child.to_engine = in_pipe[1];
    child.from_engine = out_pipe[0];
    child.pending.clear();
    // Holds for the whole test process: writing to an engine that has exited then makes send_line
    // return false instead of killing the test.
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool send_line(EngineChild& child, const std::string& line)
{
    std::string text = line + "\n";
    return write(child.to_engine, text.data(), text.size()) == ssize_t(text.size());
}

bool read_line(EngineChild& child, std::string& line, int timeout_ms)
{
    for (;;) {
        // Looks in pending before polling, as one read can bring several lines. After "a\nb\nc"
        // the calls return "a", then "b", and "c" waits for its newline.
        size_t newline = child.pending.find('\n');
        if (newline != std::string::npos) {
            line = child.pending.substr(0, newline);
            child.pending.erase(0, newline + 1);
            return true;
        }
        pollfd p{child.from_engine, POLLIN, 0};
        if (poll(&p, 1, timeout_ms) <= 0)
            return false;
        char buffer[4096];
        ssize_t n = read(child.from_engine, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        child.pending.append(buffer, size_t(n));
    }
}

int stop_engine(EngineChild& child)
{
    // End of input comes before the wait, so an engine still reading commands can notice it and
    // exit.
    close(child.to_engine);
    int status = 0;
    waitpid(child.pid, &status, 0);
    close(child.from_engine);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {
constexpr long KB_PER_MB = 1024;
}

long status_mb(int pid, const std::string& field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The field name must include its colon, as in "VmRSS:", and the next word is its size in kB:
    // 2048 gives 2. When the process is gone, no word is read and the result is -1.
    for (std::string word; status >> word;) {
        if (word == field) {
            long kilobytes = -1;
            status >> kilobytes;
            return kilobytes / KB_PER_MB;
        }
    }
    return -1;
}
