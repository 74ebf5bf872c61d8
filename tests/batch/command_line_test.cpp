// The option table: what getopt_long makes of each command line, as GNU
// factor has it (abbreviations, -hh, "--", options among the numbers, the
// first --help or --version ending the reading), and the message for a wrong
// option.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "batch/command_line.hpp"
#include "factor/factorize_u128.hpp"  // TUL_U128

namespace {

using tul::batch::Request;

struct OptionCase {
    std::vector<std::string> arguments;  // after the program's name
    Request request;
    bool exponents;
    bool engineTime;
    std::vector<std::string> numbers;
    const char* message;  // on standard error, in the words of glibc's getopt
};

void PrintTo(const OptionCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.arguments); }

const OptionCase kOptions[] = {
    {{}, Request::Factor, false, false, {}, ""},
    {{"360", "97"}, Request::Factor, false, false, {"360", "97"}, ""},
    {{"-h", "360"}, Request::Factor, true, false, {"360"}, ""},
    {{"360", "-h", "97"}, Request::Factor, true, false, {"360", "97"}, ""},
    {{"-hh"}, Request::Factor, true, false, {}, ""},
    {{"--exponents", "12"}, Request::Factor, true, false, {"12"}, ""},
    {{"--exp"}, Request::Factor, true, false, {}, ""},
    {{"--e"}, Request::Factor, true, false, {}, ""},
    {{"--engine-time"}, Request::Factor, false, true, {}, ""},
    {{"--engine", "-h"}, Request::Factor, true, true, {}, ""},
    {{"--help"}, Request::Help, false, false, {}, ""},
    {{"--hel"}, Request::Help, false, false, {}, ""},
    {{"--h"}, Request::Help, false, false, {}, ""},
    {{"--version"}, Request::Version, false, false, {}, ""},
    {{"--vers"}, Request::Version, false, false, {}, ""},
    {{"12", "--help", "--nonesuch"}, Request::Help, false, false, {}, ""},
    {{"--version", "--help"}, Request::Version, false, false, {}, ""},
    {{"--", "-5", "--help"}, Request::Factor, false, false, {"-5", "--help"}, ""},
    {{"6", "--", "-h"}, Request::Factor, false, false, {"6", "-h"}, ""},
    {{"-h", "--", "--"}, Request::Factor, true, false, {"--"}, ""},
    {{"-", "7"}, Request::Factor, false, false, {"-", "7"}, ""},
    {{"-5"}, Request::Mistake, false, false, {}, "tul-factor: invalid option -- '5'\n"},
    {{"-hx"}, Request::Mistake, true, false, {}, "tul-factor: invalid option -- 'x'\n"},
    {{"--exponents", "-xh"}, Request::Mistake, true, false, {}, "tul-factor: invalid option -- 'x'\n"},
    {{"12", "--engine=yes"},
     Request::Mistake,
     false,
     false,
     {},
     "tul-factor: option '--engine-time' doesn't allow an argument\n"},
    {{"--version=2"}, Request::Mistake, false, false, {}, "tul-factor: option '--version' doesn't allow an argument\n"},
    {{"--nonesuch=3"}, Request::Mistake, false, false, {}, "tul-factor: unrecognized option '--nonesuch=3'\n"},
    {{"--nonesuch", "--help"}, Request::Mistake, false, false, {}, "tul-factor: unrecognized option '--nonesuch'\n"},
    {{"--help=yes"}, Request::Mistake, false, false, {}, "tul-factor: option '--help' doesn't allow an argument\n"},
    {{"--exponents=2"},
     Request::Mistake,
     false,
     false,
     {},
     "tul-factor: option '--exponents' doesn't allow an argument\n"},
};

