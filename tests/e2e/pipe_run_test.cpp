// Whole runs of tul through pipes and files, in a session without a
// terminal: exact bytes, in the locale's character set, and the exit status.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.hpp"
#include "tests/support/run_program.hpp"
#include "tests/support/screen_texts.hpp"

namespace {

using tul::test::errorScreen;
using tul::test::primeMessage;
using tul::test::report36;
using tul::test::report360;

struct PipeCase {
    const char* input;
    std::string afterPrompt;
    int exitStatus;
};

void PrintTo(const PipeCase& run, std::ostream* out) { *out << testing::PrintToString(std::string(run.input)); }

class PipeRun : public testing::TestWithParam<PipeCase> {};

TEST_P(PipeRun, WritesExactBytesAndStatus) {
    const PipeCase& run = GetParam();
    const tul::test::ProgramRun result = tul::test::runWithPipes(TUL_PROGRAM_PATH, run.input);
    EXPECT_EQ(result.endingSignal, 0);
    EXPECT_EQ(result.exitStatus, run.exitStatus);
    EXPECT_EQ(result.output, tul::test::pipeOutput(run.afterPrompt));
    EXPECT_EQ(result.errorOutput, "");
}

INSTANTIATE_TEST_SUITE_P(Lines, PipeRun,
                         testing::Values(PipeCase{"360\n", report360(), 0}, PipeCase{"360", report360(), 0},
                                         PipeCase{"360\r\n", report360(), 0},
                                         PipeCase{"1\n", tul::test::reportOfOne(), 0},
                                         PipeCase{"2\n", primeMessage("2"), 0},
                                         PipeCase{"8999999999999999983\n", primeMessage("8999999999999999983"), 0},
                                         PipeCase{"12a\n", errorScreen(), 1}, PipeCase{"0\n", errorScreen(), 1},
                                         PipeCase{"\n", errorScreen(), 1}, PipeCase{"", errorScreen(), 1},
                                         PipeCase{"9000000000000000000\n", errorScreen(), 1},
                                         PipeCase{" 12\n", errorScreen(), 1},
                                         PipeCase{"36\x1a"
                                                  "0\n",
                                                  report36(), 0}));

// An ISO-8859-1 locale built for the test from the system's locale sources
// (Debian: locales) into a directory of its own, since few systems have one.
class LocaleRun : public testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/tul-locale-XXXXXX";
        if (mkdtemp(pattern) == nullptr) return;
        localeDirectory = pattern;
        const std::string build = "localedef -i it_IT -f ISO-8859-1 " + localeDirectory + "/it_IT.ISO-8859-1";
        const std::string check = "LOCPATH=" + localeDirectory + " LC_ALL=it_IT.ISO-8859-1 locale charmap";
        latin1Ready = std::system((build + " > /dev/null 2>&1").c_str()) == 0 && commandOutput(check) == "ISO-8859-1\n";
    }

    static void TearDownTestSuite() {
        if (!localeDirectory.empty()) std::system(("rm -rf " + localeDirectory).c_str());
    }

    static std::string commandOutput(const std::string& command) {
        FILE* const pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return std::string();
        std::string output;
        char block[256];
        while (fgets(block, sizeof block, pipe) != nullptr) output += block;
        pclose(pipe);
        return output;
    }

    static inline std::string localeDirectory;
    static inline bool latin1Ready = false;
};

// The title screen's blocks are UTF-8 only where the locale says UTF-8; the
// C locale is ASCII and Latin-1 has no block, so both get the stand-in and
// never the byte 0x88 that a Latin-1 terminal takes for a tab set.
TEST_F(LocaleRun, WritesTheTitleInTheLocalesCharacterSet) {
    const struct {
        const char* locale;
        const char* titleFile;
    } cases[] = {{"C.UTF-8", "title_screen.utf8"}, {"C", "title_screen.ascii"}, {"POSIX", "title_screen.ascii"}};
    for (const auto& c : cases) {
        const tul::test::ProgramRun run =
            tul::test::runWithPipes(TUL_PROGRAM_PATH, "360\n", {{"LC_ALL", c.locale}, {"LANG", std::nullopt}});
        EXPECT_EQ(run.exitStatus, 0) << c.locale;
        EXPECT_EQ(run.output, tul::test::pipeOutput(report360(), c.titleFile)) << c.locale;
    }
}

TEST_F(LocaleRun, WritesTheTitleInLatin1) {
    if (!latin1Ready) GTEST_SKIP() << "no ISO-8859-1 locale could be built (localedef and the locales sources)";
    const tul::test::ProgramRun run = tul::test::runWithPipes(
        TUL_PROGRAM_PATH, "360\n", {{"LC_ALL", "it_IT.ISO-8859-1"}, {"LOCPATH", localeDirectory}});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, tul::test::pipeOutput(report360(), "title_screen.ascii"));
}

