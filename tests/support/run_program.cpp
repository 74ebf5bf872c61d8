// Child process runner for the end-to-end tests.
#include "tests/support/run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace tul::test {

ProgramRun runWithPipes(const std::string& path, const std::string& input) {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        setsid();
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        close(toChild[0]);
        close(toChild[1]);
        close(fromChild[0]);
        close(fromChild[1]);
        // The parent ignores SIGPIPE and the child would inherit that; the
        // program has to cope with a vanished reader on its own.
        signal(SIGPIPE, SIG_DFL);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);

    // Feed and drain together so that neither pipe can fill up and stall us:
    // the feeding end does not block, or one large write would wait for a
    // child that waits in turn for its output to be read.
    fcntl(toChild[1], F_SETFL, fcntl(toChild[1], F_GETFL) | O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);
    ProgramRun run;
    size_t fed = 0;
    if (input.empty()) {
        close(toChild[1]);
        toChild[1] = -1;
    }
    while (true) {
        pollfd entries[2] = {{fromChild[0], POLLIN, 0}, {toChild[1], POLLOUT, 0}};
        const nfds_t count = toChild[1] >= 0 ? 2 : 1;
        if (poll(entries, count, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (count == 2 && entries[1].revents != 0) {
            const ssize_t written = write(toChild[1], input.data() + fed, input.size() - fed);
            if (written > 0) fed += static_cast<size_t>(written);
            if ((written < 0 && errno != EAGAIN) || fed == input.size()) {
                close(toChild[1]);
                toChild[1] = -1;
            }
        }
        if (entries[0].revents != 0) {
            char block[65536];
            const ssize_t got = read(fromChild[0], block, sizeof block);
            if (got <= 0) break;
            run.output.append(block, static_cast<size_t>(got));
        }
    }
    if (toChild[1] >= 0) close(toChild[1]);
    close(fromChild[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.endingSignal = WTERMSIG(status);
    return run;
}

}  // namespace tul::test
