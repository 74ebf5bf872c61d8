// tul-factor: factors the numbers given as arguments, or the words of standard
// input, in the output format of GNU factor. Input and output go through
// fixed-size blocks, so memory stays flat however long the input is; only a
// single word longer than a block makes it grow.
#include <cerrno>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch/command_line.hpp"
#include "batch/standard_input.hpp"
#include "factor/cpu/lane_path.hpp"
#include "factor/factor_table.hpp"
#include "factor/factorize_many.hpp"

namespace {

constexpr size_t kInputBlock = 1 << 16;
// No line of output is longer than kLongestLine: the value, then at most 63
// primes, each with its blank (with exponents, fewer primes and at most
// three more bytes each).
constexpr size_t kLongestLine = 21 + 63 * 21 + 1;
constexpr size_t kOutputBlock = 1 << 16;
constexpr size_t kSlack = 32;  // room past the end of a block for fixed-size copies
// The engine is timed over a batch of lines rather than a call at a time, as
// reading the clock costs as much as factoring a small value.
constexpr int kBatchLines = 512;

struct Output {
    char text[kOutputBlock + kSlack];
    size_t size = 0;
};

void flush(Output& out) {
    if (out.size > 0) std::fwrite(out.text, 1, out.size, stdout);
    out.size = 0;
}

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the digits of value at `at` and returns the end. They go from the
// right, two at a time, into a scratch buffer, of which a fixed 20 bytes are
// copied: the output block has room past the end for the bytes beyond the
// number, which what follows overwrites.
template <typename Unsigned>
char* putDigits(char* at, Unsigned value) {
    if (value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (value < 100) {
        std::memcpy(at, kDigitPairs + 2 * value, 2);
        return at + 2;
    }
    char scratch[64];
    char* digits = scratch + 40;
    while (value >= 100) {
        const Unsigned pair = value % 100;
        value /= 100;
        digits -= 2;
        std::memcpy(digits, kDigitPairs + 2 * pair, 2);
    }
    if (value >= 10) {
        digits -= 2;
        std::memcpy(digits, kDigitPairs + 2 * value, 2);
    } else {
        *--digits = static_cast<char>('0' + value);
    }
    std::memcpy(at, digits, 20);
    return at + (scratch + 40 - digits);
}

char* putDigits(char* at, uint64_t value) {
    return value >> 32 == 0 ? putDigits<uint32_t>(at, static_cast<uint32_t>(value)) : putDigits<uint64_t>(at, value);
}

// As the digits of a value as typed have at most 20 bytes, a fixed 24 are
// copied; the input block has room past the end as well.
char* putTyped(char* at, const char* text, size_t length) {
    std::memcpy(at, text, 24);
    return at + length;
}

// The bytes that separate words: GNU factor's blank, tab and line feed, and
// the carriage return, vertical tab and form feed as well, so that a file with
// Windows line ends reads as it looks.
bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A word without its leading '+', read as a 64-bit value; false unless it is
// all digits and fits. Only a number of 20 significant digits can
// overflow, and it fits when its digits come no later than those of 2^64 - 1.
bool parseValue(const char* digits, size_t length, uint64_t& value) {
    if (length == 0) return false;
    size_t zeros = 0;
    while (zeros < length && digits[zeros] == '0') ++zeros;
    const size_t significant = length - zeros;
    if (significant > 20) return false;
    uint64_t n = 0;
    for (size_t i = zeros; i < length; ++i) {
        const unsigned digit = static_cast<unsigned char>(digits[i]) - '0';
        if (digit > 9) return false;
        n = n * 10 + digit;
    }
    if (significant == 20 && std::memcmp(digits + zeros, "18446744073709551615", 20) > 0) return false;
    value = n;
    return true;
}

// One word of a batch: where its text lies in the input block, and where its
// factorisation lies in the batch's list of primes.
struct Line {
    const char* text;
    size_t length;
    uint64_t value;
    bool valid;
    int firstFactor;
    int factorCount;
};

// A distinct prime of a value and its exponent.
struct Factor {
    uint64_t prime;
    uint64_t exponent;
};

struct Batch {
    Line line[kBatchLines];
    int lines = 0;
    Factor factor[kBatchLines * 15];  // no 64-bit value has more than 15 distinct primes
    // What the engine takes and gives: the valid values >= 2, their lines,
    // their tables and the tables' counts.
    uint64_t value[kBatchLines];
    int lineOf[kBatchLines];
    tul::FactorTable table[kBatchLines];
    int count[kBatchLines];
};

struct Run {
    Output out;
    Batch batch;
    bool exponents = false;  // p^e for a prime that divides more than once
    int64_t engineNanoseconds = 0;
    int status = 0;
};

// The engine takes the whole batch in one call, so that it can work on many
// values at once.
void factorBatch(Run& run) {
    Batch& batch = run.batch;
    int valueCount = 0;
    for (int i = 0; i < batch.lines; ++i) {
        const Line& line = batch.line[i];
        if (!line.valid || line.value < 2) continue;  // like `factor`, 0 and 1 get an empty list
        batch.lineOf[valueCount] = i;
        batch.value[valueCount++] = line.value;
    }
    const auto start = std::chrono::steady_clock::now();
    tul::factorizeMany(batch.value, valueCount, batch.table, batch.count);
    run.engineNanoseconds +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    for (int i = 0; i < batch.lines; ++i) batch.line[i].factorCount = 0;
    int factors = 0;
    for (int v = 0; v < valueCount; ++v) {
        Line& line = batch.line[batch.lineOf[v]];
        const tul::FactorTable& table = batch.table[v];
        const int count = batch.count[v];
        Factor* factor = batch.factor + factors;
        for (int slot = 1; slot <= count; ++slot) factor[slot - 1] = {table.prime[slot], table.exponent[slot]};
        line.firstFactor = factors;
        line.factorCount = count;
        factors += count;
    }
}

void printBatch(Run& run) {
    Output& out = run.out;
    const Batch& batch = run.batch;
    char* at = out.text + out.size;
    for (int i = 0; i < batch.lines; ++i) {
        const Line& line = batch.line[i];
        if (!line.valid) {
            // The output so far first, so that the message stands where the word did.
            out.size = static_cast<size_t>(at - out.text);
            flush(out);
            std::fflush(stdout);
            at = out.text;
            std::fprintf(stderr, "tul-factor: '%.*s': not a whole number from 0 to 18446744073709551615\n",
                         static_cast<int>(line.length), line.text);
            run.status = 1;
            continue;
        }
        if (at + kLongestLine > out.text + kOutputBlock) {
            out.size = static_cast<size_t>(at - out.text);
            flush(out);
            at = out.text;
        }
        // The digits of the value as typed, now free of sign and blanks, unless
        // a leading zero makes them differ from the value's own.
        const bool asTyped = line.length == 1 || line.text[0] != '0';
        if (asTyped) {
            at = putTyped(at, line.text, line.length);
        } else {
            at = putDigits(at, line.value);
        }
        *at++ = ':';
        const Factor* factor = batch.factor + line.firstFactor;
        if (line.factorCount == 1 && factor->exponent == 1 && asTyped) {  // a prime: the same digits again
            *at++ = ' ';
            at = putTyped(at, line.text, line.length);
        } else if (run.exponents) {
            for (const Factor* end = factor + line.factorCount; factor != end; ++factor) {
                *at++ = ' ';
                at = putDigits(at, factor->prime);
                if (factor->exponent > 1) {
                    *at++ = '^';
                    at = putDigits(at, factor->exponent);
                }
            }
        } else {
            for (const Factor* end = factor + line.factorCount; factor != end; ++factor) {
                for (uint64_t e = 0; e < factor->exponent; ++e) {
                    *at++ = ' ';
                    at = putDigits(at, factor->prime);
                }
            }
        }
        *at++ = '\n';
    }
    out.size = static_cast<size_t>(at - out.text);
    run.batch.lines = 0;
}

void addParsedLine(Run& run, const char* text, size_t length, uint64_t value, bool valid) {
    Line& line = run.batch.line[run.batch.lines++];
    line.text = text;
    line.length = length;
    line.value = value;
    line.valid = valid;
    if (run.batch.lines == kBatchLines) {
        factorBatch(run);
        printBatch(run);
    }
}

// A word that is not empty; a '+' before the digits is taken, as factor does.
void addWord(Run& run, const char* begin, const char* end) {
    const char* digits = *begin == '+' ? begin + 1 : begin;
    uint64_t value = 0;
    const bool valid = parseValue(digits, static_cast<size_t>(end - digits), value);
    // A bad word is reported as it was written.
    const char* shown = valid ? digits : begin;
    addParsedLine(run, shown, static_cast<size_t>(end - shown), value, valid);
}

// The eight bytes from `at`, the first in the lowest place, on any machine;
// compilers make this one load where the machine is little-endian.
uint64_t littleEndianWord(const char* at) {
    const auto byte = [at](int i) { return uint64_t{static_cast<unsigned char>(at[i])} << (8 * i); };
    return byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
}

// When the eight bytes from `begin`, as littleEndianWord reads them into
// `word`, open with a word of 1 to 8 digits, the first not 0, and the byte
// after it, a separator, adds it and moves `begin` past that byte. The digits are combined in pairs, then fours.
bool readEightDigits(Run& run, uint64_t word, const char*& begin) {
    constexpr uint64_t kEach = 0x0101010101010101u;
    const uint64_t digits = word - '0' * kEach;
    // The top bit of each byte that is not a digit: below '0' it wraps, above '9' adding 118 carries.
    const uint64_t notDigit = (digits | (digits + 118 * kEach)) & (0x80 * kEach);
    if (notDigit == 0 || (word & 0xff) == '0') return false;
    const int length = std::countr_zero(notDigit) / 8;
    if (length == 0 || !isSeparator(begin[length])) return false;
    uint64_t value = digits << (64 - 8 * length);  // the digits in the top bytes, the first lowest
    value = (value * 10 + (value >> 8)) & 0x00ff00ff00ff00ffu;
    value = (value * 100 + (value >> 16)) & 0x0000ffff0000ffffu;
    value = (value * 10000 + (value >> 32)) & 0xffffffffu;
    addParsedLine(run, begin, static_cast<size_t>(length), value, true);
    begin += length + 1;
    return true;
}

// Adds the whole words in [begin, end) and returns where the unfinished one
// starts. *end must be neither a digit nor a separator.
const char* addWords(Run& run, const char* begin, const char* end) {
    for (;;) {
        // The common word, 1 to 8 digits the first of which is not 0, in one load.
        if (readEightDigits(run, littleEndianWord(begin), begin)) continue;
        // Up to 19 digits, one at a time.
        unsigned digit = static_cast<unsigned char>(*begin) - unsigned{'0'};
        if (digit - 1 < 9) {
            const char* at = begin;
            uint64_t value = 0;
            do {
                value = value * 10 + digit;
                digit = static_cast<unsigned char>(*++at) - unsigned{'0'};
            } while (digit <= 9 && at - begin < 19);
            if (isSeparator(*at)) {
                addParsedLine(run, begin, static_cast<size_t>(at - begin), value, true);
                begin = at + 1;
                continue;
            }
        }
        while (begin != end && isSeparator(*begin)) ++begin;
        const char* wordEnd = begin;
        while (wordEnd != end && !isSeparator(*wordEnd)) ++wordEnd;
        if (wordEnd == end) return begin;
        addWord(run, begin, wordEnd);
        begin = wordEnd + 1;
    }
}

void finishBatch(Run& run) {
    factorBatch(run);
    printBatch(run);
}

// The arguments, each one word, copied into one block with room past its end
// for the fixed-size copies. As with factor, blanks may lead but not follow.
void factorArguments(Run& run, const std::vector<const char*>& numbers) {
    std::string block;
    for (const char* number : numbers) {
        block += number;
        block += '\0';
    }
    block.append(kSlack, '\0');
    const char* at = block.data();
    for (const char* number : numbers) {
        const size_t length = std::strlen(number);
        const char* begin = at;
        const char* end = at + length;
        while (begin != end && isSeparator(*begin)) ++begin;
        if (begin == end) {
            addParsedLine(run, at, length, 0, false);
        } else {
            addWord(run, begin, end);
        }
        at += length + 1;
    }
    finishBatch(run);
}

// Standard input, word by word. Each block read is answered before the next
// read, so that numbers typed on a terminal are answered line by line; once
// the output fails, reading stops, for no answer can reach anyone. False after
// a read error.
bool factorStandardInput(Run& run) {
    std::vector<char> input(kInputBlock + kSlack);
    size_t capacity = kInputBlock;
    size_t held = 0;  // bytes of an unfinished word kept at the front of the block
    for (;;) {
        if (held == capacity) {  // one word fills the whole block
            capacity *= 2;
            input.resize(capacity + kSlack);
        }
        const long got = tul::batch::readStandardInput(input.data() + held, capacity - held);
        if (got < 0) {
            std::fprintf(stderr, "tul-factor: read error: %s\n", std::strerror(errno));
            return false;
        }
        char* end = input.data() + held + got;
        *end = '\0';
        const char* begin = addWords(run, input.data(), end);
        if (got == 0) {
            if (begin != end) addWord(run, begin, end);  // a last word without a separator
            finishBatch(run);
            return true;
        }
        // The words of the batch point into the block, which is about to be refilled.
        finishBatch(run);
        flush(run.out);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) return true;
        held = static_cast<size_t>(end - begin);
        std::memmove(input.data(), begin, held);
    }
}

}  // namespace

int main(int argc, char** argv) {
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
    static Run run;
    run.exponents = command.exponents;
    // The tables are written once before the first batch, so that the engine's
    // time does not count the first touch of their pages (the whole run's does).
    for (tul::FactorTable& table : run.batch.table) table = {};
    bool inputRead = true;
    if (command.numbers.empty()) {
        inputRead = factorStandardInput(run);
    } else {
        factorArguments(run, command.numbers);
    }
    flush(run.out);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "tul-factor: write error: %s\n", std::strerror(errno));
        return 1;
    }
    if (command.engineTime) {
        std::fprintf(stderr, "internal_ns=%lld\n", static_cast<long long>(run.engineNanoseconds));
    }
    return inputRead ? run.status : 1;
}
