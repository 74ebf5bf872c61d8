// The progress line's text and what to write for it, from what the workers
// are doing and the time, both given: no clock, no terminal and no thread
// here, so that a test can drive it with made-up ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tul::batch {

// What one worker was doing when last looked at.
struct WorkSight {
    uint64_t ticket = 0;  // odd while a number is being factored, a new value for each number
    int digits = 0;       // the number's
    int stage = 0;        // a ProgressStage
    uint64_t bound = 0;
    uint64_t curves = 0;
};

// A number that has been worked on this long gets the line.
constexpr int64_t kFirstShowMs = 1000;

// What the drawer keeps between two looks.
struct ProgressLine {
    struct Since {
        uint64_t ticket = 0;
        int64_t ms = 0;  // when that ticket was first seen
    };
    std::vector<Since> since;  // a worker each
    std::string shown;         // the text on the screen now, or empty
};

// The line's text: the number's size, the stage, the time so far, and how
// many other numbers have been worked on that long too.
std::string progressText(const WorkSight& sight, int64_t seconds, int others);

// The bytes to write to the terminal at time nowMs, given each worker's
// sight: the line drawn over what is shown ("\r", the text, blanks over the
// rest of the old one), cleared when no number has run for kFirstShowMs,
// or nothing when the text is unchanged. The text is cut to width - 1
// columns, so that the terminal never wraps it.
std::string nextFrame(ProgressLine& line, int64_t nowMs, const std::vector<WorkSight>& sights, int width);

// The bytes that clear the line shown, if any ("\r", blanks, "\r"); after
// them nothing is shown.
std::string clearFrame(ProgressLine& line);

}  // namespace tul::batch
