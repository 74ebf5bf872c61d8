// tul-factor: factors the numbers given as arguments, or the words of standard
// input, in the output format of GNU factor.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "batch/batcher.hpp"
#include "batch/command_line.hpp"
#include "factor/cpu/lane_path.hpp"

int main(int argc, char** argv) {
    // The charset in which a bad word's characters are shown.
    std::setlocale(LC_CTYPE, "");
    const tul::batch::CommandLine command = tul::batch::parseCommandLine(argc, argv);
    if (command.request == tul::batch::Request::Help) {
        std::fputs(tul::batch::kHelpText, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (command.request == tul::batch::Request::Version) {
        std::fputs("tul-factor (TUL) " TUL_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (command.request == tul::batch::Request::Mistake) {
        std::fprintf(stderr, "tul-factor: %s\nTry 'tul-factor --help' for more information.\n",
                     command.mistake.c_str());
        return 1;
    }
#if defined(TUL_BATCH_SCALAR_LANES)
    tul::chooseLanePath(tul::LanePath::scalar);  // tul-factor-scalar: the path of CPUs without vector lanes
#endif
    tul::batch::BatchRun run;
    run.exponents = command.exponents;
    if (command.numbers.empty()) {
        tul::batch::factorStandardInput(run);
    } else {
        tul::batch::factorArguments(run, command.numbers);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tul-factor: write error: %s\n", std::strerror(errno));
        return 1;
    }
    if (command.engineTime) {
        std::fprintf(stderr, "internal_ns=%lld\n", static_cast<long long>(run.engineNanoseconds));
    }
    return run.readFailed || run.badWord ? 1 : 0;
}
