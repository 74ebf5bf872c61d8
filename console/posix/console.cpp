// Console services on a POSIX terminal. Text and the entered line use standard
// output and input; the clear and the key wait use the controlling terminal,
// so they work even when both standard streams are redirected.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/console.hpp"
#include "console/key_sequence.hpp"
#include "console/line_assembly.hpp"
#include "console/lost_output.hpp"
#include "console/posix/locale_charset.hpp"
#include "console/posix/terminal_clear.hpp"
#include "console/terminal_text.hpp"

namespace tul {
namespace {

// Blocks until fd is ready for the given events or has failed, and returns
// what poll found: for the key wait, and for a standard stream left
// non-blocking by whoever started us.
short awaitReady(int fd, short events) {
    pollfd entry{fd, events, 0};
    while (poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) return POLLERR;
    }
    return entry.revents;
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                awaitReady(fd, POLLOUT);
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int openTerminal() { return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }

// The last text as it went out: during the key wait, the closing prompt, shown
// again when the program is continued after a stop.
std::string lastShown;

// State of the key wait, shared with the signal handlers that must put the
// terminal back before the process stops or dies.
int waitTerminal = -1;
termios savedSettings;
termios waitSettings;

// Signals whose default action ends or stops the process; SIGCONT comes last.
constexpr int kWatchedSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGCONT};
constexpr int kWatchedCount = sizeof kWatchedSignals / sizeof kWatchedSignals[0];
struct sigaction previousActions[kWatchedCount];

void setHandler(int signalNumber, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signalNumber, &action, previous);
}

bool inForeground(int terminal) { return tcgetpgrp(terminal) == getpgrp(); }

// Restores the terminal, then lets the signal take its default course at once:
// the process ends, or it stops until SIGCONT. Coming back means the stop is
// over, or the system refused it (an orphaned process group, as when the
// program leads its own session), so the wait is taken up again.
void onLeavingSignal(int signalNumber) {
    const int savedErrno = errno;
    tcsetattr(waitTerminal, TCSANOW, &savedSettings);
    setHandler(signalNumber, SIG_DFL, nullptr);
    raise(signalNumber);
    sigset_t justThis;
    sigemptyset(&justThis);
    sigaddset(&justThis, signalNumber);
    sigprocmask(SIG_UNBLOCK, &justThis, nullptr);
    setHandler(signalNumber, onLeavingSignal, nullptr);
    if (inForeground(waitTerminal)) tcsetattr(waitTerminal, TCSANOW, &waitSettings);
    errno = savedErrno;
}

// A stop that no handler saw (SIGSTOP) may end with the terminal in a shell's
// settings. Resumed in the background, the terminal is not ours to change; the
// SIGCONT that brings us to the foreground comes back here. Back in the
// foreground, the closing prompt is shown again on the terminal, below
// whatever the shell wrote meanwhile, so that the screen says what the
// program waits for.
void onContinue(int) {
    const int savedErrno = errno;
    if (inForeground(waitTerminal)) {
        tcsetattr(waitTerminal, TCSANOW, &waitSettings);
        // After lost output the last text is not the prompt. A failed write
        // changes nothing: the wait goes on either way.
        if (!outputLost()) {
            [[maybe_unused]] const ssize_t shown = write(waitTerminal, lastShown.data(), lastShown.size());
        }
    }
    errno = savedErrno;
}

// The terminal on which the prompt is shown again when the program is brought
// back to the foreground while it reads the entered line.
int promptTerminal = -1;

// A stop at the prompt changes no setting, so only the screen needs mending:
// the prompt goes out again below whatever the shell wrote meanwhile.
void onContinueAtPrompt(int) {
    const int savedErrno = errno;
    if (inForeground(promptTerminal) && !outputLost()) {
        [[maybe_unused]] const ssize_t shown = write(promptTerminal, lastShown.data(), lastShown.size());
    }
    errno = savedErrno;
}

