// A console for unit tests: records every service call and serves a scripted line.
#pragma once

#include <string>
#include <vector>

namespace tul::test {

struct RecordingConsole {
    std::vector<std::string> texts;   // each writeText call, in order
    std::vector<std::string> events;  // "clear", "write", "read", "wait", "report" in call order
    std::string scriptedLine;         // what readLine returns
    bool outputLost = false;          // what reportLostOutput answers
};

// The console the test build of the services records into; reset per test.
RecordingConsole& recordingConsole();

// All texts written since the last reset, joined.
std::string writtenText();

}  // namespace tul::test
