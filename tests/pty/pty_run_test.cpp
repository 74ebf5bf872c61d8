// Whole runs of tul on a pseudo-terminal: what the screen shows, the key wait,
// the key taken and what was typed behind it discarded, the prompt again
// after a stop, and the terminal's settings on every way out.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "tests/support/pty_run.hpp"
#include "tests/support/screen_texts.hpp"

namespace {

using tul::test::awaitCanonicalMode;
using tul::test::awaitScreen;
using tul::test::awaitStatus;
using tul::test::currentSettings;
using tul::test::kDeadlineMs;
using tul::test::ProgramInput;
using tul::test::ProgramSession;
using tul::test::PtyLaunch;
using tul::test::PtyRun;
using tul::test::ptyShown;
using tul::test::sameSettings;
using tul::test::takeUnreadInput;
using tul::test::typeOnPty;

const std::string kClearScreen = "\x1b[H\x1b[2J";
const std::string kClosingShown = "terminare...\r\r\n";

// Settings a user may well have, with distinctive values in slots that the
// key wait changes, so that a partial restore shows.
termios userSettings() {
    termios settings = tul::test::freshPtySettings();
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 7;
    return settings;
}

// How long a program with no reason to end is watched for ending anyway.
constexpr int kStillWaitingMs = 300;

std::string promptShown() { return ptyShown(tul::test::terminalBytes(tul::test::kPrompt)); }

// Starts the program, gives it the line and waits until it sits in the key
// wait: closing prompt shown and canonical mode off.
void runUpToKeyWait(PtyRun& run, const std::string& line, PtyLaunch launch) {
    launch.settings = userSettings();
    tul::test::startOnPty(run, TUL_PROGRAM_PATH, launch);
    ASSERT_TRUE(awaitScreen(run, promptShown())) << run.screen;
    if (launch.input == ProgramInput::Pipe) {
        ASSERT_EQ(write(run.inputPipe, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        close(run.inputPipe);
        run.inputPipe = -1;
    } else {
        typeOnPty(run, line);
    }
    ASSERT_TRUE(awaitScreen(run, kClosingShown)) << run.screen;
    ASSERT_TRUE(awaitCanonicalMode(run, false));
}

// Nothing the program left unread on the terminal: a line typed now is all
// there is to read. (The line makes the input readable however the terminal
// is set, and ends the look at once.)
void expectNothingLeftToRead(PtyRun& run) {
    typeOnPty(run, "end\n");
    EXPECT_EQ(takeUnreadInput(run), "end\n") << "typed ahead of the key wait's end and left for the shell";
}

void expectExit(PtyRun& run, int exitStatus) {
    const std::optional<int> status = awaitStatus(run, kDeadlineMs);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    ASSERT_TRUE(WIFEXITED(*status)) << "wait status " << *status;
    EXPECT_EQ(WEXITSTATUS(*status), exitStatus);
}

// The program in the wait after a report goes on waiting until a key; then
// it ends, the key taken and one typed with it discarded, the settings
// restored.
void expectWaitEndedByTheKeyAlone(PtyRun& run) {
    EXPECT_FALSE(awaitStatus(run, kStillWaitingMs).has_value()) << "ended or stopped before a key";
    typeOnPty(run, "xy");
    ASSERT_NO_FATAL_FAILURE(expectExit(run, 0));
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));
    expectNothingLeftToRead(run);
}

TEST(PtyRun, ShowsTitlePromptEchoAndReportInOrder) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\r", PtyLaunch{}));
    EXPECT_EQ(run.screen, kClearScreen + ptyShown(tul::test::golden("title_screen.utf8")) + promptShown() + "360\r\n" +
                              ptyShown(tul::test::report360()));
    typeOnPty(run, "x");
    ASSERT_NO_FATAL_FAILURE(expectExit(run, 0));
}

