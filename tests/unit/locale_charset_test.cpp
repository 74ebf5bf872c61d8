// The console text converted into the set a locale names, through iconv.
#include <gtest/gtest.h>

#include <string>

#include "console/posix/locale_charset.hpp"

namespace {

std::string shown(const char* codeset, const std::string& consoleText) {
    return tul::toTerminalText(consoleText, tul::charsetNamed(codeset));
}

TEST(LocaleCharset, ConvertsWhatTheSetHoldsAndStandsInForTheRest) {
    const struct {
        const char* codeset;
        std::string console;
        std::string terminal;
    } cases[] = {
        {"UTF-8", "\xdb\x82\n", "\xe2\x96\x88\xc3\xa9\r\n"},
        // Latin-1 has e acute, U umlaut, the pound sign and the degree sign,
        // but no block and no box line; byte 0x88, a control there, never
        // goes out.
        {"ISO-8859-1", "\x82\x9a\x9c\xf8", "\xe9\xdc\xa3\xb0"},
        {"ISO-8859-1", "\xdb\xdb \xc9\xcd\xbb", "## +=+"},
        {"ISO-8859-1", "\x88", "\xea"},
        // The C and POSIX locales' set.
        {"ANSI_X3.4-1968", "\xdb\x82\x9a\n", "#eU\r\n"},
        {"NO-SUCH-SET", "\xdb\x82", "#e"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.codeset, c.console), c.terminal) << c.codeset << " " << testing::PrintToString(c.console);
    }
}

// A Greek set holds the Greek letters that code page 437 has, but not the
// Latin ones with accents.
TEST(LocaleCharset, ConvertsIntoAnyKnownSet) {
    EXPECT_EQ(shown("ISO-8859-7", "\xe2\xea\x82"), "\xc3\xd9"
                                                   "e");  // Gamma, Omega, e acute
}

}  // namespace
