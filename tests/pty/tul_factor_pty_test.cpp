// tul-factor on a pseudo-terminal, on one thread and on several: each typed
// line answered before the next is typed, whether the numbers come from the
// keyboard or from a pipe that is fed slowly, and Ctrl+C ending it at once.
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_run.hpp"

namespace {

using tul::test::awaitScreen;
using tul::test::awaitStatus;
using tul::test::kDeadlineMs;
using tul::test::ProgramInput;
using tul::test::PtyLaunch;
using tul::test::PtyRun;

struct Typed {
    const char* line;
    const char* answer;  // as the terminal shows it
};

constexpr Typed kTyped[] = {
    {"360\n", "360: 2 2 2 3 3 5\r\n"},
    {"18446744073709551557 4\n", "18446744073709551557: 18446744073709551557\r\n4: 2 2\r\n"},
    {"  0012\n", "12: 2 2 3\r\n"},
};

const std::vector<std::vector<std::string>> kThreadOptions = {{"-t", "1"}, {"-t", "4"}, {"--threads=15"}, {}};

std::string named(const std::vector<std::string>& options) { return options.empty() ? "default" : options.back(); }

// Each line is given only once the answer to the one before is on the screen.
void giveLineByLine(PtyRun& run, ProgramInput input) {
    for (const Typed& typed : kTyped) {
        const std::string line = typed.line;
        if (input == ProgramInput::Pipe) {
            ASSERT_EQ(write(run.inputPipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        } else {
            tul::test::typeOnPty(run, line);
        }
        ASSERT_TRUE(awaitScreen(run, typed.answer)) << "no answer to " << line << " on the screen: " << run.screen;
    }
}

TEST(TulFactorPtyTest, AnswersEachLineAsItIsTyped) {
    for (const auto& options : kThreadOptions) {
        PtyRun run;
        PtyLaunch launch;
        launch.settings = tul::test::freshPtySettings();
        launch.arguments = options;
        tul::test::startOnPty(run, TUL_BATCH_PATH, launch);
        giveLineByLine(run, ProgramInput::Terminal);
        tul::test::typeOnPty(run, "\x04");  // the end of input
        const std::optional<int> status = awaitStatus(run, kDeadlineMs);
        ASSERT_TRUE(status.has_value()) << named(options) << ": did not end at the end of input";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << named(options) << ": " << *status;
    }
}

TEST(TulFactorPtyTest, AnswersALinePipedSlowly) {
    for (const auto& options : kThreadOptions) {
        PtyRun run;
        PtyLaunch launch;
        launch.settings = tul::test::freshPtySettings();
        launch.input = ProgramInput::Pipe;
        launch.arguments = options;
        tul::test::startOnPty(run, TUL_BATCH_PATH, launch);
        giveLineByLine(run, ProgramInput::Pipe);
        close(run.inputPipe);
        run.inputPipe = -1;
        const std::optional<int> status = awaitStatus(run, kDeadlineMs);
        ASSERT_TRUE(status.has_value()) << named(options) << ": did not end at the end of input";
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << named(options) << ": " << *status;
    }
}

// How many threads the program runs, from /proc, while it waits for input.
int threadsOf(pid_t program) {
    std::ifstream status("/proc/" + std::to_string(program) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    }
    return -1;
}

// By default one worker per processor of the affinity mask (taskset's), and
// no thread at all beside the main one where the mask has a single
// processor; -t says the number whatever the mask. Beside the workers run
// the main thread (the writer), the reader and the one that takes signals.
// The workers start as lines find none free, so the lines typed at once are
// more than the workers and each takes milliseconds (a 99-bit product of two
// 50-bit primes): every worker allowed is started before the last answer.
TEST(TulFactorPtyTest, TakesItsThreadsFromTheAffinityMask) {
    const std::string slow = "594211218857051071108408672879";
    std::string lines = "360\n";
    for (int i = 0; i < 64; ++i) lines += slow + "\n";
    lines += "97\n";
    cpu_set_t mask;
    ASSERT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
    const int usable = CPU_COUNT(&mask);
    int first = 0;
    while (!CPU_ISSET(first, &mask)) ++first;
    int second = first + 1;
    while (second < CPU_SETSIZE && !CPU_ISSET(second, &mask)) ++second;
    struct Case {
        std::vector<std::string> taskset;  // before the program, or none
        std::vector<std::string> options;
        int threads;
    };
    std::vector<Case> cases = {
        {{}, {}, usable > 1 ? usable + 3 : 1},
        {{"-c", std::to_string(first)}, {}, 1},
        {{"-c", std::to_string(first)}, {"-t", "3"}, 6},
        {{}, {"-t", "1"}, 1},
    };
    if (second < CPU_SETSIZE) cases.push_back({{"-c", std::to_string(first) + "," + std::to_string(second)}, {}, 5});
    for (const Case& c : cases) {
        PtyRun run;
        PtyLaunch launch;
        launch.settings = tul::test::freshPtySettings();
        launch.arguments = c.taskset;
        if (!c.taskset.empty()) launch.arguments.push_back(TUL_BATCH_PATH);
        launch.arguments.insert(launch.arguments.end(), c.options.begin(), c.options.end());
        tul::test::startOnPty(run, c.taskset.empty() ? TUL_BATCH_PATH : TASKSET_PATH, launch);
        tul::test::typeOnPty(run, lines);
        ASSERT_TRUE(awaitScreen(run, "97: 97\r\n")) << run.screen;
        const std::string shown = ::testing::PrintToString(launch.arguments);
        EXPECT_EQ(threadsOf(run.program), c.threads) << shown;
    }
}

// Ctrl+C while it waits for input, and while it works on an input that has
// no end.
TEST(TulFactorPtyTest, CtrlCEndsItAtOnce) {
    const std::string prime = "18446744073709551557\n";
    const std::string answer = "18446744073709551557: 18446744073709551557\r\n";
    for (const auto& options : kThreadOptions) {
        for (const bool busy : {false, true}) {
            PtyRun run;
            PtyLaunch launch;
            launch.settings = tul::test::freshPtySettings();
            launch.settings = tul::test::freshPtySettings();
            launch.input = ProgramInput::Pipe;
            launch.arguments = options;
            tul::test::startOnPty(run, TUL_BATCH_PATH, launch);
            pid_t feeder = -1;
            if (busy) {  // a feeder that keeps the input full for as long as the program reads it
                feeder = fork();
                ASSERT_GE(feeder, 0);
                if (feeder == 0) {
                    signal(SIGPIPE, SIG_DFL);
                    std::string many;
                    for (int i = 0; i < 1000; ++i) many += prime;
                    while (write(run.inputPipe, many.data(), many.size()) > 0) {
                    }
                    _exit(0);
                }
            } else {
                ASSERT_EQ(write(run.inputPipe, prime.data(), prime.size()), static_cast<ssize_t>(prime.size()));
            }
            ASSERT_TRUE(awaitScreen(run, busy ? answer + answer : answer)) << named(options);
            tul::test::typeOnPty(run, "\x03");
            const std::optional<int> status = awaitStatus(run, kDeadlineMs);
            if (feeder > 0) {
                kill(feeder, SIGKILL);
                waitpid(feeder, nullptr, 0);
            }
            ASSERT_TRUE(status.has_value()) << named(options) << (busy ? ", busy" : "") << ": Ctrl+C did not end it";
            EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << named(options) << ": " << *status;
        }
    }
}

// Ctrl+C while the terminal is slow to take a flood of answers, so that the
// program is in the middle of a write: on threads, the write ends before the
// process does, and the screen holds whole lines only. The terminal neither
// echoes the ^C nor drops its output on it, so that what the screen shows
// is what the program wrote.
TEST(TulFactorPtyTest, CtrlCLeavesWholeLinesOnThreads) {
    for (const char* threads : {"2", "8"}) {
        PtyRun run;
        PtyLaunch launch;
        launch.settings = tul::test::freshPtySettings();
        launch.settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        launch.settings.c_lflag |= NOFLSH;
        launch.input = ProgramInput::Pipe;
        launch.arguments = {"-t", threads};
        tul::test::startOnPty(run, TUL_BATCH_PATH, launch);
        const pid_t feeder = fork();
        ASSERT_GE(feeder, 0);
        if (feeder == 0) {
            signal(SIGPIPE, SIG_DFL);
            std::string many;
            for (int n = 1000000; n < 1100000; ++n) many += std::to_string(n) + "\n";
            while (write(run.inputPipe, many.data(), many.size()) > 0) {
            }
            _exit(0);
        }
        close(run.inputPipe);
        run.inputPipe = -1;
        ASSERT_TRUE(awaitScreen(run, "1000000: 2 2 2 2 2 2 5 5 5 5 5 5\r\n")) << threads;
        usleep(100000);  // the terminal's buffer fills, and the writer waits in a write
        tul::test::typeOnPty(run, "\x03");
        // The screen is read on until the program has ended and nothing more comes.
        std::optional<int> status;
        for (int quiet = 0; quiet < 4;) {
            pollfd entry{run.master, POLLIN, 0};
            char buffer[65536];
            if (poll(&entry, 1, 50) > 0) {
                const ssize_t got = read(run.master, buffer, sizeof buffer);
                if (got > 0) run.screen.append(buffer, static_cast<size_t>(got));
                quiet = 0;
            } else if (status || (status = awaitStatus(run, 0))) {
                ++quiet;
            }
        }
        kill(feeder, SIGKILL);
        waitpid(feeder, nullptr, 0);
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << threads << ": " << *status;
        const std::string end = run.screen.substr(run.screen.size() - std::min<size_t>(60, run.screen.size()));
        EXPECT_EQ(end.substr(end.size() - 2), "\r\n") << threads << " threads, a line cut short: ..." << end;
    }
}

}  // namespace
