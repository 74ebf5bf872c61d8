// The progress line driven by made-up times and workers: when it shows,
// what it says, how it is rewritten and cleared.
#include "batch/progress_line.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "factor/progress.hpp"

namespace {

using tul::batch::clearFrame;
using tul::batch::nextFrame;
using tul::batch::ProgressLine;
using tul::batch::WorkSight;

constexpr int kEcm = static_cast<int>(tul::ProgressStage::ecm);
constexpr int kPrimality = static_cast<int>(tul::ProgressStage::primality);

// The pieces joined: g++ 12 warns falsely (-Wrestrict) on "literal" +
// std::string at -O2.
std::string joined(std::initializer_list<std::string> pieces) {
    std::string text;
    for (const std::string& piece : pieces) text += piece;
    return text;
}

std::string blanks(size_t count) { return std::string(count, ' '); }

WorkSight busy(uint64_t ticket, int digits, int stage, uint64_t bound = 0, uint64_t curves = 0) {
    return {ticket, digits, stage, bound, curves};
}

TEST(ProgressLineTest, TextSaysSizeStageBoundCurvesAndTime) {
    struct Case {
        WorkSight sight;
        int64_t seconds;
        int others;
        const char* text;
    };
    const Case cases[] = {
        {busy(1, 39, kEcm, 11000, 48), 3, 0, "tul-factor: 39 digits, ECM B1=11000, 48 curves, 3 s"},
        {busy(1, 60, kEcm, 2000, 1), 1, 1, "tul-factor: 60 digits, ECM B1=2000, 1 curve, 1 s (1 more number)"},
        {busy(1, 6002, kPrimality), 12, 3, "tul-factor: 6002 digits, primality test, 12 s (3 more numbers)"},
        {busy(1, 1, static_cast<int>(tul::ProgressStage::trialDivision)), 1, 0,
         "tul-factor: 1 digit, trial division, 1 s"},
        {busy(1, 40, static_cast<int>(tul::ProgressStage::powers)), 2, 0, "tul-factor: 40 digits, perfect powers, 2 s"},
        {busy(1, 40, static_cast<int>(tul::ProgressStage::rho)), 2, 0, "tul-factor: 40 digits, Pollard rho, 2 s"},
        {busy(1, 39, static_cast<int>(tul::ProgressStage::sieve)), 1, 0, "tul-factor: 39 digits, quadratic sieve, 1 s"},
        {busy(1, 40, static_cast<int>(tul::ProgressStage::none)), 2, 0, "tul-factor: 40 digits, starting, 2 s"},
    };
    for (const Case& c : cases) EXPECT_EQ(tul::batch::progressText(c.sight, c.seconds, c.others), c.text);
}

// One worker through a whole number: nothing for the first second, then the
// line, rewritten only when its text changes, over the old one's length,
// and cleared once the number is done; a new number starts the wait again.
TEST(ProgressLineTest, ShowsAfterASecondRewritesAndClears) {
    ProgressLine line;
    std::vector<WorkSight> sight{busy(1, 39, kEcm, 11000, 8)};
    EXPECT_EQ(nextFrame(line, 0, sight, 80), "");
    EXPECT_EQ(nextFrame(line, 999, sight, 80), "");
    const std::string first = "tul-factor: 39 digits, ECM B1=11000, 8 curves, 1 s";
    EXPECT_EQ(nextFrame(line, 1000, sight, 80), joined({"\r", first}));
    EXPECT_EQ(nextFrame(line, 1250, sight, 80), "");  // the same text is not written again
    sight[0].curves = 12;
    EXPECT_EQ(nextFrame(line, 1500, sight, 80), "\rtul-factor: 39 digits, ECM B1=11000, 12 curves, 1 s");
    sight[0] = busy(1, 39, kPrimality);  // shorter: blanks over the rest, the cursor back after the text
    const std::string shorter = "tul-factor: 39 digits, primality test, 2 s";
    EXPECT_EQ(nextFrame(line, 2000, sight, 80), joined({"\r", shorter, blanks(9), "\r", shorter}));
    sight[0].ticket = 2;  // done
    EXPECT_EQ(nextFrame(line, 2250, sight, 80), joined({"\r", blanks(shorter.size()), "\r"}));
    EXPECT_EQ(nextFrame(line, 2500, sight, 80), "");
    sight[0] = busy(3, 50, kPrimality);  // the next number
    EXPECT_EQ(nextFrame(line, 2750, sight, 80), "");
    EXPECT_EQ(nextFrame(line, 3500, sight, 80), "");
    EXPECT_EQ(nextFrame(line, 3750, sight, 80), "\rtul-factor: 50 digits, primality test, 1 s");
    sight[0].ticket = 5;  // done and the next begun between two looks: the wait starts again
    EXPECT_EQ(nextFrame(line, 4000, sight, 80).substr(0, 2), "\r ");
    EXPECT_EQ(nextFrame(line, 4750, sight, 80), "");
}

// Several workers: the line follows the number that has run longest and
// counts the others past the second; it cut to the terminal's width less one.
TEST(ProgressLineTest, ShowsTheOldestOfSeveralCutToTheWidth) {
    ProgressLine line;
    std::vector<WorkSight> sights{{}, busy(1, 45, kPrimality), {}};
    EXPECT_EQ(nextFrame(line, 0, sights, 80), "");
    sights[0] = busy(7, 30, kEcm, 2000, 4);
    sights[2] = busy(9, 70, kPrimality);
    EXPECT_EQ(nextFrame(line, 500, sights, 80), "");
    EXPECT_EQ(nextFrame(line, 1000, sights, 80), "\rtul-factor: 45 digits, primality test, 1 s");
    EXPECT_EQ(nextFrame(line, 1500, sights, 80), "\rtul-factor: 45 digits, primality test, 1 s (2 more numbers)");
    sights[1].ticket = 2;  // the oldest done: the next oldest, from when it was first seen
    const std::string next = "tul-factor: 30 digits, ECM B1=2000, 4 curves, 1 s (1 more number)";
    EXPECT_EQ(nextFrame(line, 1750, sights, 80), joined({"\r", next}));
    EXPECT_EQ(nextFrame(line, 2000, sights, 20),
              joined({"\rtul-factor: 30 digi", blanks(next.size() - 19), "\rtul-factor: 30 digi"}));
    EXPECT_EQ(clearFrame(line), joined({"\r", blanks(19), "\r"}));
    EXPECT_EQ(clearFrame(line), "");  // nothing shown: nothing to write
}

}  // namespace