class CommandLineTest : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLineTest, AsGnuFactorReadsIt) {
    const OptionCase& c = GetParam();
    std::vector<std::string> words = {"/some/where/tul-factor"};
    words.insert(words.end(), c.arguments.begin(), c.arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ::testing::internal::CaptureStderr();
    const tul::batch::CommandLine command = tul::batch::parseCommandLine(static_cast<int>(words.size()), argv.data());
    const std::string message = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(command.request, c.request);
    EXPECT_EQ(command.exponents, c.exponents);
    EXPECT_EQ(command.engineTime, c.engineTime);
    if (c.request == Request::Factor) {
        EXPECT_EQ(std::vector<std::string>(command.numbers.begin(), command.numbers.end()), c.numbers);
    }
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(std::string(argv[0]), "/some/where/tul-factor") << "the caller's words are left as they were";
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLineTest, ::testing::ValuesIn(kOptions));

// The help is the user's: the benchmark's option is not in it.
TEST(CommandLineTest, HelpLeavesOutTheBenchmarksOption) {
    const std::string help = tul::batch::kHelpText;
    EXPECT_EQ(help.find("engine"), std::string::npos);
    EXPECT_NE(help.find("--exponents"), std::string::npos);
}

}  // namespace

// -t and --threads: the number in the same word or the next, abbreviated as
// any long option may be, and refused unless it is from 1 to kMostThreads.
TEST(CommandLineTest, ReadsTheNumberOfThreads) {
    struct ThreadsCase {
        std::vector<std::string> arguments;
        int threads;          // 0: the default, or a mistake when `message` says one
        const char* message;  // on standard error
    };
    const ThreadsCase cases[] = {
        {{"360"}, 0, ""},
        {{"-t", "4"}, 4, ""},
        {{"-t4", "360"}, 4, ""},
        {{"-ht", "3"}, 3, ""},
        {{"--threads", "15"}, 15, ""},
        {{"--threads=1024"}, 1024, ""},
        {{"360", "--thr=2"}, 2, ""},
        {{"-t", "1", "-t", "7"}, 7, ""},
        {{"-t"}, 0, "tul-factor: option requires an argument -- 't'\n"},
        {{"--threads"}, 0, "tul-factor: option '--threads' requires an argument\n"},
        {{"--thr"}, 0, "tul-factor: option '--threads' requires an argument\n"},
        {{"-t0"}, 0, "tul-factor: invalid number of threads '0'\n"},
        {{"--threads=1025"}, 0, "tul-factor: invalid number of threads '1025'\n"},
        {{"--threads="}, 0, "tul-factor: invalid number of threads ''\n"},
        {{"-t", "-3"}, 0, "tul-factor: invalid number of threads '-3'\n"},
        {{"-t", "4x"}, 0, "tul-factor: invalid number of threads '4x'\n"},
        {{"-t", "99999999999999999999"}, 0, "tul-factor: invalid number of threads '99999999999999999999'\n"},
    };
    for (const ThreadsCase& c : cases) {
        std::vector<std::string> words = {"tul-factor"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        argv.reserve(words.size() + 1);
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::testing::internal::CaptureStderr();
        const tul::batch::CommandLine command =
            tul::batch::parseCommandLine(static_cast<int>(words.size()), argv.data());
        const std::string message = ::testing::internal::GetCapturedStderr();
        const std::string shown = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(message, c.message) << shown;
        EXPECT_EQ(command.request, *c.message == '\0' ? Request::Factor : Request::Mistake) << shown;
        if (*c.message == '\0') {
            EXPECT_EQ(command.threads, c.threads) << shown;
        }
    }
}

// The help names the numbers this build takes.
TEST(CommandLineTest, HelpSaysWhichNumbersTheBuildTakes) {
    const std::string help = tul::batch::kHelpText;
#if TUL_BIG_NUMBERS && TUL_U128
    EXPECT_NE(help.find("of any size"), std::string::npos);
#elif TUL_U128
    EXPECT_NE(help.find("340282366920938463463374607431768211455 (2^128 - 1)"), std::string::npos);
#else
    EXPECT_NE(help.find("18446744073709551615 (2^64 - 1)"), std::string::npos);
#endif
}

// The help says the option and its default.
TEST(CommandLineTest, HelpSaysTheThreadsAndTheirDefault) {
    const std::string help = tul::batch::kHelpText;
    EXPECT_NE(help.find("-t, --threads=N"), std::string::npos);
    EXPECT_NE(help.find("by default one per processor"), std::string::npos);
}