// What a terminal that cannot clear gets: the same text and not one escape
// sequence, whether TERM says it is dumb or says nothing.
TEST(PtyRun, SendsNoEscapeSequenceWhereTheTerminalCannotClear) {
    for (const std::optional<std::string>& term : {std::optional<std::string>("dumb"), std::optional<std::string>()}) {
        PtyRun run;
        ASSERT_NO_FATAL_FAILURE(
            runUpToKeyWait(run, "360\r", PtyLaunch{.environment = {{"LC_ALL", "C.UTF-8"}, {"TERM", term}}}));
        EXPECT_EQ(run.screen, ptyShown(tul::test::golden("title_screen.utf8")) + promptShown() + "360\r\n" +
                                  ptyShown(tul::test::report360()))
            << term.value_or("TERM unset");
        typeOnPty(run, "x");
        ASSERT_NO_FATAL_FAILURE(expectExit(run, 0));
    }
}

#ifdef TUL_CLEAR_FROM_TERMINFO
// The clear is the terminal description's own: the ansi entry's differs from
// the ECMA-48 sequence that a build without terminfo sends.
TEST(PtyRun, ClearsAsTheTerminfoEntrySays) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(
        runUpToKeyWait(run, "360\r", PtyLaunch{.environment = {{"LC_ALL", "C.UTF-8"}, {"TERM", "ansi"}}}));
    EXPECT_EQ(run.screen, "\x1b[H\x1b[J" + ptyShown(tul::test::golden("title_screen.utf8")) + promptShown() +
                              "360\r\n" + ptyShown(tul::test::report360()));
    typeOnPty(run, "x");
    ASSERT_NO_FATAL_FAILURE(expectExit(run, 0));
}
#endif

struct KeyCase {
    const char* name;
    const char* line;
    const char* key;  // as the terminal sends it
    int exitStatus;
};

void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }

class KeyEndsTheWait : public testing::TestWithParam<KeyCase> {};

// The key and one typed after it come in at once: the key ends the wait, and
// neither of them is left for whoever reads next.
TEST_P(KeyEndsTheWait, AndIsTakenWithWhatCameBehindIt) {
    const KeyCase& key = GetParam();
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, key.line, PtyLaunch{}));
    EXPECT_FALSE(awaitStatus(run, kStillWaitingMs).has_value()) << "ended before a key";

    typeOnPty(run, std::string(key.key) + "y");
    ASSERT_NO_FATAL_FAILURE(expectExit(run, key.exitStatus));
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));
    expectNothingLeftToRead(run);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyEndsTheWait,
                         testing::Values(KeyCase{"Letter", "360\r", "x", 0}, KeyCase{"Enter", "12a\r", "\r", 1},
                                         KeyCase{"CtrlD", "360\r", "\x04", 0}, KeyCase{"ArrowUp", "360\r", "\x1b[A", 0},
                                         KeyCase{"F1", "0\r", "\x1bOP", 1},
                                         KeyCase{"Utf8Character", "360\r", "\xc3\xa9", 0}),
                         [](const testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.name); });

struct SignalCase {
    const char* typed;  // the key that makes the terminal send it, or empty to send it with kill
    int signalNumber;
};

void PrintTo(const SignalCase& signal, std::ostream* out) {
    *out << strsignal(signal.signalNumber) << (signal.typed[0] != '\0' ? " typed" : " sent");
}

class SignalDuringTheWait : public testing::TestWithParam<SignalCase> {};

TEST_P(SignalDuringTheWait, EndsTheRunByThatSignalWithSettingsRestored) {
    const SignalCase& ending = GetParam();
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\r", PtyLaunch{}));
    if (ending.typed[0] != '\0') {
        typeOnPty(run, ending.typed);
    } else {
        kill(run.program, ending.signalNumber);
    }
    const std::optional<int> status = awaitStatus(run, kDeadlineMs);
    ASSERT_TRUE(status.has_value()) << "the program did not end";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "wait status " << *status;
    EXPECT_EQ(WTERMSIG(*status), ending.signalNumber);
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringTheWait,
                         testing::Values(SignalCase{"\x03", SIGINT}, SignalCase{"\x1c", SIGQUIT},
                                         SignalCase{"", SIGTERM}, SignalCase{"", SIGHUP}));

