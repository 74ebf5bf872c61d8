// Line feeds gain their carriage return; no other byte changes.
#include <gtest/gtest.h>

#include <string>

#include "console/line_breaks.hpp"

namespace {

TEST(ConsoleLineBreaks, AddsCarriageReturnBeforeEachLineFeedOnly) {
    const struct {
        std::string text;
        std::string console;
    } cases[] = {
        {"", ""},
        {"\n", "\r\n"},
        {"\n\r", "\r\n\r"},
        {"\r", "\r"},
        {"\r\n", "\r\r\n"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"\n\n ERRORE DI INPUT!", "\r\n\r\n ERRORE DI INPUT!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tul::withConsoleLineBreaks(c.text), c.console) << testing::PrintToString(c.text);
    }
}

TEST(ConsoleLineBreaks, KeepsEveryOtherByteIncludingTheFullBlock) {
    std::string allButLineFeed;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\n') allButLineFeed.push_back(static_cast<char>(byte));
    }
    EXPECT_EQ(tul::withConsoleLineBreaks(allButLineFeed), allButLineFeed);
    EXPECT_EQ(tul::withConsoleLineBreaks("\xdb\xdb\n"), "\xdb\xdb\r\n");
}

}  // namespace
