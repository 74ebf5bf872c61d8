// Developer tool: what trial division costs a value of each input class, one
// prime at a time against eight primes a step on the vector lanes. Each class
// is replayed as factorize divides it: the first 54 primes for every value,
// the rest of the table for what is then left composite. The best of
// interleaved rounds, in nanoseconds per value.
// Usage: tul-trial-division-cost [COUNT]   (pin it: taskset -c 4 build/tul-trial-division-cost)
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "factor/cpu/cpu_features.hpp"
#include "factor/cpu/vector_target.hpp"
#include "factor/factorize_steps.hpp"
#include "factor/primality/primality.hpp"
#include "factor/trial/found_primes.hpp"
#include "factor/trial/trial_division.hpp"
#include "factor/trial/trial_division_paths.hpp"
#include "tests/input_sets/input_sets.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using DivideOut = uint64_t (*)(uint64_t, int, int, tul::FoundPrimes&);

constexpr int kRounds = 21;

struct Call {
    uint64_t n;
    int first;
    int last;
};

std::vector<Call> callsOf(tul::inputs::InputClass inputClass, int count) {
    std::vector<Call> calls;
    for (const uint64_t n : tul::inputs::makeInputSet(inputClass, count, 1)) {
        tul::FoundPrimes found;
        uint64_t rest = tul::divideOutTwos(n, found);
        calls.push_back({rest, 0, tul::kFirstTrialPrimes});
        rest = tul::detail::divideOutTablePrimesScalar(rest, 0, tul::kFirstTrialPrimes, found);
        if (rest >= tul::kFirstTrialBound * tul::kFirstTrialBound && !tul::isPrime(rest))
            calls.push_back({rest, tul::kFirstTrialPrimes, tul::kTablePrimeCount});
    }
    return calls;
}

double secondsOf(DivideOut divideOut, const std::vector<Call>& calls) {
    const Clock::time_point start = Clock::now();
    uint64_t sum = 0;
    for (const Call& call : calls) {
        tul::FoundPrimes found;
        sum += divideOut(call.n, call.first, call.last, found) + static_cast<uint64_t>(found.count);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (sum == 0) std::puts("");
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    if (count < 1) {
        std::fprintf(stderr, "usage: tul-trial-division-cost [COUNT]\n");
        return 2;
    }
    std::vector<DivideOut> paths = {tul::detail::divideOutTablePrimesScalar};
#if TUL_VECTOR_LANES
    if (tul::cpuHasVectorLanes()) paths.push_back(tul::detail::divideOutTablePrimesVector);
#endif
    std::printf("%-11s %8s %10s %10s %8s\n", "class", "calls", "scalar ns", "vector ns", "ratio");
    const char* names[] = {"random", "prime", "unbalanced", "semiprime", "top"};
    for (const char* name : names) {
        tul::inputs::InputClass inputClass{};
        tul::inputs::inputClassNamed(name, inputClass);
        const std::vector<Call> calls = callsOf(inputClass, count);
        std::vector<double> best(paths.size(), 1e9);
        for (int round = 0; round < kRounds; ++round) {
            for (size_t k = 0; k < paths.size(); ++k) {
                const size_t path = (k + static_cast<size_t>(round)) % paths.size();
                best[path] = std::min(best[path], secondsOf(paths[path], calls));
            }
        }
        const double scalar = best[0] * 1e9 / count;
        std::printf("%-11s %8zu %10.1f", name, calls.size(), scalar);
        if (paths.size() > 1) {
            const double vector = best[1] * 1e9 / count;
            std::printf(" %10.1f %8.3f", vector, vector / scalar);
        } else {
            std::printf(" %10s %8s", "-", "-");
        }
        std::printf("\n");
    }
    if (paths.size() == 1) std::printf("vector path skipped: this CPU (or its OS) has no AVX-512F/VL/DQ/IFMA\n");
    return 0;
}
