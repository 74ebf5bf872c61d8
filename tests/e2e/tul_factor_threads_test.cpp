// tul-factor on several threads against itself on one: the same bytes on
// both streams and the same status over every class of value, bad words among
// them; the same ends when the output or the input fails; memory that stays
// flat on an endless input; and a signal that leaves only whole lines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/input_sets/input_sets.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/run_program.hpp"

namespace {

using tul::inputs::InputClass;
using tul::test::InputEnd;
using tul::test::OutputEnd;
using tul::test::ProgramRun;
using tul::test::ProgramSetup;

ProgramRun runOnThreads(const std::string& threads, ProgramSetup setup) {
    setup.arguments = {"--threads=" + threads};
    return tul::test::runProgram(TUL_BATCH_PATH, setup);
}

ProgramSetup withInput(const std::string& input) {
    ProgramSetup setup;
    setup.plan.text = input;
    return setup;
}

constexpr const char* kThreadCounts[] = {"2", "3", "8", "15"};

void expectSameAsOneThread(const std::string& input) {
    const ProgramRun one = runOnThreads("1", withInput(input));
    for (const char* threads : kThreadCounts) {
        const ProgramRun many = runOnThreads(threads, withInput(input));
        // EXPECT_TRUE rather than EXPECT_EQ: a mismatch of megabytes would flood the log.
        EXPECT_TRUE(many.output == one.output) << threads << " threads: standard output differs";
        EXPECT_EQ(many.errorOutput, one.errorOutput) << threads << " threads";
        EXPECT_EQ(many.exitStatus, one.exitStatus) << threads << " threads";
    }
}

std::string lines(const std::vector<uint64_t>& values) {
    std::string text;
    for (const uint64_t value : values) text += std::to_string(value) + '\n';
    return text;
}

struct ClassSet {
    const char* name;
    InputClass inputClass;
    int count;
};

void PrintTo(const ClassSet& set, std::ostream* out) { *out << set.name; }

class ThreadsClassTest : public ::testing::TestWithParam<ClassSet> {};

TEST_P(ThreadsClassTest, SameAsOneThread) {
    expectSameAsOneThread(lines(tul::inputs::makeInputSet(GetParam().inputClass, GetParam().count, 20270102)));
}

INSTANTIATE_TEST_SUITE_P(
    EveryClass, ThreadsClassTest,
    ::testing::Values(ClassSet{"Random", InputClass::random, 20000}, ClassSet{"Semiprime", InputClass::semiprime, 5000},
                      ClassSet{"Prime", InputClass::prime, 5000}, ClassSet{"Unbalanced", InputClass::unbalanced, 5000},
                      ClassSet{"Top", InputClass::top, 5000}, ClassSet{"Small", InputClass::small, 300000},
                      ClassSet{"Balanced", InputClass::balanced, 5000}, ClassSet{"Full", InputClass::full, 20000}),
    [](const ::testing::TestParamInfo<ClassSet>& info) { return info.param.name; });

// Good words and bad ones, every separator, runs of them, leading zeros and
// signs, a long word, and no separator at the end: every message on standard
// error in the same place and the status 1.
TEST(ThreadsTest, SameAsOneThreadWithBadWordsMixedIn) {
    const char* const bad[] = {"abc", "-5", "12x", "18446744073709551616x", "0x10", "1.5", "+", "++3", "\x01\x1b"};
    const char* const separators[] = {" ", "\t", "\n", "\r\n", "  ", "\n\n", "\v", "\f", " \t\n "};
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937_64 random(seed);
        std::string input;
        for (int i = 0; i < 100000; ++i) {
            const uint64_t pick = random() % 100;
            if (pick < 2) {
                input += bad[random() % std::size(bad)];
            } else if (pick < 3) {
                input += "+00" + std::to_string(random() % 1000);
            } else if (pick == 3 && i % 1000 == 0) {
                input += std::string(70000, '7') + "x";  // longer than a chunk, and not a number
            } else if (pick == 4 && i % 10 == 0) {
                input += std::to_string(random()) + std::to_string(random() % 1000000000);  // two words
            } else {
                input += std::to_string(random() >> (random() % 64));
            }
            input += separators[random() % std::size(separators)];
        }
        input += "360";
        expectSameAsOneThread(input);
    }
}

// With -t or --threads and with the default, the same answers.
TEST(ThreadsTest, EveryWayToSayTheNumber) {
    const std::string input = lines(tul::inputs::makeInputSet(InputClass::random, 3000, 7));
    const ProgramRun one = runOnThreads("1", withInput(input));
    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{"-t", "4"}, {"-t4"}, {"--threads", "4"}, {"--threads=4"}, {}}) {
        ProgramSetup setup = withInput(input);
        setup.arguments = arguments;
        const ProgramRun run = tul::test::runProgram(TUL_BATCH_PATH, setup);
        EXPECT_TRUE(run.output == one.output) << (arguments.empty() ? "default" : arguments[0]);
        EXPECT_EQ(run.exitStatus, 0);
    }
}

TEST(ThreadsTest, RefusesANumberOfThreadsThatIsNone) {
    for (const char* threads : {"0", "-2", "x", "", "4x", "99999999999999999999"}) {
        ProgramSetup setup = withInput("360\n");
        const ProgramRun run = runOnThreads(threads, setup);
        EXPECT_EQ(run.exitStatus, 1) << threads;
        EXPECT_EQ(run.output, "") << threads;
        EXPECT_NE(run.errorOutput.find("tul-factor: invalid number of threads '"), std::string::npos)
            << threads << ": " << run.errorOutput;
    }
}

