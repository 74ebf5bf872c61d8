// Hostile words in messages: every control byte escaped as GNU factor
// escapes it, characters of the locale's charset shown, a NUL shown with what
// follows it, and a very long word cut with its size said.
#include <gtest/gtest.h>

#include <clocale>
#include <ostream>
#include <string>

#include "batch/word_quote.hpp"

namespace {

struct QuoteCase {
    const char* name;
    std::string word;
    std::string quoted;
};

void PrintTo(const QuoteCase& c, std::ostream* out) { *out << c.name; }

std::string nameOf(const ::testing::TestParamInfo<QuoteCase>& info) { return info.param.name; }

// Sets LC_CTYPE for one test and restores the C locale after it.
class LocaleQuoteTest : public ::testing::TestWithParam<QuoteCase> {
protected:
    static bool use(const char* locale) { return std::setlocale(LC_CTYPE, locale) != nullptr; }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
};

// The same in every locale: the ASCII bytes.
const QuoteCase kEveryLocale[] = {
    {"Plain", "abc", "'abc'"},
    {"Empty", "", "''"},
    {"EscapeSequence", "\x01\x1b[31mred", "'\\001\\033[31mred'"},
    {"LetterEscapes", "\a\b\f\n\r\t\v", "'\\a\\b\\f\\n\\r\\t\\v'"},
    {"Apostrophe", "a'b", "'a\\'b'"},
    {"Backslash", "a\\b", "'a\\\\b'"},
    {"Delete", "a\x7f", "'a\\177'"},
    {"NulAtTheEnd", std::string("12\0", 3), "'12\\000'"},
    {"NulBeforeMore", std::string("12\0abc\x1b", 7), "'12\\000abc\\033'"},
    {"NulBeforeDigits",
     std::string("\0"
                 "12",
                 3),
     "'\\00012'"},
    {"EveryOtherControl", "\x0e\x1f\x1a", "'\\016\\037\\032'"},
    {"Blanks", " 1 2 ", "' 1 2 '"},
    {"LongestShownWhole", std::string(128, '7'), "'" + std::string(128, '7') + "'"},
    {"CutWithItsSize", std::string(20000000, '7'), "'" + std::string(128, '7') + "'... (20000000 bytes)"},
    {"CutEscapesWithin", std::string(200, '\x1b'),
     [] {
         std::string escaped;
         for (int i = 0; i < 128; ++i) escaped += "\\033";
         return "'" + escaped + "'... (200 bytes)";
     }()},
};

class EveryLocaleQuoteTest : public LocaleQuoteTest {};

TEST_P(EveryLocaleQuoteTest, AsGnuFactorQuotes) {
    for (const char* locale : {"C", "C.UTF-8"}) {
        if (!use(locale)) continue;
        EXPECT_EQ(tul::batch::quoteWord(GetParam().word), GetParam().quoted) << locale;
    }
}

INSTANTIATE_TEST_SUITE_P(Words, EveryLocaleQuoteTest, ::testing::ValuesIn(kEveryLocale), nameOf);

// In the C locale no byte above 127 is a character.
const QuoteCase kCLocale[] = {
    {"Utf8Letter", "\xc3\xa9", "'\\303\\251'"},
    {"HighByte", "12\xff", "'12\\377'"},
    {"C1Control",
     "\xc2\x9b"
     "31m",
     "'\\302\\23331m'"},
};

class CLocaleQuoteTest : public LocaleQuoteTest {};

TEST_P(CLocaleQuoteTest, EscapesEveryHighByte) {
    ASSERT_TRUE(use("C"));
    EXPECT_EQ(tul::batch::quoteWord(GetParam().word), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Words, CLocaleQuoteTest, ::testing::ValuesIn(kCLocale), nameOf);

// In a UTF-8 locale a printable character stands as it is; a control, a
// byte out of place or a sequence cut short is escaped byte by byte.
const QuoteCase kUtf8Locale[] = {
    {"Letter", "a\xc3\xa9z", "'a\xc3\xa9z'"},
    {"ArabicDigits", "\xd9\xa1\xd9\xa2", "'\xd9\xa1\xd9\xa2'"},
    {"FourByteCharacter", "\xf0\x9f\x98\x80", "'\xf0\x9f\x98\x80'"},
    {"C1ControlCsi",
     "\xc2\x9b"
     "31m",
     "'\\302\\23331m'"},
    {"C1ControlNextLine", "\xc2\x85", "'\\302\\205'"},
    {"LoneLeadByte", "\xc3", "'\\303'"},
    {"LeadByteBeforeAscii",
     "\xc3"
     "a",
     "'\\303a'"},
    {"CutShort", "\xe2\x80", "'\\342\\200'"},
    {"Overlong", "\xc0\xaf", "'\\300\\257'"},
    {"Surrogate", "\xed\xa0\x80", "'\\355\\240\\200'"},
    {"StrayContinuation",
     "\x80"
     "1",
     "'\\2001'"},
    {"HighByte", "12\xff", "'12\\377'"},
    {"CharacterAcrossTheCut", std::string(127, '7') + "\xc3\xa9", "'" + std::string(127, '7') + "'... (129 bytes)"},
    {"CharacterEndingAtTheCut",
     std::string(126, '7') + "\xc3\xa9"
                             "7",
     "'" + std::string(126, '7') + "\xc3\xa9'... (129 bytes)"},
};

class Utf8LocaleQuoteTest : public LocaleQuoteTest {};

TEST_P(Utf8LocaleQuoteTest, ShowsPrintableCharacters) {
    if (!use("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale here";
    EXPECT_EQ(tul::batch::quoteWord(GetParam().word), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(Words, Utf8LocaleQuoteTest, ::testing::ValuesIn(kUtf8Locale), nameOf);

// Every byte alone: what comes out is printable ASCII, whatever the locale,
// except a character the UTF-8 locale prints (no single byte is one there).
TEST(QuoteTest, NoSingleByteReachesTheTerminalRaw) {
    for (const char* locale : {"C", "C.UTF-8"}) {
        if (std::setlocale(LC_CTYPE, locale) == nullptr) continue;
        for (int byte = 0; byte < 256; ++byte) {
            const std::string quoted = tul::batch::quoteWord(std::string(1, static_cast<char>(byte)));
            for (const char c : quoted) {
                EXPECT_TRUE(c >= ' ' && c <= '~') << locale << ": byte " << byte << " gave " << quoted;
            }
        }
    }
    std::setlocale(LC_CTYPE, "C");
}

}  // namespace
