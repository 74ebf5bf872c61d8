// Console text as it goes out to a terminal: line breaks, and code page 437
// in UTF-8 or in ASCII stand-ins.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "console/terminal_text.hpp"

namespace {

TEST(TerminalText, ExpandsLineFeedsAndMapsCodePage437ToUtf8) {
    const struct {
        std::string console;
        std::string terminal;
    } cases[] = {
        {"abc", "abc"},
        {"\n\r x\n", "\r\n\r x\r\n"},
        {"\r\n", "\r\r\n"},
        {std::string("\0\x1a\x7f", 3), std::string("\0\x1a\x7f", 3)},
        {"\xdb", "\xe2\x96\x88"},  // full block
        {"\x80", "\xc3\x87"},      // C cedilla
        {"\x8a", "\xc3\xa8"},      // e grave
        {"\xb0\xc4", "\xe2\x96\x91\xe2\x94\x80"},
        {"\xe1", "\xc3\x9f"},  // sharp s
        {"\xfe\xff", "\xe2\x96\xa0\xc2\xa0"},
    };
    const tul::TerminalCharset utf8 = tul::utf8Charset();
    for (const auto& c : cases) {
        EXPECT_EQ(tul::toTerminalText(c.console, utf8), c.terminal) << testing::PrintToString(c.console);
    }
}

// Each high byte must map to a distinct, well-formed character.
TEST(TerminalText, MapsEveryHighByteToOneDistinctUtf8Character) {
    const tul::TerminalCharset utf8 = tul::utf8Charset();
    std::string seen[128];
    for (int byte = 128; byte < 256; ++byte) {
        const std::string out = tul::toTerminalText(std::string(1, static_cast<char>(byte)), utf8);
        ASSERT_GE(out.size(), 2u) << byte;
        ASSERT_LE(out.size(), 3u) << byte;
        seen[byte - 128] = out;
        for (int earlier = 128; earlier < byte; ++earlier) EXPECT_NE(seen[earlier - 128], out) << byte;
    }
}

// One printable ASCII character for each, so that no column moves and no
// byte can be taken for a control.
TEST(TerminalText, StandsInForEveryHighByteWithOnePrintableAsciiCharacter) {
    const tul::TerminalCharset ascii = tul::asciiCharset();
    for (int byte = 128; byte < 256; ++byte) {
        const std::string& out = ascii.high[byte - 128];
        ASSERT_EQ(out.size(), 1u) << byte;
        EXPECT_TRUE(std::isprint(static_cast<unsigned char>(out[0]))) << byte;
    }
    EXPECT_EQ(tul::toTerminalText("\n\r \xdb\xdb\n", ascii), "\r\n\r ##\r\n");
    EXPECT_EQ(tul::toTerminalText("\x82\x9a\xc9\xcd\xbb\xba\xb3\xc4", ascii), "eU+=+||-");
}

}  // namespace
