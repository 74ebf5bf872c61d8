// fork, the child's descriptors and environment, execve, and wait4.
#include "tests/support/child_process.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tul::test {

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

EnvironmentChanges utf8Xterm() { return {{"LC_ALL", "C.UTF-8"}, {"TERM", "xterm"}}; }

std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        bool changed = false;
        for (const EnvironmentChange& change : changes) {
            changed = changed || variable.compare(0, change.name.size() + 1, change.name + "=") == 0;
        }
        if (!changed) environment.push_back(variable);
    }
    for (const EnvironmentChange& change : changes) {
        if (change.value) environment.push_back(change.name + "=" + *change.value);
    }
    return environment;
}

void execProgram(const std::string& path, const std::vector<std::string>& environment,
                 const std::vector<std::string>& arguments) {
    // The test ignores SIGPIPE and the child would inherit that; the program
    // has to cope with a vanished reader on its own.
    signal(SIGPIPE, SIG_DFL);
    std::vector<char*> variables;
    variables.reserve(environment.size() + 1);
    for (const std::string& variable : environment) variables.push_back(const_cast<char*>(variable.c_str()));
    variables.push_back(nullptr);
    std::vector<char*> words{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) words.push_back(const_cast<char*>(argument.c_str()));
    words.push_back(nullptr);
    execve(path.c_str(), words.data(), variables.data());
    _exit(127);
}

namespace {

void placeStream(int fd, int standardFd) {
    if (fd < 0) {
        close(standardFd);
    } else if (fd != standardFd) {
        dup2(fd, standardFd);
    }
}

}  // namespace

pid_t spawnInNewSession(const std::string& path, const ChildStreams& streams, const EnvironmentChanges& changes,
                        const std::vector<std::string>& arguments) {
    const std::vector<std::string> environment = environmentWith(changes);
    // A program that ends early must fail the test, not kill it.
    signal(SIGPIPE, SIG_IGN);
    const pid_t child = fork();
    require(child >= 0, "fork");
    if (child == 0) {
        setsid();
        placeStream(streams.input, STDIN_FILENO);
        placeStream(streams.output, STDOUT_FILENO);
        placeStream(streams.error, STDERR_FILENO);
        execProgram(path, environment, arguments);
    }
    return child;
}

ChildEnd reapChild(pid_t child) {
    int status = 0;
    rusage usage{};
    while (wait4(child, &status, 0, &usage) < 0) require(errno == EINTR, "wait4");
    ChildEnd end;
    if (WIFEXITED(status)) end.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.endingSignal = WTERMSIG(status);
    end.peakRssKiB = usage.ru_maxrss;
    return end;
}

}  // namespace tul::test
