// tul-factor against coreutils `factor` on the same inputs: every class of
// value the engine is measured on, the whole 64-bit range, and the small end.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "tests/input_sets/input_sets.hpp"
#include "tests/support/run_program.hpp"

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
