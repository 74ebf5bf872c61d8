// The watch reads the clock, the workers never do: each worker only bumps
// its ticket at the start and end of a number, and the watch, seeing the same
// odd ticket look after look, knows the number has run since it first saw it.
#include "batch/progress_watch.hpp"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "batch/signal_guard.hpp"
#include "batch/standard_output.hpp"

#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace tul::batch {

namespace {

constexpr auto kLookEvery = std::chrono::milliseconds(250);
constexpr int kUsualWidth = 80;  // where the terminal does not say its own

// The watch whose line a signal must clear before the process ends; it also
// keeps the watch reachable to the end, as a leak checker expects.
std::atomic<ProgressWatch*> shownWatch{nullptr};

int terminalWidth() {
#ifndef _WIN32
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
#endif
    return kUsualWidth;
}

WorkSight sightOf(const WorkProgress& work) {
    WorkSight sight;
    sight.ticket = work.ticket.load(std::memory_order_acquire);
    sight.digits = work.digits.load(std::memory_order_relaxed);
    sight.stage = work.engine.stage.load(std::memory_order_relaxed);
    sight.bound = work.engine.bound.load(std::memory_order_relaxed);
    sight.curves = work.engine.curves.load(std::memory_order_relaxed);
    return sight;
}

// Straight out, past the signal guard's lock on writes: a frame cut short
// by the end of the process is blanked by the signal's clearing, and the
// signal thread, which holds that lock by then, must not leave a clearing
// waiting on it.
void writeFrame(const std::string& frame) {
#ifdef _WIN32
    if (!frame.empty()) writeStandardError(frame.data(), frame.size());
#else
    for (size_t done = 0; done < frame.size();) {
        const ssize_t wrote = write(STDERR_FILENO, frame.data() + done, frame.size() - done);
        if (wrote <= 0) break;
        done += static_cast<size_t>(wrote);
    }
#endif
}

void draw(ProgressWatch& watch) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<WorkSight> sights(static_cast<size_t>(watch.workerCount));
    std::unique_lock wake(watch.wake);
    while (!watch.stopping.wait_for(wake, kLookEvery, [&] { return watch.stop; })) {
        for (int w = 0; w < watch.workerCount; ++w) sights[static_cast<size_t>(w)] = sightOf(watch.workers[w]);
        const int64_t nowMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        // A write of the answers under way has the screen: this look is skipped.
        std::unique_lock screen(watch.screen, std::try_to_lock);
        if (screen.owns_lock()) writeFrame(nextFrame(watch.line, nowMs, sights, terminalWidth()));
    }
}

// On the signal thread, just before the process ends. A write that holds
// the screen has cleared the line already; one that does not let go of it
// is waiting on a full pipe or a stopped terminal, and is left to it.
void clearForSignal() {
#ifndef _WIN32
    ProgressWatch* watch = shownWatch.load();
    if (watch == nullptr || !watch->screen.try_lock_for(std::chrono::milliseconds(200))) return;
    // The screen is left held: nothing is drawn after this. The blanks reach
    // two columns further, over the "^C" the terminal echoed after the line.
    const size_t shown = watch->line.shown.size();
    std::string frame = clearFrame(watch->line);
    const size_t columns = static_cast<size_t>(terminalWidth()) - 1;
    if (!frame.empty()) frame.insert(frame.size() - 1, columns > shown ? std::min<size_t>(2, columns - shown) : 0, ' ');
    writeFrame(frame);
#endif
}

}  // namespace

void beginNumber(WorkProgress& work, int digits) {
    work.digits.store(digits, std::memory_order_relaxed);
    resetProgress(work.engine);
    work.ticket.fetch_add(1, std::memory_order_release);
}

void endNumber(WorkProgress& work) { work.ticket.fetch_add(1, std::memory_order_release); }

ProgressWatch& makeProgressWatch(int workerCount) {
    auto* watch = new ProgressWatch;
    watch->workerCount = workerCount;
    watch->workers.reset(new WorkProgress[static_cast<size_t>(workerCount)]);
    shownWatch = watch;
    return *watch;
}

void finishProgressWatch(ProgressWatch& watch) {
    if (!watch.started) return;
    {
        std::lock_guard wake(watch.wake);
        watch.stop = true;
    }
    watch.stopping.notify_one();
    watch.drawer.join();
    const ScreenWrite last(&watch);  // clears the line
}

void startProgressWatch(ProgressWatch& watch) {
    std::call_once(watch.startOnce, [&watch] {
        if (!writesGuarded()) guardWritesFromSignals();
        clearBeforeSignalEnds(clearForSignal);
        watch.drawer = std::thread(draw, std::ref(watch));
        watch.started = true;
    });
}

ScreenWrite::ScreenWrite(ProgressWatch* watch) : watch_(watch != nullptr && watch->started ? watch : nullptr) {
    if (watch_ == nullptr) return;
    watch_->screen.lock();
    writeFrame(clearFrame(watch_->line));
}

ScreenWrite::~ScreenWrite() {
    if (watch_ != nullptr) watch_->screen.unlock();
}

bool standardErrorIsTerminal() {
#ifdef _WIN32
    return false;  // no line on Windows' console: a Ctrl+C there would leave it standing
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}

}  // namespace tul::batch
