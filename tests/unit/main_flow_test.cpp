// The order of one run and its exit status, against a recording console.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialogue/main_flow.hpp"
#include "tests/unit/recording_console.hpp"

namespace {

const std::string kPrompt = "\n\r Immettere un intero positivo < 9.000.000.000.000.000.000 ---> \n\n\r";

struct FlowCase {
    const char* line;
    int status;
};

TEST(MainFlow, ReportsAcceptedLinesAndRejectsTheRest) {
    const FlowCase cases[] = {{"10", 0}, {"1", 0}, {"0", 1}, {"", 1}, {"00", 1}, {"9000000000000000000", 1}};
    for (const FlowCase& c : cases) {
        tul::test::recordingConsole() = {};
        tul::test::recordingConsole().scriptedLine = c.line;
        EXPECT_EQ(tul::runMainFlow(), c.status) << c.line;

        const auto& console = tul::test::recordingConsole();
        // The screen is cleared first; the key wait and then the check of
        // the output are the very last steps.
        ASSERT_GE(console.events.size(), 2u);
        EXPECT_EQ(console.events.front(), "clear") << c.line;
        EXPECT_EQ(console.events[console.events.size() - 2], "wait") << c.line;
        EXPECT_EQ(console.events.back(), "report") << c.line;

        // The prompt is on the screen before the line is read.
        const auto readAt = std::find(console.events.begin(), console.events.end(), "read");
        ASSERT_NE(readAt, console.events.end());
        const auto writesBeforeRead = std::count(console.events.begin(), readAt, "write");
        ASSERT_GT(writesBeforeRead, 0);
        EXPECT_EQ(console.texts[static_cast<size_t>(writesBeforeRead) - 1], kPrompt) << c.line;

        const std::string& last = console.texts.back();
        if (c.status == 0) {
            EXPECT_EQ(last, "\r Premere un tasto qualsiasi per terminare...\n") << c.line;
        } else {
            const std::string& message = console.texts[console.texts.size() - 2];
            EXPECT_EQ(message, "\n\n\r ERRORE DI INPUT!") << c.line;
            EXPECT_EQ(last, "\n\n\r Premere un tasto qualsiasi per terminare...\n") << c.line;
            // An input error writes exactly those two texts after the prompt.
            EXPECT_EQ(console.texts.size(), static_cast<size_t>(writesBeforeRead) + 2) << c.line;
        }
    }
}

// Whatever the line, a run whose output was lost ends with status 2, and only
// after the wait, so that the run still goes to its end.
TEST(MainFlow, LostOutputGivesStatusTwo) {
    for (const char* line : {"360", "1", "12a", ""}) {
        tul::test::recordingConsole() = {};
        tul::test::recordingConsole().scriptedLine = line;
        tul::test::recordingConsole().outputLost = true;
        EXPECT_EQ(tul::runMainFlow(), 2) << line;
        const auto& events = tul::test::recordingConsole().events;
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], "wait") << line;
        EXPECT_EQ(events.back(), "report") << line;
    }
}

}  // namespace
