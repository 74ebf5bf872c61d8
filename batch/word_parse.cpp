// Most words of a large input are short numbers, so those are read from one
// eight-byte load; the rest go one byte at a time.
#include "batch/word_parse.hpp"

#include <bit>
#include <cstring>

namespace tul::batch {

// Only a number of 20 significant digits can overflow, and it fits when its
// digits come no later than those of 2^64 - 1.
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

namespace {

// The digits of a word as written, without its '+'.
struct Digits {
    const char* begin;
    size_t length;
};

Digits digitsOf(const Word& word) {
    const bool plus = word.length > 0 && word.text[0] == '+';
    return {word.text + (plus ? 1 : 0), word.length - (plus ? 1 : 0)};
}

bool allDigits(const char* digits, size_t length) {
    if (length == 0) return false;
    for (size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(digits[i]) - unsigned{'0'} > 9) return false;
    }
    return true;
}

// Digits whose value is below 2^128: of at most 39 significant digits, and
// with 39 no later than those of 2^128 - 1.
bool fitsTwoWords(const char* digits, size_t length) {
#if TUL_U128
    if (!allDigits(digits, length)) return false;
    size_t zeros = 0;
    while (zeros < length && digits[zeros] == '0') ++zeros;
    const size_t significant = length - zeros;
    return significant < 39 ||
           (significant == 39 && std::memcmp(digits + zeros, "340282366920938463463374607431768211455", 39) <= 0);
#else
    (void)digits;
    (void)length;
    return false;
#endif
}

}  // namespace

#if TUL_U128
u128 twoWordValueOf(const Word& word) {
    const Digits digits = digitsOf(word);
    u128 value = 0;
    for (size_t i = 0; i < digits.length; ++i) value = value * 10 + static_cast<unsigned>(digits.begin[i] - '0');
    return value;
}
#endif

bool isDigits(const Word& word) {
    const Digits digits = digitsOf(word);
    return allDigits(digits.begin, digits.length);
}

Word parseWord(const char* begin, const char* end) {
    const char* digits = *begin == '+' ? begin + 1 : begin;
    const auto length = static_cast<size_t>(end - digits);
    uint64_t value = 0;
    const bool valid = parseValue(digits, length, value);
    // A bad word is reported as it was written.
    const char* shown = valid ? digits : begin;
    return {shown, static_cast<size_t>(end - shown), value, valid, !valid && fitsTwoWords(digits, length)};
}

Word parseArgument(const char* begin, const char* end) {
    const char* word = begin;
    while (word != end && *word == ' ') ++word;
    if (word != end) {
        const Word parsed = parseWord(word, end);
        if (parsed.valid || parsed.twoWordValue) return parsed;
    }
    return {begin, static_cast<size_t>(end - begin), 0, false, false};
}

namespace {

// The eight bytes from `at`, the first in the lowest place, on any machine;
// compilers make this one load where the machine is little-endian.
uint64_t littleEndianWord(const char* at) {
    const auto byte = [at](int i) { return uint64_t{static_cast<unsigned char>(at[i])} << (8 * i); };
    return byte(0) | byte(1) | byte(2) | byte(3) | byte(4) | byte(5) | byte(6) | byte(7);
}

// When the eight bytes from `begin`, as littleEndianWord reads them into
// `bytes`, open with a word of 1 to 8 digits, the first not 0, and the byte
// after it, a separator, sets `word` to it and moves `begin` past that byte.
// The digits are combined in pairs, then fours.
bool readEightDigits(uint64_t bytes, const char*& begin, Word& word) {
    constexpr uint64_t kEach = 0x0101010101010101u;
    const uint64_t digits = bytes - '0' * kEach;
    // The top bit of each byte that is not a digit: below '0' it wraps, above '9' adding 118 carries.
    const uint64_t notDigit = (digits | (digits + 118 * kEach)) & (0x80 * kEach);
    if (notDigit == 0 || (bytes & 0xff) == '0') return false;
    const int length = std::countr_zero(notDigit) / 8;
    if (length == 0 || !isSeparator(begin[length])) return false;
    uint64_t value = digits << (64 - 8 * length);  // the digits in the top bytes, the first lowest
    value = (value * 10 + (value >> 8)) & 0x00ff00ff00ff00ffu;
    value = (value * 100 + (value >> 16)) & 0x0000ffff0000ffffu;
    value = (value * 10000 + (value >> 32)) & 0xffffffffu;
    word = {begin, static_cast<size_t>(length), value, true, false};
    begin += length + 1;
    return true;
}

}  // namespace

const char* parseWords(const char* begin, const char* end, Word* words, int capacity, int& count) {
    while (count < capacity && begin != end) {
        // The common word, 1 to 8 digits the first of which is not 0, in one load.
        if (readEightDigits(littleEndianWord(begin), begin, words[count])) {
            ++count;
            continue;
        }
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
                words[count++] = {begin, static_cast<size_t>(at - begin), value, true, false};
                begin = at + 1;
                continue;
            }
        }
        while (begin != end && isSeparator(*begin)) ++begin;
        const char* wordEnd = begin;
        while (wordEnd != end && !isSeparator(*wordEnd)) ++wordEnd;
        if (wordEnd == end) return begin;
        words[count++] = parseWord(begin, wordEnd);
        begin = wordEnd + 1;
    }
    return begin;
}

}  // namespace tul::batch
