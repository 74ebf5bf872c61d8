// The lines tul-factor writes: a valid word's answer in the format of GNU
// factor, and the message for a word that is not a number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "batch/word_parse.hpp"

namespace tul::batch {

// A distinct prime of a value and its exponent.
struct Factor {
    uint64_t prime;
    uint64_t exponent;
};

// What the engine found for a word: its distinct primes in increasing order.
struct Answer {
    const Factor* factors;
    int factorCount;
};

// No answer is longer than kLongestAnswer: the value, then at most 63 primes,
// each with its blank (with exponents, fewer primes and at most three more
// bytes each), and the line feed.
constexpr size_t kLongestAnswer = 21 + 63 * 21 + 1;
// The digits are written by fixed-size copies: putAnswer may write this many
// bytes past the end of the line it returns, and reads this many from the
// start of the word's text, however short the word.
constexpr size_t kFormatSlack = 24;

// Writes the answer for `word`, which is valid, at `at` and returns its end:
// the number, a colon, and each prime of the answer as often as it divides,
// or once as p^e when it divides more than once and `exponents` is set; then
// a line feed. The number is shown as typed unless a leading zero makes that
// differ from the value. `at` must have kLongestAnswer + kFormatSlack bytes
// of room.
char* putAnswer(char* at, const Word& word, const Answer& answer, bool exponents);

// Writes the answers of words[0], words[1], ... (answers[i] is that of
// words[i]) as putAnswer does, one after the other from `at`, while the words
// are valid and a whole answer has room before `limit`; returns the end and
// sets `written` to how many it wrote, `count` at most. The kFormatSlack
// bytes from `limit` must be writable as well.
char* putAnswers(char* at, const char* limit, const Word* words, const Answer* answers, int count, bool exponents,
                 int& written);

#if TUL_U128
// Writes the answer for `word`, which has twoWordValue set, whose primes are
// in `table`, as putAnswer does: its digits without '+' and leading zeros,
// a colon and the primes. `at` must have kLongestAnswer bytes of room (a
// two-word answer has fewer than 400).
char* putTwoWordAnswer(char* at, const Word& word, const FactorTableU128& table, bool exponents);
#endif

// The line for standard error that names a word that is not a number, or
// one too large for the engine.
std::string badWordMessage(const Word& word);

#if TUL_BIG_NUMBERS && TUL_U128
// The line for standard error that names a number past 2^128 - 1 when GMP or
// GMP-ECM could not be loaded, with the loader's reason.
std::string unloadedLibrariesMessage(const Word& word, const std::string& failure);
#endif

}  // namespace tul::batch
