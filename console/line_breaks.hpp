// The one line-break rule of console text, on every platform: a line feed
// becomes a carriage return and a line feed.
#pragma once

#include <string>
#include <string_view>

namespace tul {

// Each "\n" becomes "\r\n"; every other byte, a lone "\r" included, is unchanged.
std::string withConsoleLineBreaks(std::string_view text);

}  // namespace tul
