// The logo is drawn from 8x5 glyph patterns, the box from its star and framed
// rows; every text starts a new line with "\n\r".
#include "dialogue/title_screen.hpp"

#include "console/console.hpp"

namespace tul {
namespace {

// The credits, each at most 47 characters so that it fits inside the frame.
constexpr std::string_view kAuthorName = "P R O G E T T O   T U L";
constexpr std::string_view kWebAddress = "https://tul.example.org";
constexpr std::string_view kYearsAndPlace = "2026     Italia";

constexpr int kGlyphRows = 5;
constexpr char kFullBlock = '\xdb';                                  // in the console's code page
constexpr std::string_view kLogoIndent = "                       ";  // 23 blanks
constexpr std::string_view kGlyphGap = "     ";
constexpr std::string_view kGlyphs[][kGlyphRows] = {
    {"########", "   ##   ", "   ##   ", "   ##   ", "   ##   "},
    {"##    ##", "##    ##", "##    ##", "##    ##", "########"},
    {"##      ", "##      ", "##      ", "##      ", "########"},
};

constexpr std::string_view kBoxIndent = "               ";  // 15 blanks
constexpr std::string_view kStarRow = "* * * * * * * * * * * * * * * * * * * * * * * * *";
constexpr std::size_t kBoxInterior = 47;

std::string logoRow(int row) {
    std::string text = "\n\r";
    text += kLogoIndent;
    for (const auto& glyph : kGlyphs) {
        if (&glyph != &kGlyphs[0]) text += kGlyphGap;
        text += glyph[row];
    }
    text.erase(text.find_last_not_of(' ') + 1);
    for (char& c : text) {
        if (c == '#') c = kFullBlock;
    }
    return text;
}

std::string boxRow(std::string_view content) {
    std::string text = "\n\r";
    text += kBoxIndent;
    text += content;
    return text;
}

}  // namespace

std::string framedRow(std::string_view text) {
    const std::size_t before = (kBoxInterior - text.size()) / 2;
    const std::size_t after = kBoxInterior - text.size() - before;
    std::string content = "*";
    content.append(before, ' ');
    content += text;
    content.append(after, ' ');
    content += '*';
    return boxRow(content);
}

std::vector<std::string> titleScreenTexts() {
    std::vector<std::string> texts = {"\n\n", "\n\r"};
    for (int row = 0; row < kGlyphRows; ++row) texts.push_back(logoRow(row));
    const std::string emptyRow = framedRow("");
    texts.insert(texts.end(), {
                                  "\n\r",
                                  "\n\r",
                                  boxRow(kStarRow),
                                  emptyRow,
                                  framedRow("a cura di"),
                                  emptyRow,
                                  framedRow(kAuthorName),
                                  emptyRow,
                                  framedRow(kWebAddress),
                                  emptyRow,
                                  framedRow(kYearsAndPlace),
                                  emptyRow,
                                  boxRow(kStarRow),
                                  "\n\r",
                                  "\n\r",
                              });
    return texts;
}

void showTitleScreen() {
    clearScreen();
    for (const std::string& text : titleScreenTexts()) writeText(text);
}

}  // namespace tul
