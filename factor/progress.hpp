// What a long factorisation is doing, for a watcher on another thread: the
// pipeline stores its stage as it enters it and ECM its bound and curves as
// it goes; nothing here reads a clock or knows who watches.
#pragma once

#include <atomic>
#include <cstdint>

namespace tul {

enum class ProgressStage : int {
    none,
    trialDivision,
    primality,
    powers,  // whether the number is a perfect power
    rho,
    ecm,  // with the bound B1 and the curves run so far
    sieve,  // the quadratic sieve
};

// Relaxed stores and loads: the watcher only shows what it sees, and a value
// a moment old is as good.
struct Progress {
    std::atomic<int> stage{0};
    std::atomic<uint64_t> bound{0};   // ECM's B1
    std::atomic<uint64_t> curves{0};  // ECM's curves so far, across its bounds
};

inline void enterStage(Progress* progress, ProgressStage stage) {
    if (progress != nullptr) progress->stage.store(static_cast<int>(stage), std::memory_order_relaxed);
}

// ECM at bound b1, once per bound.
inline void enterEcmBound(Progress* progress, uint64_t b1) {
    if (progress == nullptr) return;
    progress->stage.store(static_cast<int>(ProgressStage::ecm), std::memory_order_relaxed);
    progress->bound.store(b1, std::memory_order_relaxed);
}

inline void addCurves(Progress* progress, uint64_t curves) {
    if (progress != nullptr) progress->curves.fetch_add(curves, std::memory_order_relaxed);
}

inline void resetProgress(Progress& progress) {
    progress.stage.store(static_cast<int>(ProgressStage::none), std::memory_order_relaxed);
    progress.bound.store(0, std::memory_order_relaxed);
    progress.curves.store(0, std::memory_order_relaxed);
}

}  // namespace tul
