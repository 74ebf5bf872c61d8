// The non-blocking runners: the program is started, then left to find its
// stream empty or full before the test gives it more room.
#include "tests/hostile/stream_run.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "tests/support/process_state.hpp"

namespace tul::test {
namespace {

// Generous: on a loaded machine the program may take long to get going.
constexpr int kBlockDeadlineMs = 10000;

// Until the program sleeps (waiting for its stream, if it copes) or ends
// (if it does not).
void awaitBlockedOrEnded(pid_t child) { awaitAsleepAgain(child, -1, kBlockDeadlineMs); }

ProgramRun endOf(pid_t child, int outputEnd) {
    ProgramRun run;
    run.output = drainAll(outputEnd);
    close(outputEnd);
    const ChildEnd end = reapChild(child);
    run.exitStatus = end.exitStatus;
    run.endingSignal = end.endingSignal;
    return run;
}

}  // namespace

ProgramRun runWithNonBlockingInput(const std::string& path, const std::string& first, const std::string& rest) {
    int toChild[2];
    int fromChild[2];
    require(pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0, "pipe");
    require(fcntl(toChild[0], F_SETFL, O_NONBLOCK) == 0, "fcntl");
    require(write(toChild[1], first.data(), first.size()) == static_cast<ssize_t>(first.size()), "write");
    const pid_t child = spawnInNewSession(path, ChildStreams{toChild[0], fromChild[1]}, utf8Xterm());
    close(toChild[0]);
    close(fromChild[1]);

    // Once the first part is taken, the next read finds the pipe empty.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBlockDeadlineMs);
    int unread = 0;
    while (ioctl(toChild[1], FIONREAD, &unread) == 0 && unread > 0 && std::chrono::steady_clock::now() < deadline) {
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    awaitBlockedOrEnded(child);
    if (write(toChild[1], rest.data(), rest.size()) < 0) require(errno == EPIPE, "write");
    close(toChild[1]);
    return endOf(child, fromChild[0]);
}

ProgramRun runWithNonBlockingFullOutput(const std::string& path, const std::string& input, std::string& filler) {
    int toChild[2];
    int fromChild[2];
    require(pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0, "pipe");
    require(write(toChild[1], input.data(), input.size()) == static_cast<ssize_t>(input.size()), "write");
    close(toChild[1]);
    require(fcntl(fromChild[1], F_SETFL, O_NONBLOCK) == 0, "fcntl");
    // The pipe is filled to the brim, so the program's first write cannot go through.
    fcntl(fromChild[1], F_SETPIPE_SZ, 4096);
    filler.clear();
    while (write(fromChild[1], "#", 1) == 1) filler += '#';
    require(errno == EAGAIN, "fill pipe");
    const pid_t child = spawnInNewSession(path, ChildStreams{toChild[0], fromChild[1]}, utf8Xterm());
    close(toChild[0]);
    close(fromChild[1]);

    awaitBlockedOrEnded(child);
    return endOf(child, fromChild[0]);
}

}  // namespace tul::test
