// Input and output go through fixed-size blocks, so memory stays flat however
// long the input is; only a single word longer than a block makes it grow.
#include "batch/batcher.hpp"

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "batch/answer_format.hpp"
#include "batch/big_numbers.hpp"
#include "batch/ordered_pool.hpp"
#include "batch/progress_watch.hpp"
#include "batch/signal_guard.hpp"
#include "batch/standard_input.hpp"
#include "batch/standard_output.hpp"
#include "batch/word_parse.hpp"
#include "factor/factor_table.hpp"
#include "factor/factorize_many.hpp"
#include "factor/factorize_u128.hpp"

namespace tul::batch {

namespace {

constexpr size_t kInputBlock = 1 << 16;
constexpr size_t kOutputBlock = 1 << 16;
// The engine is timed over a batch of words rather than a call at a time, as
// reading the clock costs as much as factoring a small value.
constexpr int kBatchWords = 512;
constexpr int kMostDistinctPrimes = 15;  // of any 64-bit value
// The words' text lies in blocks with kParseSlack bytes past their end.
static_assert(kParseSlack >= kFormatSlack, "the answers copy kFormatSlack bytes from a word's text");

struct Output {
    char text[kOutputBlock + kFormatSlack];
    size_t size = 0;
};

struct Batch {
    Word word[kBatchWords];
    int words = 0;
    Answer answer[kBatchWords];  // each word's primes, in `factor`
    Factor factor[kBatchWords * kMostDistinctPrimes];
    // What the engine takes and gives: the valid values >= 2, their words,
    // their tables and the tables' counts. The tables (1.6 KB each) are made
    // only as far as a batch has needed them, so that a run of one value does
    // not write 800 KB; their room is set aside at once, so they never move.
    uint64_t value[kBatchWords];
    int wordOf[kBatchWords];
    std::vector<FactorTable> table;
    int count[kBatchWords];
#if TUL_U128
    // The tables of the words above 2^64 - 1, in the order of the words.
    std::vector<FactorTableU128> twoWordTables;
#endif
};

// The blocks are left as they come, unwritten: each byte is written before it
// is read, and the pages of a block that a short run never reaches are never
// touched.
struct Run {
    explicit Run(BatchRun& runResult) : result(runResult) { batch.table.reserve(kBatchWords); }

