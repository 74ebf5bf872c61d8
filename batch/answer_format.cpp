// Digits go out two at a time from a table, and a prime written as typed is
// copied rather than converted: on small numbers the formatting costs as much
// as the factoring.
#include "batch/answer_format.hpp"

#include <cstring>
#include <string_view>

#include "batch/word_quote.hpp"

namespace tul::batch {

namespace {

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the digits of value at `at` and returns the end. They go from the
// right, two at a time, into a scratch buffer, of which a fixed 20 bytes are
// copied: the bytes beyond the number are overwritten by what follows.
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
// copied.
char* putTyped(char* at, const Word& word) {
    std::memcpy(at, word.text, kFormatSlack);
    return at + word.length;
}

// putAnswer's work, here so that putAnswers has it inline.
char* putOneAnswer(char* at, const Word& word, const Answer& answer, bool exponents) {
    const Factor* factor = answer.factors;
    const int factorCount = answer.factorCount;
    const bool asTyped = word.length == 1 || word.text[0] != '0';
    if (asTyped) {
        at = putTyped(at, word);
    } else {
        at = putDigits(at, word.value);
    }
    *at++ = ':';
    if (factorCount == 1 && factor->exponent == 1 && asTyped) {  // a prime: the same digits again
        *at++ = ' ';
        at = putTyped(at, word);
    } else if (exponents) {
        for (const Factor* end = factor + factorCount; factor != end; ++factor) {
            *at++ = ' ';
            at = putDigits(at, factor->prime);
            if (factor->exponent > 1) {
                *at++ = '^';
                at = putDigits(at, factor->exponent);
            }
        }
    } else {
        for (const Factor* end = factor + factorCount; factor != end; ++factor) {
            for (uint64_t e = 0; e < factor->exponent; ++e) {
                *at++ = ' ';
                at = putDigits(at, factor->prime);
            }
        }
    }
    *at++ = '\n';
    return at;
}

}  // namespace

char* putAnswer(char* at, const Word& word, const Answer& answer, bool exponents) {
    int written = 0;
    return putAnswers(at, at + kLongestAnswer, &word, &answer, 1, exponents, written);
}

char* putAnswers(char* at, const char* limit, const Word* words, const Answer* answers, int count, bool exponents,
                 int& written) {
    int i = 0;
    while (i < count && words[i].valid && at + kLongestAnswer <= limit) {
        at = putOneAnswer(at, words[i], answers[i], exponents);
        ++i;
    }
    written = i;
    return at;
}

#if TUL_U128
namespace {

// A two-word value's digits, written at `at` in one exact copy.
char* putDigitsU128(char* at, u128 value) {
    char scratch[40];
    char* digits = scratch + sizeof scratch;
    do {
        *--digits = static_cast<char>('0' + static_cast<unsigned>(value % 10));
        value /= 10;
    } while (value != 0);
    const auto length = static_cast<size_t>(scratch + sizeof scratch - digits);
    std::memcpy(at, digits, length);
    return at + length;
}

}  // namespace

char* putTwoWordAnswer(char* at, const Word& word, const FactorTableU128& table, bool exponents) {
    const char* digits = word.text + (word.text[0] == '+' ? 1 : 0);
    const char* end = word.text + word.length;
    while (*digits == '0') ++digits;  // the value has two words, so a digit other than 0 follows
    std::memcpy(at, digits, static_cast<size_t>(end - digits));
    at += end - digits;
    *at++ = ':';
    for (int i = 0; i < table.count; ++i) {
        const int times = exponents ? 1 : table.exponent[i];
        for (int e = 0; e < times; ++e) {
            *at++ = ' ';
            at = putDigitsU128(at, table.prime[i]);
        }
        if (exponents && table.exponent[i] > 1) {
            *at++ = '^';
            at = putDigits(at, static_cast<uint64_t>(table.exponent[i]));
        }
    }
    *at++ = '\n';
    return at;
}
#endif

// The largest value the engine takes, as the messages name it.
#if TUL_U128
constexpr const char* kLargestValue = "340282366920938463463374607431768211455";
#else
constexpr const char* kLargestValue = "18446744073709551615";
#endif

// What a build without the libraries for larger numbers says of them.
#if TUL_U128 && !TUL_BIG_NUMBERS
constexpr const char* kLargerNumbers = " (larger ones need GMP and GMP-ECM, which this build was made without)";
#else
constexpr const char* kLargerNumbers = "";
#endif

std::string badWordMessage(const Word& word) {
    const std::string quoted = quoteWord(std::string_view(word.text, word.length));
    if (isDigits(word)) {
        return "tul-factor: " + quoted + ": too large: the largest number it factors is " + kLargestValue +
               kLargerNumbers + "\n";
    }
#if TUL_BIG_NUMBERS && TUL_U128
    return "tul-factor: " + quoted + ": not a whole number\n";
#else
    return "tul-factor: " + quoted + ": not a whole number from 0 to " + kLargestValue + "\n";
#endif
}

#if TUL_BIG_NUMBERS && TUL_U128
std::string unloadedLibrariesMessage(const Word& word, const std::string& failure) {
    return "tul-factor: " + quoteWord(std::string_view(word.text, word.length)) +
           ": too large: the largest number it factors is " + kLargestValue +
           " (larger ones need GMP and GMP-ECM: " + failure + ")\n";
}
#endif

}  // namespace tul::batch
