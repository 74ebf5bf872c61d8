// tul-factor against coreutils `factor` on the same inputs: every class of
// value the engine is measured on, the whole 64-bit range, and the small end.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "tests/input_sets/input_sets.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/xorshift.hpp"

namespace {

using tul::inputs::InputClass;

std::string lines(const std::vector<uint64_t>& values) {
    std::string text;
    for (const uint64_t value : values) {
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

void expectSameAsFactor(const std::vector<uint64_t>& values) {
    const std::string input = lines(values);
    const tul::test::ProgramRun ours = tul::test::runWithPipes(TUL_BATCH_PATH, input);
    const tul::test::ProgramRun reference = tul::test::runWithPipes(FACTOR_PATH, input);
    ASSERT_EQ(reference.exitStatus, 0);
    EXPECT_EQ(ours.exitStatus, 0);
    // Compare line by line so that a failure names the value.
    size_t oursAt = 0;
    size_t referenceAt = 0;
    while (referenceAt < reference.output.size()) {
        const size_t oursEnd = ours.output.find('\n', oursAt);
        const size_t referenceEnd = reference.output.find('\n', referenceAt);
        ASSERT_NE(oursEnd, std::string::npos) << "output ends early";
        ASSERT_EQ(ours.output.substr(oursAt, oursEnd - oursAt),
                  reference.output.substr(referenceAt, referenceEnd - referenceAt));
        oursAt = oursEnd + 1;
        referenceAt = referenceEnd + 1;
    }
    EXPECT_EQ(oursAt, ours.output.size()) << "extra output";
}

constexpr uint64_t kSeed = 20261222;
constexpr int kPerClass = 1000;

struct ClassSet {
    const char* name;
    InputClass inputClass;
    int count;
};

class BatchVersusFactorClassTest : public ::testing::TestWithParam<ClassSet> {};

TEST_P(BatchVersusFactorClassTest, SameAsFactor) {
    expectSameAsFactor(tul::inputs::makeInputSet(GetParam().inputClass, GetParam().count, kSeed));
}

template <typename Param>
std::string nameOf(const ::testing::TestParamInfo<Param>& info) {
    return info.param.name;
}

// So that ctest lists a case by its name rather than its bytes.
void PrintTo(const ClassSet& set, std::ostream* out) { *out << set.name; }

// Every class the engine is measured on; for `small`, the whole set that
// bench/compare.sh times: every path below 2^20.
INSTANTIATE_TEST_SUITE_P(EveryClass, BatchVersusFactorClassTest,
                         ::testing::Values(ClassSet{"Random", InputClass::random, kPerClass},
                                           ClassSet{"Semiprime", InputClass::semiprime, kPerClass},
                                           ClassSet{"Prime", InputClass::prime, kPerClass},
                                           ClassSet{"Unbalanced", InputClass::unbalanced, kPerClass},
                                           ClassSet{"Top", InputClass::top, kPerClass},
                                           ClassSet{"Small", InputClass::small, 1000000},
                                           ClassSet{"Balanced", InputClass::balanced, kPerClass}),
                         nameOf<ClassSet>);

// Every value of a stretch, each multiplied by `scale`.
struct Stretch {
    const char* name;
    uint64_t first;
    uint64_t count;
    uint64_t scale;
};

void PrintTo(const Stretch& stretch, std::ostream* out) { *out << stretch.name; }

class BatchVersusFactorStretchTest : public ::testing::TestWithParam<Stretch> {};

TEST_P(BatchVersusFactorStretchTest, SameAsFactor) {
    std::vector<uint64_t> values;
    values.reserve(GetParam().count);
    for (uint64_t i = 0; i < GetParam().count; ++i) values.push_back((GetParam().first + i) * GetParam().scale);
    expectSameAsFactor(values);
}

constexpr uint64_t kTableBoundSquare = uint64_t{8167} * 8167;

// Contiguous values across each bound where the engine changes method: the
// table of smallest factors (2^20), the early primality test (2^22), the
// 64-bit path (2^32, a million values), the first square past the trial
// table (8167^2, the bound below which a rest is prime untested; times 2^7 it
// is such a rest on the 64-bit path), rho to ECM (2^40), and ECM's unreduced
// sums to reduced ones (2^63).
INSTANTIATE_TEST_SUITE_P(EveryBound, BatchVersusFactorStretchTest,
                         ::testing::Values(Stretch{"AroundTwoToTheTwenty", (uint64_t{1} << 20) - 100000, 200000, 1},
                                           Stretch{"AroundTwoToTheTwentyTwo", (uint64_t{1} << 22) - 100000, 200000, 1},
                                           Stretch{"FromTwoToTheThirtyTwo", uint64_t{1} << 32, 1000000, 1},
                                           Stretch{"AroundTableBoundSquared", kTableBoundSquare - 50000, 100000, 1},
                                           Stretch{"AroundTableBoundSquaredAsARest", kTableBoundSquare - 50000, 100000,
                                                   1 << 7},
                                           Stretch{"AroundTwoToTheForty", (uint64_t{1} << 40) - 10000, 20000, 1},
                                           Stretch{"AroundTwoToTheSixtyThree", (uint64_t{1} << 63) - 10000, 20000, 1}),
                         nameOf<Stretch>);

TEST(BatchVersusFactorTest, WholeSixtyFourBitRange) {
    tul::test::Xorshift words(kSeed);
    std::vector<uint64_t> values;
    values.reserve(kPerClass + 200);
    for (int i = 0; i < kPerClass; ++i) values.push_back(words.next());
    for (uint64_t below = 0; below < 200; ++below) values.push_back(UINT64_MAX - below);
    expectSameAsFactor(values);
}

TEST(BatchVersusFactorTest, ZeroOneAndSmallValues) {
    std::vector<uint64_t> values;
    for (uint64_t n = 0; n < 3000; ++n) values.push_back(n);
    expectSameAsFactor(values);
}

// Odd words, made at random from pieces: digits, signs, letters, points,
// backslashes, apostrophes, controls, bytes above 127 and UTF-8 characters
// (printable and not), among good numbers. Where factor takes a word as we do,
// both give the same output and status and quote each bad word alike: in the
// C locale with the same bytes, in a UTF-8 one with factor's quotes ‘’ for
// our apostrophes (and then no apostrophe in a word, which factor leaves
// bare there and we escape). Left out are what we take otherwise on purpose:
// the NUL, the carriage return, vertical tab and form feed, numbers of 2^64
// and more, and words long enough to be cut.
bool isNumberFromTwoToTheSixtyFour(const std::string& word) {
    const size_t sign = word.size() > 1 && word[0] == '+' ? 1 : 0;
    if (word.size() == sign || word.find_first_not_of("0123456789", sign) != std::string::npos) return false;
    const size_t first = word.find_first_not_of('0', sign);
    if (first == std::string::npos) return false;
    const std::string digits = word.substr(first);
    return digits.size() > 20 || (digits.size() == 20 && digits > "18446744073709551615");
}

std::string oddWord(std::mt19937_64& generator, bool apostrophes) {
    static const char* const kPieces[] = {"0",
                                          "7",
                                          "12",
                                          "0012",
                                          "18446744073709551615",
                                          "+",
                                          "-",
                                          "x",
                                          "e",
                                          ".",
                                          "\\",
                                          "'",
                                          " ",
                                          "\x01",
                                          "\x1b[31m",
                                          "\x07",
                                          "\x08",
                                          "\x7f",
                                          "\x80",
                                          "\x9b",
                                          "\xc3\xa9",
                                          "\xe2\x82\xac",
                                          "\xc2\x85",
                                          "\xc3",
                                          "\xff",
                                          "\xf0\x9f\x98\x80"};
    for (;;) {
        std::string word;
        const int pieces = 1 + static_cast<int>(generator() % 4);
        for (int i = 0; i < pieces; ++i) {
            const char* piece = kPieces[generator() % std::size(kPieces)];
            if (*piece == ' ' || (*piece == '\'' && !apostrophes)) continue;
            word += piece;
        }
        if (!word.empty() && !isNumberFromTwoToTheSixtyFour(word)) return word;
    }
}

// The quoted words of the messages on standard error, each between the
// program's fixed texts, with factor's UTF-8 quotes as apostrophes.
std::vector<std::string> quotedWords(const std::string& errors, const std::string& before, const std::string& after) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < errors.size()) {
        const size_t end = errors.find('\n', at);
        std::string line = errors.substr(at, end - at);
        at = end == std::string::npos ? errors.size() : end + 1;
        const size_t open = line.find(before);
        const size_t close = line.rfind(after);
        if (open == std::string::npos || close == std::string::npos) {
            words.push_back("unexpected line: " + line);
            continue;
        }
        std::string word = line.substr(open + before.size(), close - open - before.size());
        if (word.rfind("\xe2\x80\x98", 0) == 0 && word.size() >= 6) {
            word.replace(0, 3, 1, '\'');
            word.replace(word.size() - 3, 3, 1, '\'');
        }
        words.push_back(word);
    }
    return words;
}

TEST(BatchVersusFactorTest, OddWordsAsFactorTakesThem) {
    std::mt19937_64 generator(kSeed);
    for (const char* locale : {"C", "C.UTF-8"}) {
        const bool utf8 = std::string(locale) != "C";
        std::string input;
        for (int i = 0; i < 2000; ++i) {
            input +=
                generator() % 3 == 0 ? std::to_string(generator() >> (generator() % 64)) : oddWord(generator, !utf8);
            input += " \t\n"[generator() % 3];
        }
        const tul::test::EnvironmentChanges environment = {{"LC_ALL", locale}};
        const tul::test::ProgramRun ours = tul::test::runWithPipes(TUL_BATCH_PATH, input, environment);
        const tul::test::ProgramRun reference = tul::test::runWithPipes(FACTOR_PATH, input, environment);
        EXPECT_EQ(ours.output, reference.output) << locale;
        EXPECT_EQ(ours.exitStatus, reference.exitStatus) << locale;
        const std::vector<std::string> quoted =
            quotedWords(ours.errorOutput, "tul-factor: ", ": not a whole number");
        EXPECT_GT(quoted.size(), 500u) << locale;
        EXPECT_EQ(quoted, quotedWords(reference.errorOutput, "factor: ", " is not a valid positive integer")) << locale;
    }
}

// tul-factor's own contract: a line that is not a number is reported and the
// rest still factored, with status 1; a line longer than a read block (here
// by its blanks) and a last line without its newline are read whole.
TEST(BatchVersusFactorTest, GoesOnPastALineThatIsNotANumber) {
    const std::string blanks(100000, ' ');
    const tul::test::ProgramRun ours =
        tul::test::runWithPipes(TUL_BATCH_PATH, "6\nabc\n" + blanks + "35" + blanks + "\n0012\n7");
    EXPECT_EQ(ours.output, "6: 2 3\n35: 5 7\n12: 2 2 3\n7: 7\n");
    EXPECT_EQ(ours.exitStatus, 1);
}

}  // namespace
