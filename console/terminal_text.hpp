// Console text (code page 437) as a terminal shows it, in the character set
// that the terminal takes.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tul {

// What each console byte above 127 becomes on the terminal; the bytes below
// 128 are ASCII everywhere and go out as they are.
struct TerminalCharset {
    std::array<std::string, 128> high;
};

// The Unicode character of a console byte.
char32_t unicodeOf(unsigned char consoleByte);

// The UTF-8 bytes of a console byte's character.
std::string utf8Of(unsigned char consoleByte);

// One plain ASCII character in the place of a console byte above 127, for a
// set that lacks its character: '#' for the full block, '+' for a corner.
char asciiStandIn(unsigned char consoleByte);

TerminalCharset utf8Charset();
TerminalCharset asciiCharset();

// Each "\n" becomes "\r\n"; each byte above 127 becomes what the set gives
// it; every other byte is unchanged.
std::string toTerminalText(std::string_view consoleText, const TerminalCharset& charset);

}  // namespace tul
