// The progress line's thread: it looks at what each worker is doing a few
// times a second and draws the line on standard error, a terminal, for a
// number that has run long; each write of the answers clears it first, and
// so does a signal that ends the process.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "batch/progress_line.hpp"
#include "factor/progress.hpp"

namespace tul::batch {

// One worker's number at work: stored by the worker, read by the watch.
struct WorkProgress {
    std::atomic<uint64_t> ticket{0};  // odd while a number is at work
    std::atomic<int> digits{0};
    Progress engine;
};

// Around the work on one number that may take long (past 2^64 - 1); the
// 64-bit values, all quick, go unwatched, so that nothing slows them.
void beginNumber(WorkProgress& work, int digits);
void endNumber(WorkProgress& work);

// Made by makeProgressWatch and never destroyed, as the signal thread that
// may clear its line lives to the end of the process.
struct ProgressWatch {
    int workerCount = 0;
    std::unique_ptr<WorkProgress[]> workers;
    std::once_flag startOnce;
    std::atomic<bool> started{false};
    std::timed_mutex screen;  // held to draw, and to clear the line for a write
    ProgressLine line;        // under `screen`
    std::mutex wake;
    std::condition_variable stopping;
    bool stop = false;  // under `wake`
    std::thread drawer;
};

ProgressWatch& makeProgressWatch(int workerCount);

// Stops the thread, if it started, and clears the line: at the end of a run.
void finishProgressWatch(ProgressWatch& watch);

// Starts the thread on the first call, from whichever worker first has a
// number that may take long, so that a run of 64-bit values has no thread
// more. It puts the signal guard up where it is not yet, which then must be
// called before any other thread has started.
void startProgressWatch(ProgressWatch& watch);

// Held around a write to standard output or error: the line is cleared and
// is not drawn again until the write is over. Nothing without a watch or
// before its thread has started.
class ScreenWrite {
public:
    explicit ScreenWrite(ProgressWatch* watch);
    ~ScreenWrite();
    ScreenWrite(const ScreenWrite&) = delete;
    ScreenWrite& operator=(const ScreenWrite&) = delete;

private:
    ProgressWatch* watch_;
};

// Whether standard error is a terminal on which the line may be drawn.
bool standardErrorIsTerminal();

}  // namespace tul::batch
