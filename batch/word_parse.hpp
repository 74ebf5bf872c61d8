// The words of tul-factor's input: where each ends, and the 64-bit value it
// spells or that it spells none.
#pragma once

#include <cstddef>
#include <cstdint>

#include "factor/factorize_u128.hpp"

namespace tul::batch {

// A word as read. `text` is what the output shows of it: its digits without
// the '+' when it is valid, the whole word as written when it is not.
struct Word {
    const char* text;
    size_t length;
    uint64_t value;  // 0 when the word is not valid
    bool valid;
    // Not valid as a 64-bit value, but digits (after an optional '+') whose
    // value is below 2^128: a number for the two-word engine, where the build
    // has one.
    bool twoWordValue;
};

// How many bytes past the end of a block parseWords may read (and a block of
// words must therefore hold), so that it can load eight bytes at a time.
constexpr size_t kParseSlack = 32;

// The bytes that separate words: GNU factor's blank, tab and line feed, and
// the carriage return, vertical tab and form feed as well, so that a file with
// Windows line ends reads as it looks.
constexpr bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Digits without a sign, read as a 64-bit value; false unless they are all
// digits, at least one, and fit. Leading zeros are allowed.
bool parseValue(const char* digits, size_t length, uint64_t& value);

#if TUL_U128
// The value of a word that has twoWordValue set.
u128 twoWordValueOf(const Word& word);
#endif

// Whether the word, after an optional '+', is all digits, at least one: a
// number, whether or not its value fits.
bool isDigits(const Word& word);

// The word [begin, end), not empty and without separators; a '+' before the
// digits is taken, as factor does.
Word parseWord(const char* begin, const char* end);

// An argument, one word: blanks may lead it, as with GNU factor, but no other
// separator, and none may follow. A bad one is shown whole, as written.
Word parseArgument(const char* begin, const char* end);

// Reads the whole words of [begin, end) into words[count], words[count + 1],
// ... while count < capacity, and returns where it stopped: past the last
// word it took when the words are full, otherwise at the start of the
// unfinished word at the end (`end` when there is none). A word is whole when
// a separator follows it. kParseSlack bytes from `end` must be readable, and
// the byte at `end` must be neither a digit nor a separator, unless the byte
// before it is a separator: so a block may be cut into chunks after any
// separator and each chunk read alone.
const char* parseWords(const char* begin, const char* end, Word* words, int capacity, int& count);

}  // namespace tul::batch