    Output out;
    Batch batch;
    BatchRun& result;
    // On a worker thread, the answer of the chunk at hand, which takes the
    // output in place of standard output; otherwise nullptr.
    ChunkAnswer* chunkAnswer = nullptr;
    // With the progress line, its watch and this run's worker there.
    ProgressWatch* watch = nullptr;
    int worker = 0;
};

// Where a number that may take long reports what is being done, or nullptr
// without the line; the watch starts with the first such number.
[[maybe_unused]] WorkProgress* watchedWork(Run& run) {
    if (run.watch == nullptr) return nullptr;
    startProgressWatch(*run.watch);
    return &run.watch->workers[run.worker];
}

// The digits of a number's word, without its sign and leading zeros.
[[maybe_unused]] int digitsOf(const char* text, size_t length) {
    size_t from = 0;
    while (from < length && (text[from] == '+' || text[from] == '0')) ++from;
    return static_cast<int>(length - from);
}

void flush(Run& run) {
    Output& out = run.out;
    if (out.size > 0) {
        if (run.chunkAnswer != nullptr) {
            run.chunkAnswer->output.append(out.text, out.size);
        } else {
            const ScreenWrite write(run.watch);
            std::fwrite(out.text, 1, out.size, stdout);
        }
    }
    out.size = 0;
}

// Text written in place of the output block's, after what it holds.
[[maybe_unused]] void writeText(Run& run, const std::string& text) {
    if (run.chunkAnswer != nullptr) {
        run.chunkAnswer->output += text;
    } else {
        const ScreenWrite write(run.watch);
        std::fputs(text.c_str(), stdout);
    }
}

// The charset in which a bad word's characters are shown is the locale's,
// read when the first bad word comes: reading it costs about 0.1 ms, a
// sixth of a whole run of one number. The first thread here reads it, and
// every other waits until it has.
void useLocaleCharset() {
    static const bool read = std::setlocale(LC_CTYPE, "") != nullptr;
    (void)read;
}

// The message for a word that gets no answer, after the output so far, so
// that it stands where the word did.
void reportUnanswered(Run& run, const std::string& message) {
    if (run.chunkAnswer != nullptr) {
        run.chunkAnswer->notes.push_back({run.chunkAnswer->output.size(), message});
        run.chunkAnswer->status = 1;
    } else {
        const ScreenWrite write(run.watch);
        std::fflush(stdout);
        std::fputs(message.c_str(), stderr);
    }
    run.result.badWord = true;
}

void reportBadWord(Run& run, const Word& word) {
    useLocaleCharset();
    reportUnanswered(run, badWordMessage(word));
}

// The engine takes the whole batch in one call, so that it can work on many
// values at once.
void factorBatch(Run& run) {
    Batch& batch = run.batch;
    int valueCount = 0;
    [[maybe_unused]] bool twoWordValues = false;
    for (int i = 0; i < batch.words; ++i) {
        const Word& word = batch.word[i];
        batch.answer[i] = {nullptr, 0};
        if (!word.valid || word.value < 2) {  // like `factor`, 0 and 1 get an empty list
            twoWordValues = twoWordValues || word.twoWordValue;
            continue;
        }
        batch.wordOf[valueCount] = i;
        batch.value[valueCount++] = word.value;
    }
    // Before the clock, so that the engine's time does not count the first
    // touch of the tables' pages (the whole run's does).
    if (batch.table.size() < static_cast<size_t>(valueCount)) batch.table.resize(static_cast<size_t>(valueCount));
    const auto start = std::chrono::steady_clock::now();
    factorizeMany(batch.value, valueCount, batch.table.data(), batch.count);
#if TUL_U128
    batch.twoWordTables.clear();
    for (int i = 0; twoWordValues && i < batch.words; ++i) {
        const Word& word = batch.word[i];
        if (!word.twoWordValue) continue;
        WorkProgress* work = watchedWork(run);
        if (work == nullptr) {
            batch.twoWordTables.push_back(factorizeU128(twoWordValueOf(word)));
            continue;
        }
        beginNumber(*work, digitsOf(word.text, word.length));
        batch.twoWordTables.push_back(factorizeU128(twoWordValueOf(word), &work->engine));
        endNumber(*work);
    }
#endif
    run.result.engineNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    int factors = 0;
    for (int v = 0; v < valueCount; ++v) {
        const int i = batch.wordOf[v];
        const FactorTable& table = batch.table[v];
        const int count = batch.count[v];
        Factor* factor = batch.factor + factors;
        for (int slot = 1; slot <= count; ++slot) factor[slot - 1] = {table.prime[slot], table.exponent[slot]};
        batch.answer[i] = {factor, count};
        factors += count;
    }
}

void printBatch(Run& run) {
    Output& out = run.out;
    const Batch& batch = run.batch;
    char* at = out.text + out.size;
    int i = 0;
    [[maybe_unused]] size_t twoWordAnswers = 0;
    for (;;) {
        int written = 0;
        at = putAnswers(at, out.text + kOutputBlock, batch.word + i, batch.answer + i, batch.words - i,
                        run.result.exponents, written);
        i += written;
        if (i == batch.words) break;
#if TUL_U128
        if (batch.word[i].twoWordValue && at + kLongestAnswer <= out.text + kOutputBlock) {
            at = putTwoWordAnswer(at, batch.word[i], batch.twoWordTables[twoWordAnswers++], run.result.exponents);
            ++i;
            continue;
        }
#endif
        out.size = static_cast<size_t>(at - out.text);
        flush(run);
        at = out.text;
        const Word& word = batch.word[i];
#if TUL_BIG_NUMBERS && TUL_U128
        if (!word.valid && !word.twoWordValue && isDigits(word)) {  // past 2^128 - 1
            const size_t plus = word.text[0] == '+' ? 1 : 0;
            WorkProgress* work = watchedWork(run);
            if (work != nullptr) beginNumber(*work, digitsOf(word.text, word.length));
            std::string failure;
            const std::string answer = bigNumberAnswer(word.text + plus, word.length - plus, run.result.exponents,
                                                       failure, work != nullptr ? &work->engine : nullptr);
            if (work != nullptr) endNumber(*work);
            if (answer.empty()) {
                useLocaleCharset();
                reportUnanswered(run, unloadedLibrariesMessage(word, failure));
            } else {
                writeText(run, answer);
            }
            ++i;
            continue;
        }
#endif
        if (!word.valid && !word.twoWordValue) {
            reportBadWord(run, word);
            ++i;
        }
    }
    out.size = static_cast<size_t>(at - out.text);
    run.batch.words = 0;
}

void finishBatch(Run& run) {
    factorBatch(run);
    printBatch(run);
}

void addWord(Run& run, const Word& word) {
    run.batch.word[run.batch.words++] = word;
    if (run.batch.words == kBatchWords) finishBatch(run);
}

// Every word of [begin, end) that a separator ends, the batch answered each
// time it fills; returns where the unfinished word starts.
const char* addWords(Run& run, const char* begin, const char* end) {
    for (;;) {
        begin = parseWords(begin, end, run.batch.word, kBatchWords, run.batch.words);
        if (run.batch.words < kBatchWords) return begin;
        finishBatch(run);
    }
}

std::unique_ptr<Run> startRun(BatchRun& result, ProgressWatch* watch = nullptr, int worker = 0) {
    std::unique_ptr<Run> run = std::make_unique<Run>(result);
    run->watch = watch;
    run->worker = worker;
    return run;
}

// The line's watch for a run of `workers`, or nullptr without the line.
ProgressWatch* watchFor(const BatchRun& run, int workers) {
    return run.progressLine ? &makeProgressWatch(workers) : nullptr;
}

// Clears the line at the end of a run, however it ends.
struct FinishWatch {
    ProgressWatch* watch;
    ~FinishWatch() {
        if (watch != nullptr) finishProgressWatch(*watch);
    }
};

}  // namespace

// The arguments are copied into one block with room past its end for the
// fixed-size copies.
void factorArguments(BatchRun& run, const std::vector<const char*>& numbers) {
    const FinishWatch watch{watchFor(run, 1)};
    const std::unique_ptr<Run> state = startRun(run, watch.watch);
    std::string block;
    for (const char* number : numbers) {
        block += number;
        block += '\0';
    }
    block.append(kParseSlack, '\0');
    const char* at = block.data();
    for (const char* number : numbers) {
        const size_t length = std::strlen(number);
        addWord(*state, parseArgument(at, at + length));
        at += length + 1;
    }
    finishBatch(*state);
    flush(*state);
}

void factorStandardInput(BatchRun& run) {
    const FinishWatch watch{watchFor(run, 1)};
    const std::unique_ptr<Run> state = startRun(run, watch.watch);
    std::vector<char> input(kInputBlock + kParseSlack);
    size_t capacity = kInputBlock;
    size_t held = 0;  // bytes of an unfinished word kept at the front of the block
    for (;;) {
        if (held == capacity) {  // one word fills the whole block
            capacity *= 2;
            input.resize(capacity + kParseSlack);
        }
        const long got = readStandardInput(input.data() + held, capacity - held);
        if (got < 0) {
            std::fprintf(stderr, "tul-factor: read error: %s\n", std::strerror(errno));
            run.readFailed = true;
            break;
        }
        char* end = input.data() + held + got;
        *end = '\0';
        const char* begin = addWords(*state, input.data(), end);
        if (got == 0) {
            if (begin != end) addWord(*state, parseWord(begin, end));  // a last word without a separator
            finishBatch(*state);
            break;
        }
        // The words of the batch point into the block, which is about to be refilled.
        finishBatch(*state);
        flush(*state);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) break;
        held = static_cast<size_t>(end - begin);
        std::memmove(input.data(), begin, held);
    }
    flush(*state);
}

