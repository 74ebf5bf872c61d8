// Starting the program as a child process, the one way every test does it:
// its standard streams, its environment, and how its run ended.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace tul::test {

// Throws, with the system's reason, when a step of the test's own set-up fails.
void require(bool ok, const char* what);

// A variable set in the child's environment on top of the test's own, or
// removed from it when the value is missing.
struct EnvironmentChange {
    std::string name;
    std::optional<std::string> value;
};
using EnvironmentChanges = std::vector<EnvironmentChange>;

// A UTF-8 locale and a terminal type that clears, whatever the test's own
// environment says.
EnvironmentChanges utf8Xterm();

// The test's environment with the changes made, ready for execProgram; built
// before fork, since the child may only exec.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes);

// In a forked child: resets the signals a test may have changed and execs
// path with that environment and those arguments; exits 127 if it cannot.
[[noreturn]] void execProgram(const std::string& path, const std::vector<std::string>& environment,
                              const std::vector<std::string>& arguments = {});

// Descriptors for the child's standard streams; -1 leaves that stream closed.
struct ChildStreams {
    int input = -1;
    int output = -1;
    int error = 2;  // the test's own, where sanitizer reports show
};

// Starts path in a new session, so without a controlling terminal.
pid_t spawnInNewSession(const std::string& path, const ChildStreams& streams, const EnvironmentChanges& changes,
                        const std::vector<std::string>& arguments = {});

struct ChildEnd {
    int exitStatus = -1;   // valid when the child exited normally
    int endingSignal = 0;  // set when a signal ended it
    long peakRssKiB = 0;   // the child's peak resident memory
};

// Waits for the child to end.
ChildEnd reapChild(pid_t child);

}  // namespace tul::test