// A temporary file holding text, open for reading from its start.
int fileHolding(const std::string& text) {
    char pattern[] = "/tmp/tul-input-XXXXXX";
    const int fd = mkstemp(pattern);
    tul::test::require(fd >= 0, "mkstemp");
    unlink(pattern);
    tul::test::require(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()), "write");
    lseek(fd, 0, SEEK_SET);
    return fd;
}

tul::test::ProgramRun runOnFile(int fd) {
    tul::test::ProgramSetup setup;
    setup.input = tul::test::InputEnd::File;
    setup.inputFile = fd;
    return tul::test::runProgram(TUL_PROGRAM_PATH, setup);
}

// { tul; cat; } < file: the program leaves the file's offset just after its
// line, as head -n 1 does, so what follows is still there for the next reader.
TEST(FileRun, LeavesTheRestOfTheFileForTheNextReader) {
    const struct {
        std::string text;
        std::string rest;
    } cases[] = {
        {"360\nrest of the file\n", "rest of the file\n"},
        {"360\r\n\r\nnext\n", "\r\nnext\n"},
        {"36\x1a"
         "0\nnext",
         "0\nnext"},
        {"360\n" + std::string(10000, 'z'), std::string(10000, 'z')},
        {std::string(10000, '7') + "\nafter a long line", "after a long line"},
        {"360", ""},
    };
    for (const auto& c : cases) {
        const int fd = fileHolding(c.text);
        runOnFile(fd);
        EXPECT_EQ(tul::test::drainAll(fd), c.rest) << testing::PrintToString(c.text);
        close(fd);
    }
}

TEST(FileRun, TwoRunsOnOneFileEachTakeTheirOwnLine) {
    const int fd = fileHolding("360\n2\n");
    const tul::test::ProgramRun first = runOnFile(fd);
    const tul::test::ProgramRun second = runOnFile(fd);
    close(fd);
    EXPECT_EQ(first.exitStatus, 0);
    EXPECT_EQ(first.output, tul::test::pipeOutput(report360()));
    EXPECT_EQ(second.exitStatus, 0);
    EXPECT_EQ(second.output, tul::test::pipeOutput(primeMessage("2")));
}

}  // namespace

namespace {

tul::test::ProgramRun runWithArguments(std::vector<std::string> arguments, const std::string& input,
                                       tul::test::OutputEnd output = tul::test::OutputEnd::Pipe) {
    tul::test::ProgramSetup setup;
    setup.plan.text = input;
    setup.output = output;
    setup.arguments = std::move(arguments);
    return tul::test::runProgram(TUL_PROGRAM_PATH, setup);
}

// --help and --version answer and end: their text alone, status 0, and not a
// byte of the input read as a number.
TEST(OptionRun, HelpAndVersionAnswerWithoutARun) {
    const tul::test::ProgramRun help = runWithArguments({"--help"}, "360\n");
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_TRUE(help.output.starts_with("Usage: tul [OPTION]\n")) << help.output;
    EXPECT_NE(help.output.find("\n      --version  output version information and exit\n"), std::string::npos);
    EXPECT_EQ(help.errorOutput, "");

    const tul::test::ProgramRun version = runWithArguments({"--version"}, "360\n");
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output, "tul (TUL) " TUL_VERSION "\n"
                              "Copyright (C) 2026 the TUL authors.\n"
                              "License MIT: <https://opensource.org/license/mit>.\n"
                              "This is free software: you are free to change and redistribute it.\n"
                              "There is NO WARRANTY, to the extent permitted by law.\n");
    EXPECT_EQ(version.errorOutput, "");
    for (const tul::test::ProgramRun* run : {&help, &version}) {
        EXPECT_EQ(run->output.find('\r'), std::string::npos) << "a screen's line ends in " << run->output;
    }
}

// Any other argument leaves the run as it is without one.
TEST(OptionRun, OtherArgumentsAreIgnored) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"97"}, {"-h"}, {"--helpme", "x"}, {"--", "--help"}, {""}}) {
        const tul::test::ProgramRun run = runWithArguments(arguments, "360\n");
        EXPECT_EQ(run.exitStatus, 0) << arguments[0];
        EXPECT_EQ(run.output, tul::test::pipeOutput(report360())) << arguments[0];
        EXPECT_EQ(run.errorOutput, "") << arguments[0];
    }
}

// The answer that cannot be written is a failure, said as for a run.
TEST(OptionRun, AnAnswerThatCannotBeWrittenGivesStatusOne) {
    const struct {
        tul::test::OutputEnd output;
        const char* errorOutput;
    } cases[] = {{tul::test::OutputEnd::FullDevice, "tul: write error: No space left on device\n"},
                 {tul::test::OutputEnd::Closed, "tul: write error: Bad file descriptor\n"}};
    for (const char* option : {"--help", "--version"}) {
        for (const auto& c : cases) {
            const tul::test::ProgramRun run = runWithArguments({option}, "", c.output);
            EXPECT_EQ(run.endingSignal, 0) << option;
            EXPECT_EQ(run.exitStatus, 1) << option;
            EXPECT_EQ(run.errorOutput, c.errorOutput) << option;
        }
    }
}

}  // namespace
