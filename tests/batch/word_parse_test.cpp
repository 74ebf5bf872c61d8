// The word parser at its edges: the largest value and the first too large,
// 20 digits, leading zeros, '+', each separator, and the ends of the
// eight-byte and the nineteen-digit fast paths, each word as the only one and
// among others, and a block cut anywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "batch/word_parse.hpp"

namespace {

using tul::batch::Word;

// What a word parses to, as the test writes it.
struct Expected {
    std::string shown;  // the text the output shows
    uint64_t value;
    bool valid;

    bool operator==(const Expected&) const = default;
};

void PrintTo(const Expected& word, std::ostream* out) {
    *out << (word.valid ? "valid " : "bad ") << ::testing::PrintToString(word.shown) << " = " << word.value;
}

Expected expected(const Word& word) { return {std::string(word.text, word.length), word.value, word.valid}; }

// A block as the batcher holds one: the bytes, a NUL after them and slack
// bytes that are neither digits nor NUL, so that a read past the slack's
// promise would show.
std::string block(const std::string& text) { return text + '\0' + std::string(tul::batch::kParseSlack, '7'); }

// Every word of `text`: the whole ones `capacity` at a time, then the
// unfinished one at the end as the batcher takes it at the end of input.
std::vector<Expected> parseAll(const std::string& text, int capacity) {
    const std::string bytes = block(text);
    const char* begin = bytes.data();
    const char* end = begin + text.size();
    std::vector<Expected> all;
    std::vector<Word> words(static_cast<size_t>(capacity));
    for (;;) {
        int count = 0;
        begin = tul::batch::parseWords(begin, end, words.data(), capacity, count);
        for (int i = 0; i < count; ++i) all.push_back(expected(words[static_cast<size_t>(i)]));
        if (count < capacity) break;
    }
    if (begin != end) all.push_back(expected(tul::batch::parseWord(begin, end)));
    return all;
}

struct WordCase {
    const char* name;
    std::string word;
    Expected parsed;
};

void PrintTo(const WordCase& c, std::ostream* out) { *out << c.name; }

const WordCase kWords[] = {
    {"Zero", "0", {"0", 0, true}},
    {"One", "1", {"1", 1, true}},
    {"LargestValue", "18446744073709551615", {"18446744073709551615", UINT64_MAX, true}},
    {"TwoToTheSixtyFour", "18446744073709551616", {"18446744073709551616", 0, false}},
    {"TwentyDigitsBelowTheLargest", "10000000000000000000", {"10000000000000000000", 10000000000000000000u, true}},
    {"TwentyDigitsLastDigitAbove", "18446744073709551619", {"18446744073709551619", 0, false}},
    {"TwentyDigitsFirstDigitAbove", "20000000000000000000", {"20000000000000000000", 0, false}},
    {"TwentyNines", "99999999999999999999", {"99999999999999999999", 0, false}},
    {"TwentyOneDigits", "100000000000000000000", {"100000000000000000000", 0, false}},
    {"NineteenNines", "9999999999999999999", {"9999999999999999999", 9999999999999999999u, true}},
    {"LeadingZeros", "007", {"007", 7, true}},
    {"AllZeros", "0000", {"0000", 0, true}},
    {"ZerosBeforeTheLargest", "00018446744073709551615", {"00018446744073709551615", UINT64_MAX, true}},
    {"ZerosBeforeTwoToTheSixtyFour", "00018446744073709551616", {"00018446744073709551616", 0, false}},
    {"ManyZeros", std::string(100, '0') + "12", {std::string(100, '0') + "12", 12, true}},
    {"Plus", "+12", {"12", 12, true}},
    {"PlusZero", "+0", {"0", 0, true}},
    {"PlusLargest", "+18446744073709551615", {"18446744073709551615", UINT64_MAX, true}},
    {"PlusTooLarge", "+18446744073709551616", {"+18446744073709551616", 0, false}},
    {"PlusAlone", "+", {"+", 0, false}},
    {"TwoPluses", "++1", {"++1", 0, false}},
    {"Minus", "-1", {"-1", 0, false}},
    {"PlusMinus", "+-1", {"+-1", 0, false}},
    {"LetterAfterDigits", "12x", {"12x", 0, false}},
    {"LetterAfterEightDigits", "12345678x", {"12345678x", 0, false}},
    {"LetterAfterNineteenDigits", "1234567890123456789x", {"1234567890123456789x", 0, false}},
    {"LetterFirst", "x12", {"x12", 0, false}},
    {"ByteAboveNine", "1:2", {"1:2", 0, false}},
    {"ByteBelowZero", "1/2", {"1/2", 0, false}},
    {"HighByte", "1\xb1", {"1\xb1", 0, false}},
    {"NulInside",
     std::string("12\0"
                 "3",
                 4),
     {std::string("12\0"
                  "3",
                  4),
      0, false}},
    {"Point", "1.5", {"1.5", 0, false}},
};

class WordParseTest : public ::testing::TestWithParam<WordCase> {};

// The word alone, ended by each separator, by the end of input, and among
// others that a block is cut beside: the same answer every way.
TEST_P(WordParseTest, EveryWayItCanStand) {
    const WordCase& c = GetParam();
    EXPECT_EQ(parseAll(c.word, 512), std::vector<Expected>{c.parsed}) << "at the end of input";
    for (const char separator : std::string(" \t\n\r\v\f")) {
        const std::string text = c.word + separator;
        EXPECT_EQ(parseAll(text, 512), std::vector<Expected>{c.parsed}) << "ended by byte " << int{separator};
    }
    const std::vector<Expected> among = {{"6", 6, true}, c.parsed, {"35", 35, true}};
    for (int capacity : {1, 2, 512}) {
        EXPECT_EQ(parseAll("6 " + c.word + "\n35\n", capacity), among) << capacity << " words at a time";
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, WordParseTest, ::testing::ValuesIn(kWords),
                         [](const auto& info) { return std::string(info.param.name); });

// Every length from 1 to 21 digits, with and without a leading zero, so that
// each fast path meets its last length and the one past it.
TEST(WordParseTest, EveryLengthOfDigits) {
    for (size_t length = 1; length <= 21; ++length) {
        const std::string nines(length, '9');
        const bool fits = length <= 19;
        uint64_t value = 0;
        for (size_t i = 0; i < length && fits; ++i) value = value * 10 + 9;
        EXPECT_EQ(parseAll(nines + "\n", 512), std::vector<Expected>({{nines, value, fits}})) << length;
        const std::string padded = "0" + nines;
        EXPECT_EQ(parseAll(padded + " ", 512), std::vector<Expected>({{padded, value, fits}})) << length;
    }
}

// Runs of separators, every kind mixed, before, between and after the words.
TEST(WordParseTest, SeparatorsInRuns) {
    const std::vector<Expected> words = {{"1", 1, true}, {"22", 22, true}, {"x", 0, false}, {"333", 333, true}};
    EXPECT_EQ(parseAll(" \t\n\r\v\f1 \t\n\r\v\f22\r\n\r\nx\v\f\f333 \t", 512), words);
    EXPECT_EQ(parseAll("1\n\n\n22\t\tx  333", 3), words);
    EXPECT_TRUE(parseAll(" \t\n\r\v\f", 512).empty());
    EXPECT_TRUE(parseAll("", 512).empty());
}

// The unfinished word at the end of a block is left for the next read, from
// its first byte, however far its digits reach.
TEST(WordParseTest, StopsAtTheUnfinishedWord) {
    for (const std::string last :
         {"1", "12345678", "123456789", "1234567890123456789", "18446744073709551616", "+", "x"}) {
        const std::string text = "6\n" + last;
        const std::string bytes = block(text);
        Word words[4];
        int count = 0;
        const char* stop = tul::batch::parseWords(bytes.data(), bytes.data() + text.size(), words, 4, count);
        EXPECT_EQ(count, 1) << last;
        EXPECT_EQ(std::string(stop), last);
    }
}

// A block cut after a separator: each chunk gives its own words and none of
// the next, however the next one starts.
TEST(WordParseTest, ChunksCutAfterASeparator) {
    const std::string text = "12 34\n5678 9\t1234567890123 7\n";
    const std::string bytes = block(text);
    std::vector<std::string> words;
    const char* chunk = bytes.data();
    for (const size_t cut : {3, 6, 11, 13, 27, 29}) {
        Word found[8];
        int count = 0;
        const char* end = bytes.data() + cut;
        EXPECT_EQ(tul::batch::parseWords(chunk, end, found, 8, count), end);
        for (int i = 0; i < count; ++i) words.emplace_back(found[i].text, found[i].length);
        chunk = end;
    }
    EXPECT_EQ(words, (std::vector<std::string>{"12", "34", "5678", "9", "1234567890123", "7"}));
}

// When the words are full it stops past the last one, and goes on from there.
TEST(WordParseTest, StopsWhenTheWordsAreFull) {
    const std::string text = "1 2 3 4 ";
    const std::string bytes = block(text);
    Word words[2];
    int count = 0;
    const char* stop = tul::batch::parseWords(bytes.data(), bytes.data() + text.size(), words, 2, count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::string(stop), "3 4 ");
}

// An argument as GNU factor takes it: blanks may lead, nothing else; a bad
// one is shown whole.
TEST(WordParseTest, Arguments) {
    const struct {
        std::string argument;
        Expected parsed;
    } cases[] = {
        {"12", {"12", 12, true}},       {"  12", {"12", 12, true}},   {" +12", {"12", 12, true}},
        {" 0012", {"0012", 12, true}},  {"\t12", {"\t12", 0, false}}, {"\n12", {"\n12", 0, false}},
        {"\r12", {"\r12", 0, false}},   {"\v12", {"\v12", 0, false}}, {"\f12", {"\f12", 0, false}},
        {" \t12", {" \t12", 0, false}}, {"12 ", {"12 ", 0, false}},   {"12\n", {"12\n", 0, false}},
        {"1 2", {"1 2", 0, false}},     {" abc", {" abc", 0, false}}, {"+ 12", {"+ 12", 0, false}},
        {"  ", {"  ", 0, false}},       {"", {"", 0, false}},
    };
    for (const auto& c : cases) {
        const std::string bytes = block(c.argument);
        const Word word = tul::batch::parseArgument(bytes.data(), bytes.data() + c.argument.size());
        EXPECT_EQ(expected(word), c.parsed) << ::testing::PrintToString(c.argument);
    }
}

// Digits past 2^64 - 1 are no 64-bit value; below 2^128, where the build has
// the two-word engine, they are a two-word value, in every place a word can
// stand, and as an argument after blanks.
TEST(WordParseTest, TwoWordValues) {
    const struct {
        std::string word;
        bool twoWords;
    } cases[] = {
        {"18446744073709551616", true},
        {"+18446744073709551616", true},
        {"00018446744073709551616", true},
        {"99999999999999999999", true},
        {"340282366920938463463374607431768211455", true},
        {"0000340282366920938463463374607431768211455", true},
        {"340282366920938463463374607431768211456", false},
        {"999999999999999999999999999999999999999", false},
        {"1000000000000000000000000000000000000000", false},
        {"18446744073709551616x", false},
        {"++18446744073709551616", false},
        {"18446744073709551615", false},  // a 64-bit value
    };
    for (const auto& c : cases) {
        const bool twoWords = TUL_U128 && c.twoWords;
        for (const std::string& text : {c.word, c.word + " ", "6\n" + c.word + "\t7"}) {
            const std::string bytes = block(text);
            Word words[4];
            int count = 0;
            const char* begin = bytes.data();
            const char* end = begin + text.size();
            const char* stop = tul::batch::parseWords(begin, end, words, 4, count);
            if (stop != end) words[count++] = tul::batch::parseWord(stop, end);
            const Word& word = words[text[0] == '6' ? 1 : 0];
            EXPECT_EQ(word.twoWordValue, twoWords) << text;
            EXPECT_EQ(std::string(word.text, word.length), c.word) << text;
        }
        const std::string argument = "  " + c.word;
        const std::string bytes = block(argument);
        const Word word = tul::batch::parseArgument(bytes.data(), bytes.data() + argument.size());
        EXPECT_EQ(word.twoWordValue, twoWords) << argument;
#if TUL_U128
        if (twoWords) {
            // The value, against one built digit by digit here.
            tul::u128 value = 0;
            for (const char digit : c.word) {
                if (digit != '+') value = value * 10 + static_cast<unsigned>(digit - '0');
            }
            EXPECT_EQ(tul::batch::twoWordValueOf(word), value) << argument;
        }
#endif
    }
}

TEST(WordParseTest, ParseValueTakesNoSign) {
    uint64_t value = 5;
    EXPECT_FALSE(tul::batch::parseValue("+1", 2, value));
    EXPECT_FALSE(tul::batch::parseValue("", 0, value));
    EXPECT_EQ(value, 5u) << "a rejected word leaves the value alone";
    EXPECT_TRUE(tul::batch::parseValue("0018446744073709551615", 22, value));
    EXPECT_EQ(value, UINT64_MAX);
}

}  // namespace
