// A line feed alone would leave the cursor in its column; a terminal or the
// Windows console needs the carriage return as well.
#include "console/line_breaks.hpp"

namespace tul {

std::string withConsoleLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (const char byte : text) {
        if (byte == '\n') out.push_back('\r');
        out.push_back(byte);
    }
    return out;
}

}  // namespace tul