// A job started with & by a shell without job control has SIGINT and SIGQUIT
// ignored; the wait must not make them deadly.
TEST(PtyRun, SignalIgnoredAtStartStaysIgnoredDuringTheWait) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\r", PtyLaunch{.ignoredSignal = SIGINT}));
    // The terminal sends SIGINT when it takes in Ctrl+C, before the key
    // after it is readable, so a program that let the signal end it would be
    // gone before it saw the key.
    typeOnPty(run, "\x03");
    typeOnPty(run, "x");
    ASSERT_NO_FATAL_FAILURE(expectExit(run, 0));
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));
}

// Keys typed while the number is still being read or factored are not
// discarded before the wait: the first of them ends it as soon as it starts.
TEST(PtyRun, KeyTypedAheadEndsTheWaitAtOnce) {
    PtyRun run;
    PtyLaunch launch;
    launch.settings = userSettings();
    tul::test::startOnPty(run, TUL_PROGRAM_PATH, launch);
    ASSERT_TRUE(awaitScreen(run, promptShown())) << run.screen;
    typeOnPty(run, "360\rxy");
    ASSERT_NO_FATAL_FAILURE(expectExit(run, 0));
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));
    expectNothingLeftToRead(run);
}

// A paste of three lines at the prompt: the first is the number, the second
// begins with the key that ends the wait, and the rest, whole lines that the
// shell would run as commands, must not outlive the program.
TEST(PtyRun, PastedLinesAfterTheKeyDoNotReachTheShell) {
    PtyRun run;
    PtyLaunch launch;
    launch.settings = userSettings();
    tul::test::startOnPty(run, TUL_PROGRAM_PATH, launch);
    ASSERT_TRUE(awaitScreen(run, promptShown())) << run.screen;
    typeOnPty(run, "360\n97\n12\n");
    ASSERT_NO_FATAL_FAILURE(expectExit(run, 0));
    EXPECT_TRUE(awaitScreen(run, ptyShown(tul::test::report360()))) << run.screen;
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));
    expectNothingLeftToRead(run);
}

void expectStop(PtyRun& run, int signalNumber) {
    const std::optional<int> stopped = awaitStatus(run, kDeadlineMs);
    ASSERT_TRUE(stopped.has_value()) << "the program did not stop";
    ASSERT_TRUE(WIFSTOPPED(*stopped)) << "wait status " << *stopped;
    EXPECT_EQ(WSTOPSIG(*stopped), signalNumber);
}

void expectContinued(PtyRun& run) {
    const std::optional<int> continued = awaitStatus(run, kDeadlineMs);
    ASSERT_TRUE(continued.has_value() && WIFCONTINUED(*continued));
}

// fg: the program goes on and takes up the key wait.
void bringBackToTheWait(PtyRun& run) {
    tul::test::bringToForeground(run);
    ASSERT_NO_FATAL_FAILURE(expectContinued(run));
    ASSERT_TRUE(awaitCanonicalMode(run, false)) << "the wait was not taken up again";
}

const std::string kClosingPromptShown = "\r Premere un tasto qualsiasi per terminare...\r\r\n";

// Brought back, the program shows its closing prompt again, once, so that the
// screen says what it waits for.
TEST(PtyRun, SuspendRestoresSettingsAndForegroundWaitsAgain) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\r", PtyLaunch{}));
    typeOnPty(run, "\x1a");  // Ctrl+Z
    ASSERT_NO_FATAL_FAILURE(expectStop(run, SIGTSTP));
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));
    const std::string shownBeforeTheStop = run.screen;

    ASSERT_NO_FATAL_FAILURE(bringBackToTheWait(run));
    ASSERT_TRUE(awaitScreen(run, shownBeforeTheStop + kClosingPromptShown)) << run.screen;
    ASSERT_NO_FATAL_FAILURE(expectWaitEndedByTheKeyAlone(run));
    EXPECT_EQ(run.screen, shownBeforeTheStop + kClosingPromptShown);
}

