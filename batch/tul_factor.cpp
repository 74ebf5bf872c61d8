// tul-factor: factors the numbers given as arguments, or the words of standard
// input, in the output format of GNU factor.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "batch/batcher.hpp"
#include "batch/command_line.hpp"
#include "batch/processor_count.hpp"
#include "batch/progress_watch.hpp"
#include "factor/cpu/lane_path.hpp"

namespace {

// Everything written reached standard output, or the failure is said: status 0 or 1.
int finishOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "tul-factor: write error: %s\n", std::strerror(errno));
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const tul::batch::CommandLine command = tul::batch::parseCommandLine(argc, argv);
    if (command.request == tul::batch::Request::Help || command.request == tul::batch::Request::Version) {
        std::fputs(command.request == tul::batch::Request::Help ? tul::batch::kHelpText : tul::batch::kVersionText,
                   stdout);
        return finishOutput();
    }
    if (command.request == tul::batch::Request::Mistake) {
        std::fputs(tul::batch::kTryHelpText, stderr);
        return 1;
    }
#if defined(TUL_BATCH_SCALAR_LANES)
    tul::chooseLanePath(tul::LanePath::scalar);  // tul-factor-scalar: the path of CPUs without vector lanes
#else
    // One number in a fresh process, as a shell runs it, takes the scalar
    // lanes, which are the faster cold (one balanced semiprime a process on a
    // CPU with both: a median of 57 against 72 us, the slowest 150 against
    // 495); a batch keeps the vector lanes.
    if (command.numbers.size() == 1) tul::chooseLanePath(tul::LanePath::scalar);
#endif
    tul::batch::BatchRun run;
    run.exponents = command.exponents;
    run.progressLine = tul::batch::standardErrorIsTerminal();
    // One thread where that is all there is, on the path that has no threads at all.
    const int threads = command.threads > 0 ? command.threads : tul::batch::usableProcessors();
    if (command.numbers.empty() && threads > 1) {
        tul::batch::factorStandardInputOnThreads(run, threads);
    } else if (command.numbers.empty()) {
        tul::batch::factorStandardInput(run);
    } else {
        tul::batch::factorArguments(run, command.numbers);
    }
    if (run.writeError != 0) {  // on threads, which write past stdout
        std::fprintf(stderr, "tul-factor: write error: %s\n", std::strerror(run.writeError));
        return 1;
    }
    if (finishOutput() != 0) return 1;
    if (command.engineTime) {
        std::fprintf(stderr, "internal_ns=%lld\n", static_cast<long long>(run.engineNanoseconds));
    }
    return run.readFailed || run.badWord ? 1 : 0;
}