// A signal ignored since the start stays ignored (a job run with & by a shell
// without job control has SIGINT and SIGQUIT ignored): its default course is
// to do nothing, and the terminal needs no care for it.
void installWaitHandlers() {
    for (int i = 0; i < kWatchedCount; ++i) {
        const int signalNumber = kWatchedSignals[i];
        sigaction(signalNumber, nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        setHandler(signalNumber, signalNumber == SIGCONT ? onContinue : onLeavingSignal, nullptr);
    }
}

// Puts the terminal back and the handlers away with the watched signals held
// off: one that arrived in between would otherwise find its handler re-enter
// the wait settings after they were restored. A held signal takes its course
// once the terminal is back to normal.
void leaveWait() {
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signalNumber : kWatchedSignals) sigaddset(&watched, signalNumber);
    sigset_t previousMask;
    sigprocmask(SIG_BLOCK, &watched, &previousMask);
    tcsetattr(waitTerminal, TCSANOW, &savedSettings);
    for (int i = 0; i < kWatchedCount; ++i) sigaction(kWatchedSignals[i], &previousActions[i], nullptr);
    waitTerminal = -1;
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

enum class KeyTaking { Taken, NoneThere, TerminalFailed };

// Takes the key press whose first byte is waiting, byte by byte and only
// while the bytes already there continue it, so that later typing stays
// queued. In the background the read stops the process (SIGTTIN) until it
// is brought back, and then reports nothing there: the wait goes on. Where
// the system will not stop it (SIGTTIN ignored, an orphaned process group)
// the read fails instead, and no key can ever be read.
KeyTaking takeKeyPress(int terminal) {
    char byte = 0;
    const ssize_t got = read(terminal, &byte, 1);
    if (got < 0) return errno == EINTR || errno == EAGAIN ? KeyTaking::NoneThere : KeyTaking::TerminalFailed;
    if (got == 0) return KeyTaking::NoneThere;
    std::string soFar(1, byte);
    while (keyPressGoesOn(soFar)) {
        const ssize_t more = read(terminal, &byte, 1);
        if (more < 0 && errno == EINTR) continue;
        if (more != 1) break;
        soFar.push_back(byte);
    }
    return KeyTaking::Taken;
}

}  // namespace

void clearScreen() {
    const int terminal = openTerminal();
    if (terminal < 0) return;
    const std::string sequence = clearSequence(terminal);
    writeAll(terminal, sequence.data(), sequence.size());
    close(terminal);
}

void writeText(std::string_view text) {
    // A reader that goes away must not kill the run: the write fails instead.
    static const bool brokenPipeIgnored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)brokenPipeIgnored;
    static const TerminalCharset charset = localeCharset();
    if (outputLost()) return;
    lastShown = toTerminalText(text, charset);
    if (!writeAll(STDOUT_FILENO, lastShown.data(), lastShown.size())) {
        const int failure = errno;
        latchLostOutput(failure == EPIPE, std::strerror(failure));
    }
}

void writeStandardError(std::string_view text) { writeAll(STDERR_FILENO, text.data(), text.size()); }

std::string readLine() {
    // The last text shown is the prompt; brought back after Ctrl+Z, the
    // program shows it again, as it does at the key wait.
    promptTerminal = openTerminal();
    struct sigaction previousContinue {};
    if (promptTerminal >= 0) setHandler(SIGCONT, onContinueAtPrompt, &previousContinue);
    LineAssembly line;
    char block[4096];
    while (!line.ended) {
        const ssize_t got = read(STDIN_FILENO, block, sizeof block);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                awaitReady(STDIN_FILENO, POLLIN);
                continue;
            }
            // What was read so far is still the line; the screen stays the
            // same, and standard error says why the input ended there.
            const int failure = errno;
            writeStandardError(std::string("tul: read error: ") + std::strerror(failure) + "\n");
            break;
        }
        if (got == 0) break;
        const size_t used = addInputBlock(line, std::string_view(block, static_cast<size_t>(got)));
        // As head -n 1 and the shell's read do: what follows the line is left
        // for the next reader of a file. Pipes and terminals cannot seek back.
        if (line.ended && used < static_cast<size_t>(got)) {
            lseek(STDIN_FILENO, -static_cast<off_t>(static_cast<size_t>(got) - used), SEEK_CUR);
        }
    }
    if (promptTerminal >= 0) {
        sigaction(SIGCONT, &previousContinue, nullptr);
        close(promptTerminal);
        promptTerminal = -1;
    }
    return line.kept;
}

void waitForKey() {
    const int terminal = openTerminal();
    if (terminal < 0) return;  // no terminal: the key counts as pending at once
    if (tcgetattr(terminal, &savedSettings) != 0) {
        close(terminal);
        return;
    }
    // Without canonical mode a single key is readable at once; without echo it
    // does not show; with neither a minimum count nor a timer a read takes
    // only the bytes already there. Signals stay on so that Ctrl+C and Ctrl+Z
    // work as usual.
    waitSettings = savedSettings;
    waitSettings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    waitSettings.c_cc[VMIN] = 0;
    waitSettings.c_cc[VTIME] = 0;
    waitTerminal = terminal;
    installWaitHandlers();
    tcsetattr(terminal, TCSANOW, &waitSettings);
    // A hang-up or an error also ends the wait, since no key can arrive after it.
    KeyTaking taking = KeyTaking::NoneThere;
    while (true) {
        const short ready = awaitReady(terminal, POLLIN);
        taking = (ready & POLLIN) != 0 ? takeKeyPress(terminal) : KeyTaking::NoneThere;
        if (taking == KeyTaking::Taken || taking == KeyTaking::TerminalFailed) break;
        if ((ready & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
    }
    // Whatever was typed or pasted after the key would otherwise reach the
    // shell as a command line of its own.
    if (taking == KeyTaking::Taken) tcflush(terminal, TCIFLUSH);
    leaveWait();
    close(terminal);
}

}  // namespace tul