// A stop that no handler sees, continued first in the background, where the
// terminal is not the program's to write on, then in the foreground: the
// prompt again, once, and the wait goes on until a key.
TEST(PtyRun, ContinuedAfterSigstopShowsTheClosingPromptAgainInTheForegroundOnly) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\r", PtyLaunch{}));
    const std::string shownBeforeTheStop = run.screen;
    kill(run.program, SIGSTOP);
    ASSERT_NO_FATAL_FAILURE(expectStop(run, SIGSTOP));
    const long sleeps = tul::test::sleepsSoFar(run);
    tul::test::continueInBackground(run);
    ASSERT_NO_FATAL_FAILURE(expectContinued(run));
    // The wait reports the continuation before the program has run again: fg
    // must come after its SIGCONT has been dealt with in the background, or
    // that one would find the terminal already handed over.
    ASSERT_TRUE(tul::test::awaitAsleepAgain(run, sleeps)) << "the program did not go back to its wait";

    // Running in the background, fg only hands it the terminal and SIGCONT.
    tul::test::bringToForeground(run);
    ASSERT_TRUE(awaitScreen(run, shownBeforeTheStop + kClosingPromptShown)) << run.screen;
    ASSERT_NO_FATAL_FAILURE(expectWaitEndedByTheKeyAlone(run));
    EXPECT_EQ(run.screen, shownBeforeTheStop + kClosingPromptShown);
}

// In the background the typing is the shell's. Reading it stops the program,
// as it stops bash's read -rsn1, and the wait goes on once it is back in the
// foreground, until a key.
TEST(PtyRun, BackgroundTypingStopsTheWaitAndForegroundTakesItUp) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\r", PtyLaunch{}));
    typeOnPty(run, "\x1a");
    ASSERT_NO_FATAL_FAILURE(expectStop(run, SIGTSTP));
    tul::test::continueInBackground(run);
    ASSERT_NO_FATAL_FAILURE(expectContinued(run));

    typeOnPty(run, "ls\r");
    ASSERT_NO_FATAL_FAILURE(expectStop(run, SIGTTIN));
    EXPECT_EQ(takeUnreadInput(run), "ls\n") << "the shell's line must be left to the shell";
    EXPECT_TRUE(sameSettings(currentSettings(run), userSettings()));

    ASSERT_NO_FATAL_FAILURE(bringBackToTheWait(run));
    ASSERT_NO_FATAL_FAILURE(expectWaitEndedByTheKeyAlone(run));
}

// At the prompt the terminal echoes, so Ctrl+Z shows as ^Z before the stop.
std::string screenAfterSuspendEcho(PtyRun& run) {
    std::string withEcho = run.screen + "^Z";
    EXPECT_TRUE(awaitScreen(run, withEcho)) << run.screen;
    return withEcho;
}

// Stopped at the number prompt and brought back, the program shows the prompt
// again, once, and takes the line typed then.
TEST(PtyRun, SuspendAtThePromptShowsThePromptAgainInTheForeground) {
    PtyRun run;
    PtyLaunch launch;
    launch.settings = userSettings();
    tul::test::startOnPty(run, TUL_PROGRAM_PATH, launch);
    ASSERT_TRUE(awaitScreen(run, promptShown())) << run.screen;
    ASSERT_TRUE(tul::test::awaitReadingInput(run)) << "the program does not read the line";
    typeOnPty(run, "\x1a");  // Ctrl+Z
    ASSERT_NO_FATAL_FAILURE(expectStop(run, SIGTSTP));
    const std::string shownBeforeTheStop = screenAfterSuspendEcho(run);

    tul::test::bringToForeground(run);
    ASSERT_NO_FATAL_FAILURE(expectContinued(run));
    ASSERT_TRUE(awaitScreen(run, shownBeforeTheStop + promptShown())) << run.screen;
    typeOnPty(run, "360\r");
    ASSERT_TRUE(awaitScreen(run, kClosingShown)) << run.screen;
    EXPECT_EQ(run.screen, shownBeforeTheStop + promptShown() + "360\r\n" + ptyShown(tul::test::report360()));
    ASSERT_NO_FATAL_FAILURE(expectWaitEndedByTheKeyAlone(run));
}

