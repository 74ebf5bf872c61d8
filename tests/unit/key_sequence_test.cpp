// Where a key press ends in the bytes a terminal sends: every class of key,
// and the byte after it, which must be left for the next reader.
#include <gtest/gtest.h>

#include <string>

#include "console/key_sequence.hpp"

namespace {

// How many bytes of `bytes` a reader that stops when the key press is whole
// takes.
size_t takenOf(const std::string& bytes) {
    size_t taken = 1;
    while (taken < bytes.size() && tul::keyPressGoesOn(std::string_view(bytes).substr(0, taken))) ++taken;
    return taken;
}

TEST(KeySequence, TakesExactlyOneKeyPressOfEachKind) {
    const struct {
        const char* name;
        std::string key;
    } cases[] = {
        {"letter", "x"},
        {"Enter", "\n"},
        {"Ctrl+D", "\x04"},
        {"e acute", "\xc3\xa9"},
        {"euro sign", "\xe2\x82\xac"},
        {"emoji", "\xf0\x9f\x98\x80"},
        {"arrow up", "\x1b[A"},
        {"arrow up in application mode", "\x1bOA"},
        {"F1", "\x1bOP"},
        {"F5", "\x1b[15~"},
        {"Ctrl+Right", "\x1b[1;5C"},
        {"Linux console F1", "\x1b[[A"},
        {"SGR mouse report", "\x1b[<0;12;7M"},
        {"X10 mouse report", "\x1b[M !!"},
        {"X10 mouse report of raw bytes", "\x1b[M\xff\x1b["},
        {"Alt+x", "\x1bx"},
        {"Alt+e acute", "\x1b\xc3\xa9"},
        {"Alt+arrow up", "\x1b\x1b[A"},
    };
    for (const auto& c : cases) {
        for (const std::string after : {"y", "\x1b", "[", "\x80"}) {
            EXPECT_EQ(takenOf(c.key + after), c.key.size()) << c.name << " then " << testing::PrintToString(after);
        }
        EXPECT_FALSE(tul::keyPressGoesOn(c.key)) << c.name;
    }
}

// A key press whose bytes are not all there yet goes on; the reader stops
// anyway once nothing more is waiting. So does Esc: only a byte already
// there behind it makes it Alt and that key.
TEST(KeySequence, PartsOfAKeyPressGoOn) {
    for (const std::string part : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc3", "\xe2\x82", "\x1b[M!", "\x1b[["}) {
        EXPECT_TRUE(tul::keyPressGoesOn(part)) << testing::PrintToString(part);
    }
}

TEST(KeySequence, StopsAtMalformedOrEndlessBytes) {
    EXPECT_EQ(takenOf("\xc3y"), 2u) << "a character cut short ends at the byte that broke it";
    EXPECT_EQ(takenOf("\x80y"), 1u) << "a stray continuation byte is a key press of its own";
    EXPECT_EQ(takenOf("\x1b[1\x03y"), 4u) << "a control byte ends an escape sequence";
    EXPECT_EQ(takenOf("\x1b[" + std::string(100, '1')), tul::kLongestKeyPress);
}

}  // namespace
