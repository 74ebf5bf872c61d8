// Runs a program on a pseudo-terminal that the test creates and owns, the way
// a shell runs a job: the terminal is the program's controlling terminal and
// the program's process group is in the foreground on it.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.hpp"

namespace tul::test {

enum class ProgramInput {
    Terminal,  // standard input is the terminal too
    Pipe,      // standard input is a pipe the test writes to
};

enum class ProgramSession {
    // A stand-in shell leads the session and the program runs in a process
    // group of its own, so that a stop signal really stops it.
    UnderShell,
    // The program leads the session itself, as when a terminal window runs
    // it directly; its process group is orphaned and the system discards stop
    // signals sent to it.
    Leader,
};

struct PtyRun {
    int master = -1;      // the keyboard and screen side of the terminal
    int terminal = -1;    // the test's own handle on the program's side; never the test's controlling terminal
    int inputPipe = -1;   // write end of the program's standard input with ProgramInput::Pipe
    int statusPipe = -1;  // wait statuses of the program, as its parent sees them
    pid_t watcher = -1;   // the program's parent, which reports those statuses
    pid_t program = -1;
    std::string screen;  // everything that came out of the terminal so far
    bool ended = false;  // the program has exited or was killed

    PtyRun() = default;
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;
    ~PtyRun();  // kills a program still running and reaps everything
};

struct PtyLaunch {
    ProgramInput input = ProgramInput::Terminal;
    ProgramSession session = ProgramSession::UnderShell;
    termios settings{};     // applied to the fresh terminal before the start
    int ignoredSignal = 0;  // set to be ignored when the program starts, as a shell does for a job run with &
    EnvironmentChanges environment = utf8Xterm();
    std::vector<std::string> arguments{};  // after the program's name
    bool errorOnTerminal = false;          // standard error is the terminal too, as in a shell; else the test's
};

// Opens a fresh terminal and starts `path` on it.
void startOnPty(PtyRun& run, const std::string& path, const PtyLaunch& launch);

// The settings a fresh pseudo-terminal starts with.
termios freshPtySettings();

// Types bytes on the keyboard side.
void typeOnPty(PtyRun& run, std::string_view keys);

// Collects output until the screen holds `text`; false after the deadline.
bool awaitScreen(PtyRun& run, std::string_view text);

// The program's next change of state (stopped, continued, exited or
// killed) as a wait status; nothing if none comes within timeoutMs.
std::optional<int> awaitStatus(PtyRun& run, int timeoutMs);

// Polls the terminal's settings until canonical mode is off or on as asked;
// false after the deadline.
bool awaitCanonicalMode(PtyRun& run, bool canonical);

// bg and fg of a stopped program under the stand-in shell, which took the
// terminal back when the program stopped: it goes on in the background, or
// it gets the terminal and goes on.
void continueInBackground(const PtyRun& run);
void bringToForeground(const PtyRun& run);

// How many times the program has gone to sleep so far.
long sleepsSoFar(const PtyRun& run);

// Waits until the program has gone to sleep again since sleepsSoFar gave
// `sleeps` and is asleep now: whatever woke it has been dealt with. False
// once it has ended or after the deadline.
bool awaitAsleepAgain(const PtyRun& run, long sleeps);

// Waits until the program reads its standard input; false once it has ended
// or after the deadline.
bool awaitReadingInput(const PtyRun& run);

// Bytes waiting to be read on the program's side of the terminal, taken
// without waiting for more once the first have come.
std::string takeUnreadInput(PtyRun& run);

termios currentSettings(const PtyRun& run);
bool sameSettings(const termios& left, const termios& right);

// Deadline of every wait above: generous, so that a slow or loaded machine
// never fails a test that would pass.
constexpr int kDeadlineMs = 10000;

}  // namespace tul::test
