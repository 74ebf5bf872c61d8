// tul-factor's progress line for a number that takes seconds (a Mersenne
// prime of thousands of digits, whose primality test alone takes them): on a
// pseudo-terminal it shows, is rewritten and is cleared before the answer,
// and Ctrl+C clears it too; through pipes nothing is written to standard
// error at all. Only a build that takes numbers of any size has one.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/pty_run.hpp"
#include "tests/support/run_program.hpp"

namespace {

#if TUL_BIG_NUMBERS_IN_BATCH

using tul::test::awaitScreen;
using tul::test::awaitStatus;
using tul::test::ProgramInput;
using tul::test::PtyLaunch;
using tul::test::PtyRun;

// 2^p - 1 in decimal, doubled in base 10^9.
std::string mersenneDecimal(int p) {
    std::vector<uint32_t> limbs{1};  // least significant first
    for (int i = 0; i < p; ++i) {
        uint32_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint32_t doubled = 2 * limb + carry;
            carry = doubled >= 1000000000 ? 1 : 0;
            limb = doubled - carry * 1000000000;
        }
        if (carry) limbs.push_back(carry);
    }
    --limbs[0];  // 2^p ends in 2, 4, 6 or 8: no borrow
    std::string text = std::to_string(limbs.back());
    for (size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        text += std::string(9 - part.size(), '0') + part;
    }
    return text;
}

// Some 5 s of primality test, and some 40 s.
const std::string kSeconds = mersenneDecimal(21701);
const std::string kMinute = mersenneDecimal(44497);
const std::string kSecondsAnswer = kSeconds + ": " + kSeconds + "\n";

// The line for the number of `digits` in its primality test after `seconds`.
std::string primalityLine(size_t digits, int seconds) {
    std::string line = "tul-factor: ";
    line.append(std::to_string(digits)).append(" digits, primality test, ").append(std::to_string(seconds));
    return line.append(" s");
}

// Everything the terminal sends until the program has ended and nothing
// more comes.
void readUntilQuiet(PtyRun& run) {
    for (int quiet = 0; quiet < 4;) {
        pollfd entry{run.master, POLLIN, 0};
        char buffer[65536];
        if (poll(&entry, 1, 50) > 0) {
            const ssize_t got = read(run.master, buffer, sizeof buffer);
            if (got <= 0) break;
            run.screen.append(buffer, static_cast<size_t>(got));
            quiet = 0;
        } else {
            ++quiet;
        }
    }
}

struct Frames {
    std::vector<std::string> texts;  // each line drawn, as drawn last in its frame
    std::string rest;                // what follows the last text
};

// The screen cut at each "\r": a frame is "\r" and the text, with blanks and
// "\r" and the text again where it is shorter than the one before.
Frames framesOf(const std::string& screen) {
    Frames frames;
    size_t at = 0;
    while (at < screen.size() && screen.compare(at, 13, "\rtul-factor: ") == 0) {
        const size_t end = std::min(screen.find('\r', at + 1), screen.size());
        frames.texts.push_back(screen.substr(at + 1, end - at - 1));
        at = end;
        // The blanks over the rest of a longer line, and the text again.
        const size_t blanks = screen.find_first_not_of(' ', at + 1);
        if (at < screen.size() && blanks != std::string::npos && blanks > at + 1 &&
            screen.compare(blanks, 1, "\r") == 0 &&
            screen.compare(blanks + 1, frames.texts.back().size(), frames.texts.back()) == 0) {
            at = blanks + 1 + frames.texts.back().size();
        }
    }
    frames.rest = screen.substr(at);
    return frames;
}

const std::vector<std::vector<std::string>> kRuns = {{"-t", "1"}, {"-t", "3"}};

