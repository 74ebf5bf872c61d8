// tul-factor on numbers past 2^128 - 1, whose libraries it opens only when
// such a number comes: with them, the answer; where GMP-ECM cannot be opened,
// one line on standard error that says so in the number's place, the other
// numbers still answered in order, and the status of a bad word.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.hpp"

namespace {

// 2^128 + 1, the seventh Fermat number.
const std::string kBig = "340282366920938463463374607431768211457";
const std::string kBigAnswer = kBig + ": 59649589127497217 5704689200685129054721\n";

tul::test::ProgramSetup withoutEcm(tul::test::ProgramSetup setup) {
    setup.environment.push_back({"LD_PRELOAD", TUL_REFUSE_ECM_LIBRARY});
    return setup;
}

TEST(TulFactorLibraries, NumbersPast2To128WithAndWithoutGmpEcm) {
    const std::string words = "6 " + kBig + " 35";
    struct Case {
        const char* name;
        tul::test::ProgramSetup setup;
    };
    tul::test::ProgramSetup arguments;
    arguments.arguments = {"6", kBig, "35"};
    tul::test::ProgramSetup input;
    input.plan.text = words + "\n";
    tul::test::ProgramSetup threads = input;
    threads.arguments = {"--threads=3"};
    const Case cases[] = {{"arguments", arguments}, {"standard input", input}, {"threads", threads}};
    const std::string refused = "tul-factor: '" + kBig +
                                "': too large: the largest number it factors is "
                                "340282366920938463463374607431768211455 (larger ones need GMP and GMP-ECM: ";
    for (const Case& c : cases) {
        const tul::test::ProgramRun with = tul::test::runProgram(TUL_BATCH_PATH, c.setup);
        EXPECT_EQ(with.output, "6: 2 3\n" + kBigAnswer + "35: 5 7\n") << c.name;
        EXPECT_EQ(with.errorOutput, "") << c.name;
        EXPECT_EQ(with.exitStatus, 0) << c.name;

        const tul::test::ProgramRun without = tul::test::runProgram(TUL_BATCH_PATH, withoutEcm(c.setup));
        EXPECT_EQ(without.output, "6: 2 3\n35: 5 7\n") << c.name;
        EXPECT_EQ(without.errorOutput.rfind(refused, 0), 0u) << c.name << ": " << without.errorOutput;
        EXPECT_NE(without.errorOutput.find("libecm"), std::string::npos) << c.name << ": " << without.errorOutput;
        EXPECT_EQ(without.errorOutput.find('\n'), without.errorOutput.size() - 1) << c.name;  // one line
        EXPECT_EQ(without.exitStatus, 1) << c.name;
    }
}

}  // namespace
