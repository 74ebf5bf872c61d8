// The command line of tul-factor: its options and its numbers.
#pragma once

#include <vector>

namespace tul::batch {

enum class Request { Factor, Help, Version, Mistake };

struct CommandLine {
    Request request = Request::Factor;
    bool exponents = false;            // -h, --exponents
    int threads = 0;                   // -t, --threads; 0 for one per processor the process may use
    bool engineTime = false;           // --engine-time, for the benchmarks
    std::vector<const char*> numbers;  // the words that are not options, in order
};

// Reads the options with getopt_long as GNU factor does: anywhere among the
// numbers, long ones by any unambiguous abbreviation, short ones together
// (-hh), "--" ending them. The first --help or --version ends the reading; a
// wrong option is reported on standard error as getopt reports it, under the
// name tul-factor, and gives Request::Mistake.
CommandLine parseCommandLine(int argc, char** argv);

extern const char* const kHelpText;
extern const char* const kVersionText;
extern const char* const kTryHelpText;

// The most threads -t takes: beyond the cores of any machine that runs it,
// and few enough that their memory stays small.
constexpr int kMostThreads = 1024;

// A number of threads as -t takes it: a whole number from 1 to kMostThreads;
// false, and `threads` untouched, for anything else.
bool parseThreadCount(const char* text, int& threads);

}  // namespace tul::batch