// The number given on a pipe, the answer on the terminal with its bytes as
// written (no output processing): first the line, rewritten as the seconds
// pass, then blanks over it and the answer exactly as a run through pipes
// writes it, which writes nothing on standard error.
TEST(TulFactorProgressTest, LineShowsIsRewrittenAndIsClearedBeforeTheAnswer) {
    const tul::test::ProgramRun piped = tul::test::runWithPipes(TUL_BATCH_PATH, kSeconds + "\n");
    ASSERT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.output, kSecondsAnswer);
    EXPECT_EQ(piped.errorOutput, "");
    for (const auto& options : kRuns) {
        PtyRun run;
        PtyLaunch launch;
        launch.settings = tul::test::freshPtySettings();
        launch.errorOnTerminal = true;
        launch.settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        launch.input = ProgramInput::Pipe;
        launch.arguments = options;
        tul::test::startOnPty(run, TUL_BATCH_PATH, launch);
        const std::string line = kSeconds + "\n";
        ASSERT_EQ(write(run.inputPipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        close(run.inputPipe);
        run.inputPipe = -1;
        ASSERT_TRUE(awaitScreen(run, primalityLine(kSeconds.size(), 1)))
            << options[1] << ": " << run.screen.substr(0, 200);
        ASSERT_TRUE(awaitScreen(run, primalityLine(kSeconds.size(), 2)))
            << options[1] << ": " << run.screen.substr(0, 200);
        ASSERT_TRUE(awaitScreen(run, piped.output)) << options[1];
        const std::optional<int> status = awaitStatus(run, tul::test::kDeadlineMs);
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << options[1];
        readUntilQuiet(run);
        const Frames frames = framesOf(run.screen);
        ASSERT_GE(frames.texts.size(), 2U) << options[1];
        const std::string& last = frames.texts.back();
        EXPECT_EQ(frames.rest, std::string(1, '\r').append(last.size(), ' ').append(1, '\r').append(piped.output))
            << options[1];
    }
}

// Ctrl+C while the line shows: the process ends by the signal at once, and
// the line, with the "^C" the terminal echoed after it, is blanked, so that
// the shell's prompt comes on a clean line.
TEST(TulFactorProgressTest, CtrlCClearsTheLine) {
    for (const auto& options : kRuns) {
        PtyRun run;
        PtyLaunch launch;
        launch.settings = tul::test::freshPtySettings();
        launch.errorOnTerminal = true;
        launch.settings.c_lflag |= ECHO | ECHOCTL;  // as a shell's terminal has it: the ^C shows
        launch.arguments = options;
        launch.arguments.push_back(kMinute);
        tul::test::startOnPty(run, TUL_BATCH_PATH, launch);
        ASSERT_TRUE(awaitScreen(run, primalityLine(kMinute.size(), 1)))
            << options[1] << ": " << run.screen.substr(0, 200);
        tul::test::typeOnPty(run, "\x03");
        const std::optional<int> status = awaitStatus(run, tul::test::kDeadlineMs);
        ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << options[1];
        readUntilQuiet(run);
        const Frames frames = framesOf(run.screen);
        ASSERT_FALSE(frames.texts.empty()) << options[1];
        const std::string& last = frames.texts.back();  // with the echo after it
        ASSERT_GE(last.size(), 2U);
        EXPECT_EQ(last.substr(last.size() - 2), "^C") << options[1];
        EXPECT_EQ(frames.rest, std::string(1, '\r').append(last.size(), ' ').append(1, '\r')) << options[1];
    }
}

// Through pipes, a number that takes seconds leaves standard error empty:
// here given as an argument, on the path of one thread; given on standard
// input, on threads, in the test above.
TEST(TulFactorProgressTest, NothingOnAPipe) {
    tul::test::ProgramSetup setup;
    setup.arguments = {kSeconds};
    const tul::test::ProgramRun run = tul::test::runProgram(TUL_BATCH_PATH, setup);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.output, kSecondsAnswer);
    EXPECT_EQ(run.errorOutput, "");
}

#else

TEST(TulFactorProgressTest, NeedsNumbersOfAnySize) { GTEST_SKIP() << "built without GMP and GMP-ECM"; }

#endif

}  // namespace
