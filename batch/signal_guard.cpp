// A signal that ends the process while write() is under way on a terminal
// leaves the part already written: half a line. Taken by sigwait in a thread
// of its own instead, it waits for the write in progress to end, for a
// bounded time, since a write into a pipe that nobody reads never ends (and
// writes no part of a line, being no larger than PIPE_BUF).
#include "batch/signal_guard.hpp"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#endif

namespace tul::batch {

#ifdef _WIN32

void guardWritesFromSignals() {}
bool writesGuarded() { return false; }
void clearBeforeSignalEnds(void (*)()) {}
void beginWrite() {}
void endWrite() {}

#else

namespace {

constexpr auto kLongestWait = std::chrono::milliseconds(200);

std::atomic<bool> guarded{false};
std::atomic<void (*)()> beforeEnd{nullptr};
std::timed_mutex& writeLock() {
    static std::timed_mutex* const lock = new std::timed_mutex;  // never destroyed: the signal thread may outlive main
    return *lock;
}

void takeSignals(sigset_t taken) {
    int signalNumber = 0;
    while (sigwait(&taken, &signalNumber) != 0) {
    }
    // Left locked: no write starts after this one.
    (void)writeLock().try_lock_for(kLongestWait);
    if (void (*clear)() = beforeEnd.load()) clear();
    signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
}

}  // namespace

void guardWritesFromSignals() {
    sigset_t taken;
    sigemptyset(&taken);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        // One the shell set to be ignored (a job started with &) stays ignored.
        struct sigaction action {};
        if (sigaction(signalNumber, nullptr, &action) == 0 && action.sa_handler == SIG_DFL) {
            sigaddset(&taken, signalNumber);
        }
    }
    writeLock();
    pthread_sigmask(SIG_BLOCK, &taken, nullptr);
    std::thread(takeSignals, taken).detach();
    guarded = true;
}

bool writesGuarded() { return guarded; }

void clearBeforeSignalEnds(void (*clear)()) { beforeEnd = clear; }

void beginWrite() {
    if (guarded) writeLock().lock();
}

void endWrite() {
    if (guarded) writeLock().unlock();
}

#endif

}  // namespace tul::batch
