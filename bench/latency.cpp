// Developer tool: the time of single calls to the engine, which is what an
// interactive user waits for. For each class of input it prints the median,
// the 99.9th percentile and the maximum of the calls, and the slowest value;
// the slowest 0.2% (at least 20) are timed again and keep their best time.
// Usage: tul-latency [COUNT [SEED [scalar|vector]]]   (default 20000 values a
// class, seed 1, the lanes the CPU allows; the small class is always the
// 1,000,000 values from 2)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "factor/cpu/lane_path.hpp"
#include "factor/factor_table.hpp"
#include "factor/factorize.hpp"
#include "tests/input_sets/input_sets.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Timed {
    int64_t nanoseconds;
    uint64_t value;
};

int64_t sinceNanoseconds(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// The time of an empty interval, the floor under every figure below.
double microseconds(int64_t nanoseconds) { return static_cast<double>(nanoseconds) / 1000.0; }

int64_t clockOverhead() {
    std::vector<int64_t> empty(10001);
    for (int64_t& t : empty) t = sinceNanoseconds(Clock::now());
    std::nth_element(empty.begin(), empty.begin() + 5000, empty.end());
    return empty[5000];
}

int64_t timeCall(uint64_t value) {
    tul::FactorTable table;
    const Clock::time_point start = Clock::now();
    tul::factorize(value, table);
    return sinceNanoseconds(start);
}

void sortByTime(std::vector<Timed>& timed) {
    std::sort(timed.begin(), timed.end(), [](const Timed& a, const Timed& b) { return a.nanoseconds < b.nanoseconds; });
}

// On a shared machine a call now and then loses the processor; the slowest
// calls are timed again a few times and keep their best, so that the tail is
// the values' own.
constexpr int kRetimes = 4;

void timeClass(const char* name, const std::vector<uint64_t>& values) {
    std::vector<Timed> timed;
    timed.reserve(values.size());
    for (const uint64_t value : values) timed.push_back({timeCall(value), value});
    sortByTime(timed);
    const size_t tail = std::min(timed.size(), std::max<size_t>(20, timed.size() / 500));
    for (size_t i = timed.size() - tail; i < timed.size(); ++i) {
        for (int r = 0; r < kRetimes; ++r)
            timed[i].nanoseconds = std::min(timed[i].nanoseconds, timeCall(timed[i].value));
    }
    sortByTime(timed);
    const size_t count = timed.size();
    const Timed& median = timed[count / 2];
    const Timed& rare = timed[std::min(count - 1, count * 999 / 1000)];
    const Timed& slowest = timed.back();
    std::printf("%-11s %8zu %10.3f %10.3f %10.3f  %llu\n", name, count, microseconds(median.nanoseconds),
                microseconds(rare.nanoseconds), microseconds(slowest.nanoseconds),
                static_cast<unsigned long long>(slowest.value));
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 20000;
    const uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
    const char* path = argc > 3 ? argv[3] : nullptr;
    const bool pathKnown = path == nullptr || std::strcmp(path, "scalar") == 0 || std::strcmp(path, "vector") == 0;
    if (count < 1 || !pathKnown) {
        std::fprintf(stderr, "usage: tul-latency [COUNT [SEED [scalar|vector]]]\n");
        return 2;
    }
    if (path != nullptr &&
        !tul::chooseLanePath(std::strcmp(path, "vector") == 0 ? tul::LanePath::vector : tul::LanePath::scalar)) {
        std::fprintf(stderr, "tul-latency: this CPU has no vector lanes\n");
        return 2;
    }
    std::printf("lanes: %s\n", tul::lanePath() == tul::LanePath::vector ? "vector" : "scalar");
    // The first call is the first touch of the engine's code and data; it is
    // timed apart, so that it does not stand for the class.
    tul::FactorTable table;
    const Clock::time_point start = Clock::now();
    tul::factorize(6, table);
    std::printf("first call: %.3f us; clock overhead: %lld ns\n", microseconds(sinceNanoseconds(start)),
                static_cast<long long>(clockOverhead()));
    std::printf("%-11s %8s %10s %10s %10s  %s\n", "class", "values", "median us", "99.9% us", "max us",
                "slowest value");
    const char* const names[] = {"random", "semiprime", "prime", "unbalanced", "top", "small", "balanced", "full"};
    for (const char* name : names) {
        tul::inputs::InputClass inputClass;
        tul::inputs::inputClassNamed(name, inputClass);
        const int classCount = inputClass == tul::inputs::InputClass::small ? 1000000 : count;
        timeClass(name, tul::inputs::makeInputSet(inputClass, classCount, seed));
    }
    return 0;
}
