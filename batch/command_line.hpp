// The command line of tul-factor: its options and its numbers.
#pragma once

#include <string>
#include <vector>

namespace tul::batch {

enum class Request { Factor, Help, Version, Mistake };

struct CommandLine {
    Request request = Request::Factor;
    bool exponents = false;            // -h, --exponents
    bool engineTime = false;           // --engine-time
    int threads = 0;                   // -t, --threads; 0 for one per processor the process may use
    std::vector<const char*> numbers;  // the words that are not options, in order
    std::string mistake;               // what was wrong, for Request::Mistake
};

// Options may stand anywhere, as with GNU factor; after "--" every word is a
// number, and so is "-" alone or any word after it. --help and --version win
// over everything else.
CommandLine parseCommandLine(int argc, char** argv);

extern const char* const kHelpText;

// The most threads -t takes: beyond the cores of any machine that runs it,
// and few enough that their memory stays small.
constexpr int kMostThreads = 1024;

// A number of threads as -t takes it: a whole number from 1 to kMostThreads.
bool parseThreadCount(const char* text, int& threads);

}  // namespace tul::batch