// Failed output and failed input end the run as on one thread: the same
// status, the same last message, the same signal.
struct Fault {
    const char* name;
    InputEnd input;
    OutputEnd output;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class ThreadsFaultTest : public ::testing::TestWithParam<Fault> {};

std::string lastLine(const std::string& text) {
    const size_t start = text.rfind('\n', text.size() < 2 ? 0 : text.size() - 2);
    return start == std::string::npos ? text : text.substr(start + 1);
}

TEST_P(ThreadsFaultTest, EndsAsOneThreadDoes) {
    ProgramSetup setup;
    setup.input = GetParam().input;
    setup.output = GetParam().output;
    setup.plan = {"18446744073709551557 360 abc\n", uint64_t{1} << 30};  // endless, as far as the run goes
    const ProgramRun one = runOnThreads("1", setup);
    for (const char* threads : kThreadCounts) {
        const ProgramRun many = runOnThreads(threads, setup);
        EXPECT_EQ(many.exitStatus, one.exitStatus) << threads << " threads";
        EXPECT_EQ(many.endingSignal, one.endingSignal) << threads << " threads";
        EXPECT_EQ(lastLine(many.errorOutput), lastLine(one.errorOutput)) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFault, ThreadsFaultTest,
                         ::testing::Values(Fault{"FullOutput", InputEnd::Pipe, OutputEnd::FullDevice},
                                           Fault{"OutputWithoutReader", InputEnd::Pipe, OutputEnd::ReaderGone},
                                           Fault{"OutputClosed", InputEnd::Pipe, OutputEnd::Closed},
                                           Fault{"InputUnreadable", InputEnd::Directory, OutputEnd::Pipe}),
                         [](const ::testing::TestParamInfo<Fault>& info) { return info.param.name; });

// The messages themselves, which the comparison above takes from one thread.
TEST(ThreadsTest, SaysWhatFailed) {
    ProgramSetup full;
    full.output = OutputEnd::FullDevice;
    full.plan = {"360\n", uint64_t{1} << 30};
    EXPECT_EQ(lastLine(runOnThreads("4", full).errorOutput), "tul-factor: write error: No space left on device\n");
    ProgramSetup directory;
    directory.input = InputEnd::Directory;
    const ProgramRun unreadable = runOnThreads("4", directory);
    EXPECT_EQ(unreadable.errorOutput, "tul-factor: read error: Is a directory\n");
    EXPECT_EQ(unreadable.exitStatus, 1);
}

// Read ahead is fixed: 256 MiB of input take a few MiB more than one line,
// on 15 threads. (The peak counts what the child had of the test's memory
// before its exec; the run of one line counts the same.)
TEST(ThreadsTest, MemoryStaysFlatOnALongInput) {
    ProgramSetup oneLine;
    oneLine.plan = {"4294967291\n", 0};
    const ProgramRun small = runOnThreads("15", oneLine);
    ProgramSetup longInput;
    longInput.plan = {"4294967291\n1\n", uint64_t{1} << 28};
    const ProgramRun large = runOnThreads("15", longInput);
    EXPECT_EQ(large.exitStatus, 0);
    EXPECT_LT(large.peakRssKiB - small.peakRssKiB, 40 * 1024) << "one line: " << small.peakRssKiB << " KiB";
}

// SIGINT in the middle of a long output: what came out is whole lines, each
// the answer to its number in turn.
TEST(ThreadsTest, ASignalLeavesWholeLines) {
    int toChild[2];
    int fromChild[2];
    tul::test::require(pipe2(toChild, O_CLOEXEC) == 0 && pipe2(fromChild, O_CLOEXEC) == 0, "pipe");
    const pid_t child = tul::test::spawnInNewSession(TUL_BATCH_PATH, tul::test::ChildStreams{toChild[0], fromChild[1]},
                                                     tul::test::utf8Xterm(), {"-t", "8"});
    close(toChild[0]);
    close(fromChild[1]);
    std::string input;
    for (uint64_t n = 1000000; n < 3000000; ++n) input += std::to_string(n) + '\n';
    std::thread feeder([&] {  // until the program is gone
        for (size_t fed = 0; fed < input.size();) {
            const ssize_t wrote = write(toChild[1], input.data() + fed, input.size() - fed);
            if (wrote <= 0) break;
            fed += static_cast<size_t>(wrote);
        }
        close(toChild[1]);
    });
    // The output is read slowly, so the program is busy writing when the signal comes.
    std::string output;
    char buffer[1000];
    while (output.size() < 300000) {
        const ssize_t got = read(fromChild[0], buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<size_t>(got));
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    kill(child, SIGINT);
    output += tul::test::drainAll(fromChild[0]);
    close(fromChild[0]);
    const tul::test::ChildEnd end = tul::test::reapChild(child);
    feeder.join();
    EXPECT_EQ(end.endingSignal, SIGINT);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back(), '\n') << "a line cut short: ..."
                                   << output.substr(output.size() - std::min<size_t>(40, output.size()));
    // Each line the answer of the next number; 1000000 onwards.
    uint64_t n = 1000000;
    for (size_t at = 0; at < output.size(); ++n) {
        const std::string number = std::to_string(n) + ":";
        ASSERT_EQ(output.compare(at, number.size(), number), 0)
            << "line " << n - 1000000 << ": " << output.substr(at, 40);
        at = output.find('\n', at) + 1;
    }
}

}  // namespace
