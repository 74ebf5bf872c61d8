// Whole runs of a program in a new session without a controlling terminal:
// standard input fed from the test (or a file, closed, a directory), standard
// output and error collected (or closed, full, readerless).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/child_process.hpp"

namespace tul::test {

enum class InputEnd {
    Pipe,       // fed by the test, then closed
    File,       // a descriptor of a file the test holds, sharing its offset
    Closed,     // no file descriptor 0 at all
    Directory,  // opened on a directory, so every read fails
};

enum class OutputEnd {
    Pipe,        // drained by the test
    Closed,      // no file descriptor 1 at all
    ReaderGone,  // a pipe whose read end is already closed
    FullDevice,  // /dev/full: every write fails for want of space
};

// What the test feeds a piped standard input: `text`, repeated until
// `totalBytes` have gone when that is larger than the text.
struct InputPlan {
    std::string text;
    uint64_t totalBytes = 0;
};

struct ProgramSetup {
    InputEnd input = InputEnd::Pipe;
    InputPlan plan;
    int inputFile = -1;  // with InputEnd::File
    OutputEnd output = OutputEnd::Pipe;
    EnvironmentChanges environment = utf8Xterm();
    std::vector<std::string> arguments{};
};

struct ProgramRun {
    std::string output;       // with OutputEnd::Pipe only
    std::string errorOutput;  // everything on standard error
    int exitStatus = -1;      // valid when the program exited normally
    int endingSignal = 0;     // set when a signal ended it
    long peakRssKiB = 0;      // the program's peak resident memory
};

ProgramRun runProgram(const std::string& path, const ProgramSetup& setup);

// Runs path with input on a pipe and standard output on another, in a UTF-8
// locale unless told otherwise.
ProgramRun runWithPipes(const std::string& path, const std::string& input,
                        const EnvironmentChanges& environment = utf8Xterm());

// Everything fd gives until its end.
std::string drainAll(int fd);

}  // namespace tul::test
