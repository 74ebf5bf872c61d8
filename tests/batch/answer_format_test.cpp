// The answer formatter: GNU factor's lines, with and without exponents, the
// number as typed or as its value, and the longest line there is.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "batch/answer_format.hpp"
#include "batch/word_parse.hpp"

namespace {

using tul::batch::Factor;

struct AnswerCase {
    const char* name;
    const char* typed;  // the word as the parser shows it
    uint64_t value;
    std::vector<Factor> factors;
    const char* plain;
    const char* withExponents;
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

// The range a bad word's message names: none where the build takes numbers
// of any size.
#if TUL_BIG_NUMBERS && TUL_U128
const std::string kRange;
#else
const std::string kRange =
    " from 0 to " + std::string(TUL_U128 ? "340282366920938463463374607431768211455" : "18446744073709551615");
#endif

// The largest value the engine takes, and the first past it.
#if TUL_U128
const std::string kLargest = "340282366920938463463374607431768211455";
const std::string kPastLargest = "340282366920938463463374607431768211456";
#else
const std::string kLargest = "18446744073709551615";
const std::string kPastLargest = "18446744073709551616";
#endif

std::string answer(const AnswerCase& c, bool exponents) {
    // The word's text with the slack the formatter may read, as the batcher's
    // blocks have it.
    std::string text = c.typed + std::string(tul::batch::kFormatSlack, '#');
    const tul::batch::Word word{text.data(), std::strlen(c.typed), c.value, true, false};
    std::string line(tul::batch::kLongestAnswer + tul::batch::kFormatSlack, '\0');
    const tul::batch::Answer found{c.factors.data(), static_cast<int>(c.factors.size())};
    const char* end = tul::batch::putAnswer(line.data(), word, found, exponents);
    line.resize(static_cast<size_t>(end - line.data()));
    return line;
}

const std::string kSixtyThreeTwos = [] {
    std::string twos = "9223372036854775808:";
    for (int i = 0; i < 63; ++i) twos += " 2";
    return twos + "\n";
}();

const AnswerCase kAnswers[] = {
    {"Zero", "0", 0, {}, "0:\n", "0:\n"},
    {"ZerosForZero", "000", 0, {}, "0:\n", "0:\n"},
    {"One", "1", 1, {}, "1:\n", "1:\n"},
    {"Composite", "360", 360, {{2, 3}, {3, 2}, {5, 1}}, "360: 2 2 2 3 3 5\n", "360: 2^3 3^2 5\n"},
    {"PrimeAsTyped", "97", 97, {{97, 1}}, "97: 97\n", "97: 97\n"},
    {"PrimeAfterZeros", "0097", 97, {{97, 1}}, "97: 97\n", "97: 97\n"},
    {"CompositeAfterZeros", "0012", 12, {{2, 2}, {3, 1}}, "12: 2 2 3\n", "12: 2^2 3\n"},
    {"Square", "49", 49, {{7, 2}}, "49: 7 7\n", "49: 7^2\n"},
    {"LargestValue",
     "18446744073709551615",
     UINT64_MAX,
     {{3, 1}, {5, 1}, {17, 1}, {257, 1}, {641, 1}, {65537, 1}, {6700417, 1}},
     "18446744073709551615: 3 5 17 257 641 65537 6700417\n",
     "18446744073709551615: 3 5 17 257 641 65537 6700417\n"},
    {"LargestPrime",
     "18446744073709551557",
     18446744073709551557u,
     {{18446744073709551557u, 1}},
     "18446744073709551557: 18446744073709551557\n",
     "18446744073709551557: 18446744073709551557\n"},
    {"LargestPrimeAfterZeros",
     "0018446744073709551557",
     18446744073709551557u,
     {{18446744073709551557u, 1}},
     "18446744073709551557: 18446744073709551557\n",
     "18446744073709551557: 18446744073709551557\n"},
    {"LargePrimeSquared",
     "18446744030759878681",
     18446744030759878681u,
     {{4294967291u, 2}},
     "18446744030759878681: 4294967291 4294967291\n",
     "18446744030759878681: 4294967291^2\n"},
    {"TheLongestLine",
     "9223372036854775808",
     uint64_t{1} << 63,
     {{2, 63}},
     kSixtyThreeTwos.c_str(),
     "9223372036854775808: 2^63\n"},
};

class AnswerFormatTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerFormatTest, AsFactorWritesIt) {
    EXPECT_EQ(answer(GetParam(), false), GetParam().plain);
    EXPECT_EQ(answer(GetParam(), true), GetParam().withExponents);
}

INSTANTIATE_TEST_SUITE_P(Lines, AnswerFormatTest, ::testing::ValuesIn(kAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnswerFormatTest, TheLongestLineIsWithinTheBound) {
    EXPECT_LE(kSixtyThreeTwos.size(), tul::batch::kLongestAnswer);
}

// Every length of number the digit writer has a branch for, from one digit
// to twenty, on both sides of 2^32: the first and last of each length.
TEST(AnswerFormatTest, EveryLengthOfDigits) {
    std::vector<uint64_t> values;
    for (uint64_t power = 1; power <= 1000000000000000000u; power *= 10) {
        values.insert(values.end(), {power, power + 1, power * 10 - 1});
    }
    values.insert(values.end(), {10000000000000000000u, UINT64_MAX, 4294967295u, 4294967296u});
    for (const uint64_t n : values) {
        const std::string digits = std::to_string(n);
        const std::string typed = std::string(1, '0') + digits;  // the leading zero makes it write the value
        const AnswerCase c{"", typed.c_str(), n, {{n, 1}}, "", ""};
        std::string expected = digits;
        expected.append(": ").append(digits).append("\n");
        EXPECT_EQ(answer(c, false), expected);
    }
}

// A chunk of answers stops before a bad word and before an answer that might
// not fit, and takes the rest from there.
TEST(AnswerFormatTest, AChunkStopsAtABadWordAndAtItsLimit) {
    const std::string text = std::string("6 x 35") + std::string(tul::batch::kFormatSlack, '#');
    const tul::batch::Word words[] = {
        {text.data(), 1, 6, true, false}, {text.data() + 2, 1, 0, false, false}, {text.data() + 4, 2, 35, true, false}};
    const Factor factors[] = {{2, 1}, {3, 1}, {5, 1}, {7, 1}};
    const tul::batch::Answer answers[] = {{factors, 2}, {nullptr, 0}, {factors + 2, 2}};
    std::string out(3 * tul::batch::kLongestAnswer + tul::batch::kFormatSlack, '\0');
    char* const start = out.data();
    const char* const limit = start + 2 * tul::batch::kLongestAnswer;
    int written = -1;
    char* at = tul::batch::putAnswers(start, limit, words, answers, 3, false, written);
    EXPECT_EQ(written, 1);
    at = tul::batch::putAnswers(at, limit, words + 2, answers + 2, 1, false, written);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(std::string(start, at), "6: 2 3\n35: 5 7\n");
    // Less room than the longest answer: nothing is written.
    at = tul::batch::putAnswers(at, at + tul::batch::kLongestAnswer - 1, words, answers, 1, false, written);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(std::string(start, at), "6: 2 3\n35: 5 7\n");
}

TEST(AnswerFormatTest, BadWordMessageQuotesTheWordWhole) {
    const std::string text("1\x1b[2J\0"
                           "7",
                           7);
    EXPECT_EQ(tul::batch::badWordMessage({text.data(), text.size(), 0, false, false}),
              "tul-factor: '1\\033[2J\\0007': not a whole number" + kRange + "\n");
}

// A number past the engine's range is named too large, with or without its
// '+' (a build with the libraries for numbers of any size never asks).
TEST(AnswerFormatTest, BadWordMessageSaysWhenANumberIsTooLarge) {
    for (const std::string& word : {"+" + kPastLargest, kPastLargest, "000" + kPastLargest}) {
        std::string message = "tul-factor: '";
        message += word;
        message += "': too large: the largest number it factors is ";
        message += kLargest;
#if TUL_U128 && !TUL_BIG_NUMBERS
        message += " (larger ones need GMP and GMP-ECM, which this build was made without)";
#endif
        message += "\n";
        EXPECT_EQ(tul::batch::badWordMessage({word.data(), word.size(), 0, false, false}), message);
    }
}

#if TUL_U128
// Two-word answers, checked against GNU factor's lines for the same values.
TEST(AnswerFormatTest, TwoWordAnswersAsFactorWritesThem) {
    struct TwoWordCase {
        std::string typed;
        std::vector<std::pair<tul::u128, int>> factors;
        std::string plain;
        std::string withExponents;
    };
    const tul::u128 mersenne127 = (tul::u128{1} << 127) - 1;
    const tul::u128 p = (tul::u128{1} << 64) + 13;
    const TwoWordCase cases[] = {
        {"340282366920938463463374607431768211455",
         {{3, 1}, {5, 1}, {17, 1}, {257, 1}, {641, 1}, {65537, 1}, {274177, 1}, {6700417, 1}, {67280421310721, 1}},
         "340282366920938463463374607431768211455: 3 5 17 257 641 65537 274177 6700417 67280421310721\n",
         "340282366920938463463374607431768211455: 3 5 17 257 641 65537 274177 6700417 67280421310721\n"},
        {"+000170141183460469231731687303715884105727",
         {{mersenne127, 1}},
         "170141183460469231731687303715884105727: 170141183460469231731687303715884105727\n",
         "170141183460469231731687303715884105727: 170141183460469231731687303715884105727\n"},
        {"85070591730234615865843651857942052864",
         {{2, 126}},
         "85070591730234615865843651857942052864:" +
             [] {
                 std::string twos;
                 for (int i = 0; i < 126; ++i) twos += " 2";
                 return twos;
             }() +
             "\n",
         "85070591730234615865843651857942052864: 2^126\n"},
        // (2^64 + 13)^2 * 3 does not fit; (2^64 + 13) * 3^2 * 7 does.
        {"1162144876643701752627",
         {{3, 2}, {7, 1}, {p, 1}},
         "1162144876643701752627: 3 3 7 18446744073709551629\n",
         "1162144876643701752627: 3^2 7 18446744073709551629\n"},
    };
    for (const TwoWordCase& c : cases) {
        tul::FactorTableU128 table;
        for (const auto& [prime, exponent] : c.factors) {
            table.prime[table.count] = prime;
            table.exponent[table.count++] = exponent;
        }
        const tul::batch::Word word{c.typed.data(), c.typed.size(), 0, false, true};
        for (const bool exponents : {false, true}) {
            std::string line(tul::batch::kLongestAnswer, '\0');
            const char* end = tul::batch::putTwoWordAnswer(line.data(), word, table, exponents);
            EXPECT_EQ(std::string(static_cast<const char*>(line.data()), end), exponents ? c.withExponents : c.plain)
                << c.typed;
        }
    }
}
#endif

}  // namespace
