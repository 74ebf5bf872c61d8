// The whole-run runner: sets up the child's descriptors, feeds and drains
// together so that neither pipe can fill up and stall, then reaps the child.
#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace tul::test {
namespace {

// A buffer of whole repetitions of the text, about a MiB long, so that the
// feed can go out in big writes.
std::string feedBuffer(const InputPlan& plan) {
    if (plan.totalBytes <= plan.text.size()) return plan.text;
    std::string buffer;
    while (buffer.size() < (1u << 20)) buffer += plan.text;
    return buffer;
}

void closeIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Takes what fd has into text; closes it at its end.
void drainSome(int& fd, std::string& text) {
    char block[65536];
    const ssize_t got = read(fd, block, sizeof block);
    if (got > 0) {
        text.append(block, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
        closeIfOpen(fd);
    }
}

// Feeds the plan into feed and drains both outputs until all are done; any
// of them may be -1 from the start.
void feedAndDrain(int feed, const InputPlan& plan, int drain, int drainErrors, ProgramRun& run) {
    const std::string buffer = feedBuffer(plan);
    const uint64_t total = std::max<uint64_t>(plan.totalBytes, plan.text.size());
    uint64_t fed = 0;
    size_t offset = 0;  // within buffer
    if (total == 0) closeIfOpen(feed);
    while (feed >= 0 || drain >= 0 || drainErrors >= 0) {
        pollfd entries[3] = {{drain, POLLIN, 0}, {feed, POLLOUT, 0}, {drainErrors, POLLIN, 0}};
        if (poll(entries, 3, -1) < 0) {
            require(errno == EINTR, "poll");
            continue;
        }
        if (entries[1].revents != 0) {
            const size_t size = static_cast<size_t>(std::min<uint64_t>(buffer.size() - offset, total - fed));
            const ssize_t written = write(feed, buffer.data() + offset, size);
            if (written > 0) {
                fed += static_cast<uint64_t>(written);
                offset = (offset + static_cast<size_t>(written)) % buffer.size();
            }
            if ((written < 0 && errno != EINTR && errno != EAGAIN) || fed == total) closeIfOpen(feed);
        }
        if (entries[0].revents != 0) drainSome(drain, run.output);
        if (entries[2].revents != 0) drainSome(drainErrors, run.errorOutput);
    }
}

}  // namespace

std::string drainAll(int fd) {
    std::string output;
    char block[65536];
    while (true) {
        const ssize_t got = read(fd, block, sizeof block);
        if (got > 0) {
            output.append(block, static_cast<size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return output;
        }
    }
}

ProgramRun runProgram(const std::string& path, const ProgramSetup& setup) {
    int toChild[2] = {-1, -1};
    int fromChild[2] = {-1, -1};
    int errorsFromChild[2] = {-1, -1};
    if (setup.input == InputEnd::Pipe) require(pipe2(toChild, O_CLOEXEC) == 0, "pipe");
    if (setup.output == OutputEnd::Pipe || setup.output == OutputEnd::ReaderGone) {
        require(pipe2(fromChild, O_CLOEXEC) == 0, "pipe");
    }
    require(pipe2(errorsFromChild, O_CLOEXEC) == 0, "pipe");
    if (setup.output == OutputEnd::ReaderGone) closeIfOpen(fromChild[0]);
    // Bigger pipes mean fewer wake-ups when gigabytes go through. The feeding
    // end does not block: one large write would otherwise wait for a child
    // that waits in turn for its output to be read.
    if (toChild[1] >= 0) {
        fcntl(toChild[1], F_SETPIPE_SZ, 1 << 20);
        require(fcntl(toChild[1], F_SETFL, fcntl(toChild[1], F_GETFL) | O_NONBLOCK) == 0, "fcntl");
    }

    ChildStreams streams{toChild[0], fromChild[1], errorsFromChild[1]};
    if (setup.input == InputEnd::File) streams.input = setup.inputFile;
    if (setup.input == InputEnd::Directory) streams.input = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (setup.output == OutputEnd::FullDevice) streams.output = open("/dev/full", O_WRONLY | O_CLOEXEC);
    const pid_t child = spawnInNewSession(path, streams, setup.environment, setup.arguments);
    if (setup.input == InputEnd::Directory) close(streams.input);
    if (setup.output == OutputEnd::FullDevice) close(streams.output);
    closeIfOpen(toChild[0]);
    closeIfOpen(fromChild[1]);
    closeIfOpen(errorsFromChild[1]);

    ProgramRun run;
    feedAndDrain(toChild[1], setup.plan, fromChild[0], errorsFromChild[0], run);
    const ChildEnd end = reapChild(child);
    run.exitStatus = end.exitStatus;
    run.endingSignal = end.endingSignal;
    run.peakRssKiB = end.peakRssKiB;
    return run;
}

ProgramRun runWithPipes(const std::string& path, const std::string& input, const EnvironmentChanges& environment) {
    ProgramSetup setup;
    setup.plan.text = input;
    setup.environment = environment;
    return runProgram(path, setup);
}

}  // namespace tul::test