// One Run per worker, each answering a whole chunk at a time; the pool keeps
// the chunks' answers in the order of the input.
void factorStandardInputOnThreads(BatchRun& run, int threads) {
    static_assert(kChunkSlack >= kParseSlack && kChunkSlack >= kFormatSlack);
    std::vector<BatchRun> workerRuns(static_cast<size_t>(threads), BatchRun{run.exponents, false, false, 0, 0, false});
    const FinishWatch watch{watchFor(run, threads)};
    std::vector<std::unique_ptr<Run>> states;
    states.reserve(workerRuns.size());
    for (size_t w = 0; w < workerRuns.size(); ++w)
        states.push_back(startRun(workerRuns[w], watch.watch, static_cast<int>(w)));
    guardWritesFromSignals();
    ProgressWatch* const screen = watch.watch;
    const PoolStreams streams{readStandardInput,
                              [screen](const char* bytes, size_t size) {
                                  const ScreenWrite write(screen);
                                  return writeStandardOutput(bytes, size);
                              },
                              [screen](const char* bytes, size_t size) {
                                  const ScreenWrite write(screen);
                                  return writeStandardError(bytes, size);
                              }};
    PoolShape shape;
    shape.isSeparator = isSeparator;
    shape.workers = threads;
    const PoolResult pool =
        runOrderedPool(shape, streams, [&states](int worker, const Chunk& chunk, ChunkAnswer& answer) {
            Run& state = *states[static_cast<size_t>(worker)];
            state.chunkAnswer = &answer;
            const char* const end = chunk.text + chunk.size;
            const char* const begin = addWords(state, chunk.text, end);
            if (begin != end) addWord(state, parseWord(begin, end));  // the input's last word, without a separator
            finishBatch(state);
            flush(state);
        });
    for (const BatchRun& workerRun : workerRuns) run.engineNanoseconds += workerRun.engineNanoseconds;
    run.badWord = pool.status != 0;
    if (pool.end == PoolEnd::ReadFailed) {
        std::fprintf(stderr, "tul-factor: read error: %s\n", std::strerror(pool.error));
        run.readFailed = true;
    } else if (pool.end == PoolEnd::WriteFailed) {
        run.writeError = pool.error;
    }
}

}  // namespace tul::batch