// Continued in the background, the program shows nothing (the terminal is
// the shell's) and stops when it reads; fg shows the prompt again, once.
TEST(PtyRun, SuspendAtThePromptShowsThePromptInTheForegroundOnly) {
    PtyRun run;
    PtyLaunch launch;
    launch.settings = userSettings();
    tul::test::startOnPty(run, TUL_PROGRAM_PATH, launch);
    ASSERT_TRUE(awaitScreen(run, promptShown())) << run.screen;
    ASSERT_TRUE(tul::test::awaitReadingInput(run)) << "the program does not read the line";
    typeOnPty(run, "\x1a");
    ASSERT_NO_FATAL_FAILURE(expectStop(run, SIGTSTP));
    const std::string shownBeforeTheStop = screenAfterSuspendEcho(run);
    tul::test::continueInBackground(run);
    // It goes on only to stop again at once when it reads, so its parent may
    // see the stop without the continuation before it.
    std::optional<int> status = awaitStatus(run, kDeadlineMs);
    if (status.has_value() && WIFCONTINUED(*status)) status = awaitStatus(run, kDeadlineMs);
    ASSERT_TRUE(status.has_value() && WIFSTOPPED(*status)) << "the program did not stop in the background";
    EXPECT_EQ(WSTOPSIG(*status), SIGTTIN);

    tul::test::bringToForeground(run);
    ASSERT_NO_FATAL_FAILURE(expectContinued(run));
    ASSERT_TRUE(awaitScreen(run, shownBeforeTheStop + promptShown())) << run.screen;
    typeOnPty(run, "360\r");
    ASSERT_TRUE(awaitScreen(run, kClosingShown)) << run.screen;
    EXPECT_EQ(run.screen, shownBeforeTheStop + promptShown() + "360\r\n" + ptyShown(tul::test::report360()));
    ASSERT_NO_FATAL_FAILURE(expectWaitEndedByTheKeyAlone(run));
}

// Run directly as the session's leader, the program cannot be stopped; Ctrl+Z
// must leave it waiting for a single key as before.
TEST(PtyRun, SuspendRefusedToALeaderKeepsTheKeyWait) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\r", PtyLaunch{ProgramInput::Terminal, ProgramSession::Leader}));
    const long sleeps = tul::test::sleepsSoFar(run);
    typeOnPty(run, "\x1a");
    ASSERT_TRUE(tul::test::awaitAsleepAgain(run, sleeps)) << "the program did not go back to waiting after Ctrl+Z";
    ASSERT_NO_FATAL_FAILURE(expectWaitEndedByTheKeyAlone(run));
}

// --help and --version on a terminal: their text and nothing else, no clear,
// no wait for a key, and the terminal as it was.
TEST(PtyRun, HelpAndVersionNeitherClearNorWait) {
    for (const char* option : {"--help", "--version"}) {
        PtyRun run;
        PtyLaunch launch;
        launch.settings = userSettings();
        launch.arguments = {option};
        tul::test::startOnPty(run, TUL_PROGRAM_PATH, launch);
        ASSERT_NO_FATAL_FAILURE(expectExit(run, 0)) << option;
        ASSERT_TRUE(awaitScreen(run, "\r\n")) << option;
        EXPECT_TRUE(run.screen.starts_with(option == std::string("--help") ? "Usage: tul" : "tul (TUL) "))
            << option << ": " << run.screen;
        EXPECT_EQ(run.screen.find('\x1b'), std::string::npos) << option << ": " << run.screen;
        EXPECT_TRUE(sameSettings(currentSettings(run), userSettings())) << option;
    }
}

TEST(PtyRun, ReadsTheNumberFromAPipeAndWaitsForTheKeyOnTheTerminal) {
    PtyRun run;
    ASSERT_NO_FATAL_FAILURE(runUpToKeyWait(run, "360\n", PtyLaunch{ProgramInput::Pipe}));
    EXPECT_EQ(run.screen, kClearScreen + ptyShown(tul::test::pipeOutput(tul::test::report360())));
    ASSERT_NO_FATAL_FAILURE(expectWaitEndedByTheKeyAlone(run));
}

}  // namespace
