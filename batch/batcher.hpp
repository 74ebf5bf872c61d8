// The batcher: words go to the engine in batches, and their answers to
// standard output in the order of the words, each bad word's message on
// standard error where the word stood.
#pragma once

#include <cstdint>
#include <vector>

namespace tul::batch {

struct BatchRun {
    bool exponents = false;  // p^e for a prime that divides more than once
    bool badWord = false;    // a word was not a number
    bool readFailed = false;
    int64_t engineNanoseconds = 0;  // the time spent in the engine alone, on all threads together
    int writeError = 0;             // errno of a failed write on threads, which bypass stdout
    // Standard error is a terminal: a line there says what is being done
    // while a number takes long, and is cleared before each answer.
    bool progressLine = false;
};

// Factors each argument, one word each; blanks may lead but not follow, as
// with factor.
void factorArguments(BatchRun& run, const std::vector<const char*>& numbers);

// Factors the words of standard input, each block read answered before the
// next read, so that numbers typed on a terminal are answered line by line.
// Reading stops once the output fails, for no answer can reach anyone; a
// read error is reported on standard error and sets readFailed.
void factorStandardInput(BatchRun& run);

// The same on `threads` threads, which answer blocks of the input at once and
// write the answers in its order, byte for byte as factorStandardInput writes
// them; a line that comes on its own is answered at once. A failed write
// stops every thread and sets writeError.
void factorStandardInputOnThreads(BatchRun& run, int threads);

}  // namespace tul::batch
