// Pseudo-terminal runs: the terminal, the watcher that stands in for a shell,
// and the deadline-bounded waits on output, settings and state changes.
#include "tests/support/pty_run.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tests/support/child_process.hpp"
#include "tests/support/process_state.hpp"

namespace tul::test {
namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// In the program's child: its own terminal as controlling terminal (unless
// the watcher already made it so), standard streams, default signal handling.
[[noreturn]] void startProgram(const std::string& path, int terminal, int stdinFd, const PtyLaunch& launch,
                               const std::vector<std::string>& environment) {
    if (launch.session == ProgramSession::Leader) {
        setsid();
        ioctl(terminal, TIOCSCTTY, 0);
    } else {
        // Taking the foreground from a background group raises SIGTTOU.
        signal(SIGTTOU, SIG_IGN);
        setpgid(0, 0);
        tcsetpgrp(terminal, getpgrp());
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signalNumber : {SIGTTOU, SIGTTIN, SIGINT, SIGQUIT, SIGTSTP, SIGHUP, SIGTERM, SIGUSR1}) {
        signal(signalNumber, SIG_DFL);
    }
    if (launch.ignoredSignal != 0) signal(launch.ignoredSignal, SIG_IGN);
    // SIGQUIT dumps core by default; no core file is wanted from a test.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(stdinFd, STDIN_FILENO);
    dup2(terminal, STDOUT_FILENO);
    if (launch.errorOnTerminal) dup2(terminal, STDERR_FILENO);
    execProgram(path, environment, launch.arguments);
}

// What the watcher's fg acts on.
int watchedTerminal = -1;
pid_t watchedProgram = -1;

// fg, on SIGUSR1 from the test: the program's group gets the terminal and
// goes on.
void onForeground(int) {
    const int savedErrno = errno;
    tcsetpgrp(watchedTerminal, watchedProgram);
    kill(-watchedProgram, SIGCONT);
    errno = savedErrno;
}

// The watcher: leads the session (in the UnderShell case) as a shell would,
// starts the program and reports every change of its state. Like a shell, it
// takes the terminal back when the program stops.
[[noreturn]] void runWatcher(const std::string& path, int terminal, int stdinFd, const PtyLaunch& launch, int statusOut,
                             const std::vector<std::string>& environment) {
    const bool underShell = launch.session == ProgramSession::UnderShell;
    if (underShell) {
        setsid();
        ioctl(terminal, TIOCSCTTY, 0);
        signal(SIGTTOU, SIG_IGN);
    }
    watchedTerminal = terminal;
    struct sigaction foreground {};
    foreground.sa_handler = onForeground;
    sigemptyset(&foreground.sa_mask);
    const pid_t program = fork();
    if (program == 0) startProgram(path, terminal, stdinFd, launch, environment);
    if (underShell) setpgid(program, program);
    watchedProgram = program;
    sigaction(SIGUSR1, &foreground, nullptr);
    const int programPid = program;
    if (write(statusOut, &programPid, sizeof programPid) != sizeof programPid || program < 0) _exit(1);
    while (true) {
        int status = 0;
        if (waitpid(program, &status, WUNTRACED | WCONTINUED) < 0) {
            if (errno == EINTR) continue;
            _exit(1);
        }
        if (underShell && WIFSTOPPED(status)) tcsetpgrp(terminal, getpgrp());
        if (write(statusOut, &status, sizeof status) != sizeof status) _exit(1);
        if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
    }
}

// Reads exactly size bytes from fd before the deadline.
bool readExactly(int fd, void* data, size_t size, Clock::time_point deadline) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = poll(&entry, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t got = read(fd, at, size);
        if (got <= 0) return false;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

void pause5ms() {
    const timespec pause{0, 5'000'000};
    nanosleep(&pause, nullptr);
}

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

termios freshPtySettings() {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    require(master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0, "posix_openpt");
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    require(terminal >= 0, "open pty");
    termios settings{};
    require(tcgetattr(terminal, &settings) == 0, "tcgetattr");
    close(terminal);
    close(master);
    return settings;
}

void startOnPty(PtyRun& run, const std::string& path, const PtyLaunch& launch) {
    run.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    require(run.master >= 0 && grantpt(run.master) == 0 && unlockpt(run.master) == 0, "posix_openpt");
    run.terminal = open(ptsname(run.master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    require(run.terminal >= 0, "open pty");
    require(tcsetattr(run.terminal, TCSANOW, &launch.settings) == 0, "tcsetattr");

    int stdinFd = run.terminal;
    int inputEnds[2] = {-1, -1};
    if (launch.input == ProgramInput::Pipe) {
        require(pipe2(inputEnds, O_CLOEXEC) == 0, "pipe");
        stdinFd = inputEnds[0];
        run.inputPipe = inputEnds[1];
    }
    int statusEnds[2];
    require(pipe2(statusEnds, O_CLOEXEC) == 0, "pipe");
    const std::vector<std::string> environment = environmentWith(launch.environment);
    run.watcher = fork();
    require(run.watcher >= 0, "fork");
    if (run.watcher == 0) {
        close(run.master);
        close(statusEnds[0]);
        if (run.inputPipe >= 0) close(run.inputPipe);
        runWatcher(path, run.terminal, stdinFd, launch, statusEnds[1], environment);
    }
    close(statusEnds[1]);
    if (inputEnds[0] >= 0) close(inputEnds[0]);
    run.statusPipe = statusEnds[0];
    int programPid = -1;
    require(readExactly(run.statusPipe, &programPid, sizeof programPid,
                        Clock::now() + std::chrono::milliseconds(kDeadlineMs)) &&
                programPid > 0,
            "start program");
    run.program = programPid;
}

PtyRun::~PtyRun() {
    if (program > 0 && !ended) kill(program, SIGKILL);
    closeIfOpen(inputPipe);
    closeIfOpen(master);
    closeIfOpen(terminal);
    closeIfOpen(statusPipe);
    if (watcher > 0) {
        while (waitpid(watcher, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

void typeOnPty(PtyRun& run, std::string_view keys) {
    while (!keys.empty()) {
        const ssize_t written = write(run.master, keys.data(), keys.size());
        if (written < 0 && errno == EINTR) continue;
        require(written > 0, "write to pty");
        keys.remove_prefix(static_cast<size_t>(written));
    }
}

bool awaitScreen(PtyRun& run, std::string_view text) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (run.screen.find(text) == std::string::npos) {
        pollfd entry{run.master, POLLIN, 0};
        const int ready = poll(&entry, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char block[4096];
        const ssize_t got = read(run.master, block, sizeof block);
        if (got <= 0) return false;
        run.screen.append(block, static_cast<size_t>(got));
    }
    return true;
}

std::optional<int> awaitStatus(PtyRun& run, int timeoutMs) {
    int status = 0;
    if (!readExactly(run.statusPipe, &status, sizeof status, Clock::now() + std::chrono::milliseconds(timeoutMs))) {
        return std::nullopt;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) run.ended = true;
    return status;
}

bool awaitCanonicalMode(PtyRun& run, bool canonical) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (((currentSettings(run).c_lflag & ICANON) != 0) != canonical) {
        if (Clock::now() > deadline) return false;
        pause5ms();
    }
    return true;
}

void continueInBackground(const PtyRun& run) { kill(run.program, SIGCONT); }

void bringToForeground(const PtyRun& run) { kill(run.watcher, SIGUSR1); }

long sleepsSoFar(const PtyRun& run) { return processSleeps(run.program); }

bool awaitAsleepAgain(const PtyRun& run, long sleeps) { return awaitAsleepAgain(run.program, sleeps, kDeadlineMs); }

bool awaitReadingInput(const PtyRun& run) { return awaitReading(run.program, 0, kDeadlineMs); }

std::string takeUnreadInput(PtyRun& run) {
    std::string input;
    int waitMs = kDeadlineMs;
    while (true) {
        pollfd entry{run.terminal, POLLIN, 0};
        const int ready = poll(&entry, 1, waitMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (entry.revents & POLLIN) == 0) return input;
        char block[256];
        const ssize_t got = read(run.terminal, block, sizeof block);
        if (got <= 0) return input;
        input.append(block, static_cast<size_t>(got));
        waitMs = 0;
    }
}

termios currentSettings(const PtyRun& run) {
    termios settings{};
    require(tcgetattr(run.terminal, &settings) == 0, "tcgetattr");
    return settings;
}

bool sameSettings(const termios& left, const termios& right) {
    return left.c_iflag == right.c_iflag && left.c_oflag == right.c_oflag && left.c_cflag == right.c_cflag &&
           left.c_lflag == right.c_lflag && std::memcmp(left.c_cc, right.c_cc, sizeof left.c_cc) == 0 &&
           cfgetispeed(&left) == cfgetispeed(&right) && cfgetospeed(&left) == cfgetospeed(&right);
}

}  // namespace tul::test
