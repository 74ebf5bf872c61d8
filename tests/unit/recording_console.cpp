// Console services that record instead of touching a terminal.
#include "tests/unit/recording_console.hpp"

#include "console/console.hpp"

namespace tul {

namespace test {

RecordingConsole& recordingConsole() {
    static RecordingConsole console;
    return console;
}

std::string writtenText() {
    std::string joined;
    for (const std::string& text : recordingConsole().texts) joined += text;
    return joined;
}

}  // namespace test

void clearScreen() { test::recordingConsole().events.push_back("clear"); }

void writeText(std::string_view text) {
    test::recordingConsole().events.push_back("write");
    test::recordingConsole().texts.emplace_back(text);
}

std::string readLine() {
    test::recordingConsole().events.push_back("read");
    return test::recordingConsole().scriptedLine;
}

void waitForKey() { test::recordingConsole().events.push_back("wait"); }

bool reportLostOutput() {
    test::recordingConsole().events.push_back("report");
    return test::recordingConsole().outputLost;
}

}  // namespace tul
