// Line assembly from raw input blocks: terminators, dropped bytes, bounded memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/line_assembly.hpp"

namespace {

std::string assemble(const std::vector<std::string>& blocks, bool* ended = nullptr) {
    tul::LineAssembly line;
    for (const std::string& block : blocks) addInputBlock(line, block);
    if (ended != nullptr) *ended = line.ended;
    return line.kept;
}

TEST(LineAssembly, EndsAtLineFeedOrByte26AndDropsCarriageReturns) {
    const struct {
        std::vector<std::string> blocks;
        std::string line;
        bool ended;
    } cases[] = {
        {{"360\n"}, "360", true},
        {{"3", "6", "0", "\n"}, "360", true},
        {{"360\r\n"}, "360", true},
        {{"3\r6\r0"}, "360", false},
        {{"36\x1a"
          "0\n"},
         "36",
         true},
        {{"12\n34\n"}, "12", true},
        {{"12\n", "34\n"}, "12", true},
        {{"\n"}, "", true},
        {{""}, "", false},
        {{std::string("1\0"
                      "2\n",
                      4)},
         std::string("1\0"
                     "2",
                     3),
         true},
    };
    for (const auto& c : cases) {
        bool ended = false;
        EXPECT_EQ(assemble(c.blocks, &ended), c.line) << testing::PrintToString(c.blocks);
        EXPECT_EQ(ended, c.ended) << testing::PrintToString(c.blocks);
    }
}

// What a block holds past the terminator is what the next reader of a file
// must still find.
TEST(LineAssembly, CountsTheBlocksBytesUpToAndWithTheTerminator) {
    const struct {
        std::string block;
        size_t used;
    } cases[] = {
        {"360\nrest\n", 4},
        {"360\r\n97\n", 5},
        {"36\x1a"
         "0\n",
         3},
        {"\n\n", 1},
        {"360", 3},
        {"", 0},
    };
    for (const auto& c : cases) {
        tul::LineAssembly line;
        EXPECT_EQ(tul::addInputBlock(line, c.block), c.used) << testing::PrintToString(c.block);
    }
    tul::LineAssembly ended;
    tul::addInputBlock(ended, "1\n");
    EXPECT_EQ(tul::addInputBlock(ended, "2\n"), 0u) << "a block after the end belongs to the next reader";
}

TEST(LineAssembly, KeepsOnlyABoundedPrefixOfAnEndlessLine) {
    tul::LineAssembly line;
    const std::string block(4096, '7');
    for (int i = 0; i < 1000; ++i) addInputBlock(line, block);
    EXPECT_FALSE(line.ended);
    EXPECT_LE(line.kept.size(), tul::kKeptLineBytes);
    EXPECT_GT(line.kept.size(), 19u);  // still too long to be taken for a number
    addInputBlock(line, "8\n");
    EXPECT_TRUE(line.ended);
}

}  // namespace
