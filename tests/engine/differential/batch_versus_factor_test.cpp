// tul-batch against coreutils `factor` on the same inputs: every class of
// value the engine is measured on, the whole 64-bit range, and the small end.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/input_sets.hpp"
#include "tests/support/run_program.hpp"

namespace {

using tul::bench::InputClass;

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

TEST(BatchVersusFactorTest, Random) {
    expectSameAsFactor(tul::bench::makeInputSet(InputClass::random, kPerClass, kSeed));
}
TEST(BatchVersusFactorTest, Semiprime) {
    expectSameAsFactor(tul::bench::makeInputSet(InputClass::semiprime, kPerClass, kSeed));
}
TEST(BatchVersusFactorTest, Prime) {
    expectSameAsFactor(tul::bench::makeInputSet(InputClass::prime, kPerClass, kSeed));
}
TEST(BatchVersusFactorTest, Unbalanced) {
    expectSameAsFactor(tul::bench::makeInputSet(InputClass::unbalanced, kPerClass, kSeed));
}

TEST(BatchVersusFactorTest, Top) { expectSameAsFactor(tul::bench::makeInputSet(InputClass::top, kPerClass, kSeed)); }
// The whole small set that bench/compare.sh times: every path below 2^20.
TEST(BatchVersusFactorTest, Small) { expectSameAsFactor(tul::bench::makeInputSet(InputClass::small, 1000000, kSeed)); }
TEST(BatchVersusFactorTest, Balanced) {
    expectSameAsFactor(tul::bench::makeInputSet(InputClass::balanced, kPerClass, kSeed));
}

TEST(BatchVersusFactorTest, WholeSixtyFourBitRange) {
    std::mt19937_64 generator(kSeed);
    std::vector<uint64_t> values;
    values.reserve(kPerClass + 200);
    for (int i = 0; i < kPerClass; ++i) values.push_back(generator());
    for (uint64_t below = 0; below < 200; ++below) values.push_back(UINT64_MAX - below);
    expectSameAsFactor(values);
}

TEST(BatchVersusFactorTest, ZeroOneAndSmallValues) {
    std::vector<uint64_t> values;
    for (uint64_t n = 0; n < 3000; ++n) values.push_back(n);
    expectSameAsFactor(values);
}

// tul-batch's own contract: a line that is not a number is reported and the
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
