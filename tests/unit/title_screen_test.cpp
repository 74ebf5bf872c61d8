// The title screen's texts and where they land on an 80-column screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue/title_screen.hpp"
#include "tests/unit/recording_console.hpp"

namespace {

constexpr char kFullBlock = '\xdb';

std::string joinedTexts() {
    std::string joined;
    for (const std::string& text : tul::titleScreenTexts()) joined += text;
    return joined;
}

TEST(TitleScreen, ClearsThenWritesEachTextOnce) {
    tul::test::recordingConsole() = {};
    tul::showTitleScreen();
    const auto& console = tul::test::recordingConsole();
    ASSERT_EQ(console.events.size(), 23u);
    EXPECT_EQ(console.events.front(), "clear");
    EXPECT_EQ(console.texts, tul::titleScreenTexts());
}

TEST(TitleScreen, LogoRowsAreBlocksEndingInABlock) {
    const std::vector<std::string> texts = tul::titleScreenTexts();
    ASSERT_EQ(texts.size(), 22u);
    EXPECT_EQ(texts[0], "\n\n");
    EXPECT_EQ(texts[1], "\n\r");
    for (int row = 2; row < 7; ++row) {
        const std::string& text = texts[static_cast<size_t>(row)];
        ASSERT_EQ(text.substr(0, 2), "\n\r") << row;
        EXPECT_EQ(text.find_first_not_of(std::string(" ") + kFullBlock, 2), std::string::npos) << row;
        EXPECT_EQ(text.back(), kFullBlock) << row;
    }
}

TEST(TitleScreen, BoxRowsAreFullWidthAndFramed) {
    const std::vector<std::string> texts = tul::titleScreenTexts();
    for (size_t row = 9; row < 20; ++row) {
        const std::string& text = texts[row];
        ASSERT_EQ(text.substr(0, 2), "\n\r") << row;
        EXPECT_EQ(text.size(), 66u) << row;
        EXPECT_EQ(text.back(), '*') << row;
        EXPECT_EQ(text.substr(2, 16), std::string(15, ' ') + "*") << row;
    }
    EXPECT_EQ(texts[11],
              "\n\r" + std::string(15, ' ') + "*" + std::string(19, ' ') + "a cura di" + std::string(19, ' ') + "*");
    EXPECT_EQ(texts[20], "\n\r");
    EXPECT_EQ(texts[21], "\n\r");
}

TEST(FramedRow, CentresWithTheOddBlankAfterTheText) {
    EXPECT_EQ(tul::framedRow("ab"),
              "\n\r" + std::string(15, ' ') + "*" + std::string(22, ' ') + "ab" + std::string(23, ' ') + "*");
    EXPECT_EQ(tul::framedRow(""), "\n\r" + std::string(15, ' ') + "*" + std::string(47, ' ') + "*");
    EXPECT_EQ(tul::framedRow(std::string(47, 'x')), "\n\r" + std::string(15, ' ') + "*" + std::string(47, 'x') + "*");
}

// A minimal terminal: "\n" moves down, "\r" to column 0, any other byte is
// written at the cursor, which then moves right.
struct Screen {
    std::vector<std::string> rows = std::vector<std::string>(30, std::string(80, ' '));
    size_t row = 0;
    size_t column = 0;

    void apply(const std::string& text) {
        for (const char byte : text) {
            if (byte == '\n') {
                ++row;
            } else if (byte == '\r') {
                column = 0;
            } else {
                ASSERT_LT(column, 80u) << "row " << row << " overflows";
                rows.at(row)[column++] = byte;
            }
        }
    }
};

TEST(TitleScreen, LandsOnTheScreenWhereItShould) {
    Screen screen;
    screen.apply(joinedTexts());
    EXPECT_EQ(screen.row, 23u);
    EXPECT_EQ(screen.column, 0u);

    for (size_t row = 0; row < 30; ++row) {
        const std::string& line = screen.rows[row];
        const bool logoRow = row >= 4 && row <= 8;
        const bool boxRow = row >= 11 && row <= 21;
        for (size_t column = 0; column < 80; ++column) {
            const bool inGlyphCell =
                (column >= 23 && column <= 30) || (column >= 36 && column <= 43) || (column >= 49 && column <= 56);
            const char cell = line[column];
            if (logoRow && inGlyphCell) {
                EXPECT_TRUE(cell == ' ' || cell == kFullBlock) << row << "," << column;
            } else if (boxRow && column >= 15 && column <= 63) {
                continue;
            } else {
                EXPECT_EQ(cell, ' ') << row << "," << column;
            }
        }
        if (logoRow) {
            EXPECT_NE(line.find(kFullBlock), std::string::npos) << row;
        }
        if (boxRow) {
            EXPECT_EQ(line[15], '*') << row;
            EXPECT_EQ(line[63], '*') << row;
        }
    }
    // The T's bar spans its whole cell on the top row; the U and L close at the bottom.
    EXPECT_EQ(screen.rows[4].substr(23, 8), std::string(8, kFullBlock));
    EXPECT_EQ(screen.rows[8].substr(36, 8), std::string(8, kFullBlock));
    EXPECT_EQ(screen.rows[8].substr(49, 8), std::string(8, kFullBlock));
}

}  // namespace
