// Reads the fields of /proc/<pid>/status that the waits need.
#include "tests/support/process_state.hpp"

#include <sys/syscall.h>
#include <time.h>

#include <chrono>
#include <fstream>
#include <string>

namespace tul::test {
namespace {

// One field of /proc/<pid>/status, empty when the process is gone.
std::string statusField(pid_t pid, const std::string& name) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            const size_t value = line.find_first_not_of(" \t", name.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
    }
    return std::string();
}

}  // namespace

char processState(pid_t pid) {
    const std::string state = statusField(pid, "State");
    return state.empty() ? '\0' : state[0];
}

long processSleeps(pid_t pid) {
    const std::string sleeps = statusField(pid, "voluntary_ctxt_switches");
    return sleeps.empty() ? -1 : std::stol(sleeps);
}

bool awaitAsleepAgain(pid_t pid, long sleeps, int deadlineMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const char state = processState(pid);
        if (state == '\0' || state == 'Z') return false;
        if (state == 'S' && processSleeps(pid) > sleeps) return true;
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

bool awaitReading(pid_t pid, int fd, int deadlineMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const char state = processState(pid);
        if (state == '\0' || state == 'Z') return false;
        // The system call it sleeps in and its first argument, in hex.
        std::ifstream call("/proc/" + std::to_string(pid) + "/syscall");
        long number = -1;
        std::string firstArgument;
        if (state == 'S' && call >> number >> firstArgument && number == SYS_read &&
            std::stol(firstArgument, nullptr, 16) == fd) {
            return true;
        }
        const timespec pause{0, 2'000'000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

}  // namespace tul::test
