// Blanks rather than an escape sequence erase the old text, so that the line
// needs nothing of the terminal but a carriage return.
#include "batch/progress_line.hpp"

#include "factor/progress.hpp"

namespace tul::batch {

namespace {

const char* stageName(int stage) {
    switch (static_cast<ProgressStage>(stage)) {
        case ProgressStage::trialDivision: return "trial division";
        case ProgressStage::primality: return "primality test";
        case ProgressStage::powers: return "perfect powers";
        case ProgressStage::rho: return "Pollard rho";
        case ProgressStage::ecm: return "ECM";
        case ProgressStage::sieve: return "quadratic sieve";
        case ProgressStage::none: break;
    }
    return "starting";
}

}  // namespace

// Appended a piece at a time: g++ 12 warns falsely (-Wrestrict) on
// "literal" + std::string at -O2.
std::string progressText(const WorkSight& sight, int64_t seconds, int others) {
    std::string text = "tul-factor: ";
    text.append(std::to_string(sight.digits)).append(sight.digits == 1 ? " digit, " : " digits, ");
    text.append(stageName(sight.stage));
    if (sight.stage == static_cast<int>(ProgressStage::ecm)) {
        text.append(" B1=").append(std::to_string(sight.bound)).append(", ");
        text.append(std::to_string(sight.curves)).append(sight.curves == 1 ? " curve" : " curves");
    }
    text.append(", ").append(std::to_string(seconds)).append(" s");
    if (others > 0) {
        text.append(" (").append(std::to_string(others)).append(others == 1 ? " more number)" : " more numbers)");
    }
    return text;
}

std::string nextFrame(ProgressLine& line, int64_t nowMs, const std::vector<WorkSight>& sights, int width) {
    line.since.resize(sights.size());
    const WorkSight* oldest = nullptr;
    int64_t oldestMs = 0;
    int longRunning = 0;
    for (size_t w = 0; w < sights.size(); ++w) {
        ProgressLine::Since& since = line.since[w];
        if (since.ticket != sights[w].ticket) since = {sights[w].ticket, nowMs};
        if ((sights[w].ticket & 1) == 0 || nowMs - since.ms < kFirstShowMs) continue;
        ++longRunning;
        if (oldest == nullptr || since.ms < oldestMs) {
            oldest = &sights[w];
            oldestMs = since.ms;
        }
    }
    if (oldest == nullptr) return clearFrame(line);
    std::string text = progressText(*oldest, (nowMs - oldestMs) / 1000, longRunning - 1);
    const size_t columns = width > 1 ? static_cast<size_t>(width - 1) : 0;
    if (text.size() > columns) text.resize(columns);
    if (text == line.shown) return {};
    std::string frame(1, '\r');
    frame.append(text);
    if (line.shown.size() > text.size()) {
        frame.append(line.shown.size() - text.size(), ' ');
        frame.append("\r").append(text);  // the cursor back at the text's end
    }
    line.shown = text;
    return frame;
}

std::string clearFrame(ProgressLine& line) {
    if (line.shown.empty()) return {};
    std::string frame(1, '\r');
    frame.append(line.shown.size(), ' ').append(1, '\r');
    line.shown.clear();
    return frame;
}

}  // namespace tul::batch
