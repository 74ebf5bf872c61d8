// Whole runs with hostile input and broken standard streams: each ends with
// its exact output and status, never by a signal, and in bounded memory.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "tests/hostile/stream_run.hpp"
#include "tests/support/screen_texts.hpp"

namespace {

using tul::test::errorScreen;
using tul::test::InputEnd;
using tul::test::InputPlan;
using tul::test::OutputEnd;
using tul::test::ProgramRun;

ProgramRun runWithStreams(InputEnd input, const InputPlan& plan, OutputEnd output) {
    tul::test::ProgramSetup setup;
    setup.input = input;
    setup.plan = plan;
    setup.output = output;
    return tul::test::runProgram(TUL_PROGRAM_PATH, setup);
}

// Every byte value from 255 down to 0: the line runs up to byte 26 and holds
// NUL-free control bytes and everything above 127; NUL and "\n" come later.
std::string everyByteDownward() {
    std::string bytes;
    for (int value = 255; value >= 0; --value) bytes += static_cast<char>(value);
    return bytes;
}

struct LineCase {
    const char* name;
    std::string input;
    std::string afterPrompt;
    int exitStatus;
};

void PrintTo(const LineCase& line, std::ostream* out) { *out << line.name; }

class HostileLine : public testing::TestWithParam<LineCase> {};

TEST_P(HostileLine, GetsItsExactOutputAndStatus) {
    const LineCase& line = GetParam();
    const ProgramRun run = runWithStreams(InputEnd::Pipe, InputPlan{line.input}, OutputEnd::Pipe);
    EXPECT_EQ(run.endingSignal, 0);
    EXPECT_EQ(run.exitStatus, line.exitStatus);
    EXPECT_EQ(run.output, tul::test::pipeOutput(line.afterPrompt));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HostileLine,
    testing::Values(LineCase{"ThousandsOfDigits", std::string(5000, '7') + "\n", errorScreen(), 1},
                    LineCase{"ThousandsOfDigitsThenAGoodLine", std::string(5000, '1') + "\n360\n", errorScreen(), 1},
                    // Dropped carriage returns take no room in the line, however many.
                    LineCase{"ThousandsOfCarriageReturnsBeforeTheNumber", std::string(5000, '\r') + "360\n",
                             tul::test::report360(), 0},
                    LineCase{"NulAlone", std::string("\0\n", 2), errorScreen(), 1},
                    LineCase{"NulInsideDigits",
                             std::string("36\0"
                                         "0\n",
                                         5),
                             errorScreen(), 1},
                    LineCase{"ZeroThenNul", std::string("0\0\n", 3), errorScreen(), 1},
                    LineCase{"DigitThenByteAbove127", "1\xb9\n", errorScreen(), 1},
                    LineCase{"BytesAbove127", "\x80\xff\xdb\n", errorScreen(), 1},
                    LineCase{"EveryByteValue", everyByteDownward(), errorScreen(), 1},
                    LineCase{"GoodLineThenJunk", "360\n" + everyByteDownward() + std::string(100000, '\0'),
                             tul::test::report360(), 0}));

// Far more than the program could keep without the bound on the kept line.
constexpr uint64_t kEndlessLineBytes = TUL_ENDLESS_LINE_BYTES;
// The few MiB that an endless line may cost beyond an ordinary run.
constexpr long kMemoryAllowanceKiB = 4096;

TEST(HostileStreams, EndlessLineIsAnInputErrorInBoundedMemory) {
    const ProgramRun ordinary = runWithStreams(InputEnd::Pipe, InputPlan{"12a\n"}, OutputEnd::Pipe);
    // Digits throughout: a program that judged only a prefix would accept it.
    const ProgramRun endless =
        runWithStreams(InputEnd::Pipe, InputPlan{"1234567890", kEndlessLineBytes}, OutputEnd::Pipe);
    EXPECT_EQ(endless.endingSignal, 0);
    EXPECT_EQ(endless.exitStatus, 1);
    EXPECT_EQ(endless.output, tul::test::pipeOutput(errorScreen()));
    EXPECT_LE(endless.peakRssKiB, ordinary.peakRssKiB + kMemoryAllowanceKiB)
        << "ordinary run " << ordinary.peakRssKiB << " KiB";
}

struct StreamCase {
    const char* name;
    InputEnd input;
    const char* line;
    OutputEnd output;
    int exitStatus;
    const char* errorOutput;
};

void PrintTo(const StreamCase& streams, std::ostream* out) { *out << streams.name; }

class BrokenStream : public testing::TestWithParam<StreamCase> {};

// A run whose output was lost ends with status 2 whatever it wrote, and says
// why on standard error, except when the reader merely went away. Input that
// cannot be read is an empty line, with the reason on standard error.
TEST_P(BrokenStream, EndsWithTheRunsStatusNotBySignal) {
    const StreamCase& streams = GetParam();
    const ProgramRun run = runWithStreams(streams.input, InputPlan{streams.line}, streams.output);
    EXPECT_EQ(run.endingSignal, 0) << strsignal(run.endingSignal);
    EXPECT_EQ(run.exitStatus, streams.exitStatus);
    EXPECT_EQ(run.errorOutput, streams.errorOutput);
    if (streams.output == OutputEnd::Pipe) {
        EXPECT_EQ(run.output, tul::test::pipeOutput(errorScreen()));
    }
}

constexpr const char* kClosedMessage = "tul: write error: Bad file descriptor\n";
constexpr const char* kFullMessage = "tul: write error: No space left on device\n";

INSTANTIATE_TEST_SUITE_P(
    Streams, BrokenStream,
    testing::Values(
        StreamCase{"StdinClosed", InputEnd::Closed, "", OutputEnd::Pipe, 1, "tul: read error: Bad file descriptor\n"},
        StreamCase{"StdinADirectory", InputEnd::Directory, "", OutputEnd::Pipe, 1, "tul: read error: Is a directory\n"},
        StreamCase{"StdoutClosedAfterAReport", InputEnd::Pipe, "360\n", OutputEnd::Closed, 2, kClosedMessage},
        StreamCase{"StdoutClosedAfterAnError", InputEnd::Pipe, "12a\n", OutputEnd::Closed, 2, kClosedMessage},
        StreamCase{"ReaderGoneAfterAReport", InputEnd::Pipe, "360\n", OutputEnd::ReaderGone, 2, ""},
        StreamCase{"ReaderGoneAfterAnError", InputEnd::Pipe, "12a\n", OutputEnd::ReaderGone, 2, ""},
        StreamCase{"StdoutFullAfterAReport", InputEnd::Pipe, "360\n", OutputEnd::FullDevice, 2, kFullMessage},
        StreamCase{"StdoutFullAfterAnError", InputEnd::Pipe, "12a\n", OutputEnd::FullDevice, 2, kFullMessage},
        StreamCase{"BothClosed", InputEnd::Closed, "", OutputEnd::Closed, 2,
                   "tul: read error: Bad file descriptor\ntul: write error: Bad file descriptor\n"}));

// Left in non-blocking mode by whoever started the program, a stream gives
// "try again" instead of waiting; that is neither the end of the input nor a
// failed write.
TEST(HostileStreams, NonBlockingInputWaitsForTheRestOfTheLine) {
    const ProgramRun run = tul::test::runWithNonBlockingInput(TUL_PROGRAM_PATH, "36", "0\n");
    EXPECT_EQ(run.endingSignal, 0);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, tul::test::pipeOutput(tul::test::report360()));
}

TEST(HostileStreams, NonBlockingFullOutputLosesNothing) {
    std::string filler;
    const ProgramRun run = tul::test::runWithNonBlockingFullOutput(TUL_PROGRAM_PATH, "360\n", filler);
    EXPECT_EQ(run.endingSignal, 0);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, filler + tul::test::pipeOutput(tul::test::report360()));
}

}  // namespace
