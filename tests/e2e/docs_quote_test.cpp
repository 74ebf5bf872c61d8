// The documents against the program: every screen and every screen text that
// the README, the manual page and the Windows README.txt quote is what a run
// of the built program shows, blank for blank and row for row; and the
// README names what `make package` installs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.hpp"
#include "tests/support/screen_texts.hpp"

namespace {

using Rows = std::vector<std::string>;

constexpr size_t kColumns = 80;

std::string fileText(const std::string& relativePath) {
    std::ifstream file(std::string(TUL_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Rows linesOf(const std::string& text) {
    Rows lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string withoutTrailingBlanks(std::string row) {
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
}

// What an 80-column terminal shows for bytes: a carriage return goes to
// column 0, a line feed one row down, and a character written in the last
// column leaves the cursor there until the next character wraps it to the
// next row, as xterm and the Linux console do. A UTF-8 sequence is one cell.
// Rows are given without their trailing blanks.
Rows terminalRows(const std::string& bytes) {
    std::vector<std::vector<std::string>> cells(1);
    size_t row = 0;
    size_t column = 0;
    bool wrapPending = false;
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r') column = 0;
            if (byte == '\n' && ++row == cells.size()) cells.emplace_back();
            wrapPending = false;
            ++i;
            continue;
        }
        size_t length = 1;
        if (byte >= 0xc0) length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
        if (wrapPending) {
            column = 0;
            if (++row == cells.size()) cells.emplace_back();
            wrapPending = false;
        }
        std::vector<std::string>& line = cells[row];
        if (line.size() <= column) line.resize(column + 1, " ");
        line[column] = bytes.substr(i, length);
        i += length;
        if (column + 1 == kColumns) {
            wrapPending = true;
        } else {
            ++column;
        }
    }
    Rows rows;
    for (const std::vector<std::string>& line : cells) {
        std::string text;
        for (const std::string& cell : line) text += cell;
        rows.push_back(withoutTrailingBlanks(text));
    }
    return rows;
}

// A run through pipes as a terminal would show it: the typed line echoed
// where the prompt leaves the cursor.
Rows screenOfRun(const std::string& line) {
    const tul::test::ProgramRun run = tul::test::runWithPipes(TUL_PROGRAM_PATH, line + "\n");
    const std::string prompt = tul::test::terminalBytes(tul::test::kPrompt);
    std::string shown = run.output;
    const size_t promptAt = shown.find(prompt);
    EXPECT_NE(promptAt, std::string::npos) << "no prompt in the run for " << line;
    if (promptAt != std::string::npos) shown.insert(promptAt + prompt.size(), line + "\r\n");
    return terminalRows(shown);
}

// Every text that a run writes between two line breaks or carriage returns,
// its leading blanks included: what a one-line quote must be.
std::set<std::string> textsOfRun(const std::string& line) {
    const tul::test::ProgramRun run = tul::test::runWithPipes(TUL_PROGRAM_PATH, line + "\n");
    std::set<std::string> texts;
    std::string text;
    for (const char byte : run.output) {
        if (byte == '\r' || byte == '\n') {
            if (!text.empty()) texts.insert(withoutTrailingBlanks(text));
            text.clear();
        } else {
            text += byte;
        }
    }
    if (!text.empty()) texts.insert(withoutTrailingBlanks(text));
    return texts;
}

std::set<std::string> textsOfAllRuns() {
    std::set<std::string> texts;
    for (const char* line : {"360", "97", "1", "12a"}) texts.merge(textsOfRun(line));
    return texts;
}

bool holdsRows(const Rows& screen, const Rows& block) {
    for (size_t start = 0; start + block.size() <= screen.size(); ++start) {
        if (Rows(screen.begin() + static_cast<long>(start), screen.begin() + static_cast<long>(start + block.size())) ==
            block) {
            return true;
        }
    }
    return false;
}

std::string joined(const Rows& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

// The README's fenced blocks, each as its rows.
std::vector<Rows> fencedBlocks(const std::string& markdown) {
    std::vector<Rows> blocks;
    bool inside = false;
    for (const std::string& line : linesOf(markdown)) {
        if (line.starts_with("```")) {
            if (!inside) blocks.emplace_back();
            inside = !inside;
        } else if (inside) {
            blocks.back().push_back(withoutTrailingBlanks(line));
        }
    }
    return blocks;
}

TEST(DocsQuote, TheReadmeScreensAreWhatARunShows) {
    const std::vector<Rows> blocks = fencedBlocks(fileText("README.md"));
    ASSERT_EQ(blocks.size(), 2u) << "the README's two screens, the title and the report for 360";
    const Rows screen = screenOfRun("360");
    for (const Rows& block : blocks) {
        EXPECT_TRUE(holdsRows(screen, block)) << "README block:\n"
                                              << joined(block) << "run for 360:\n"
                                              << joined(screen);
    }
}

// The user's part of the README names every package that `make package`
// installs, as the group file lists them.
TEST(DocsQuote, TheReadmeNamesThePackagesMakePackageInstalls) {
    const std::string readme = fileText("README.md");
    const size_t start = readme.find("### Installing and removing it");
    ASSERT_NE(start, std::string::npos);
    const std::string section = readme.substr(start, readme.find("\n### ", start + 1) - start);
    int named = 0;
    for (const std::string& line : linesOf(fileText("scripts/test-deps/package"))) {
        if (line.empty() || line[0] == '#') continue;
        const std::string package = line.substr(0, line.find(' '));
        EXPECT_NE(section.find("`" + package + "`"), std::string::npos) << package << " is not named";
        ++named;
    }
    EXPECT_GE(named, 3);
}

std::string commandOutput(const std::string& command) {
    FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return std::string();
    std::string output;
    char block[4096];
    for (size_t got; (got = fread(block, 1, sizeof block, pipe)) > 0;) output.append(block, got);
    pclose(pipe);
    return output;
}

// The manual page as man shows it to a user on an 80-column terminal, or
// nothing where man is missing.
Rows manualPage() {
    const std::string page = std::string(TUL_BINARY_DIR) + "/tul.1";
    return linesOf(commandOutput("command -v man > /dev/null && LC_ALL=C.UTF-8 MANWIDTH=80 MAN_KEEP_FORMATTING= "
                                 "man -l '" +
                                 page + "' 2> /dev/null"));
}

// The report example of the manual page numbers its rows, "NN |row", so that
// man cannot squeeze its blank rows away.
TEST(DocsQuote, TheManualPageReportIsWhatARunShowsRowForRow) {
    const Rows page = manualPage();
    if (page.empty()) GTEST_SKIP() << "man (Debian: man-db) is not installed";
    const std::regex numbered(R"(^ *([0-9]+) \|(.*)$)");
    Rows example;
    for (const std::string& line : page) {
        std::smatch match;
        if (!std::regex_match(line, match, numbered)) continue;
        EXPECT_EQ(std::stoul(match[1]), example.size() + 1) << "rows out of order at " << line;
        example.push_back(withoutTrailingBlanks(match[2]));
    }
    ASSERT_GE(example.size(), 10u) << joined(page);
    EXPECT_EQ(example.front(), "360") << "the example starts at the typed line";
    const Rows screen = screenOfRun("360");
    EXPECT_TRUE(holdsRows(screen, example)) << "manual page:\n"
                                            << joined(example) << "run for 360:\n"
                                            << joined(screen);
}

// Every one-line screen text that the SCREENS section quotes (an example
// line, indented past the section's text) is one that a run writes, with its
// leading blanks.
TEST(DocsQuote, TheManualPageScreenTextsAreTheProgramsOwn) {
    const Rows page = manualPage();
    if (page.empty()) GTEST_SKIP() << "man (Debian: man-db) is not installed";
    const std::set<std::string> texts = textsOfAllRuns();
    constexpr size_t kExampleIndent = 14;  // the page's 7 and the example's 7
    bool inScreens = false;
    int quoted = 0;
    for (const std::string& line : page) {
        if (!line.empty() && line[0] != ' ') inScreens = line == "SCREENS";
        if (!inScreens || line.size() <= kExampleIndent || line.find_first_not_of(' ') < kExampleIndent) continue;
        if (std::regex_match(line, std::regex(R"(^ *[0-9]+ \|.*$)"))) continue;
        const std::string text = withoutTrailingBlanks(line.substr(kExampleIndent));
        EXPECT_TRUE(texts.contains(text)) << "quoted but never written: \"" << text << "\"";
        ++quoted;
    }
    EXPECT_GE(quoted, 6) << joined(page);
}

// The Windows README.txt's Italian texts, each on a line of its table two
// blanks in, its meaning on the next line further in; the numbers in them are
// those of the runs.
TEST(DocsQuote, TheWindowsReadmeTextsAreTheProgramsOwn) {
    const Rows readme = linesOf(fileText("docs/windows-readme.txt"));
    std::string everything;
    for (const std::string& text : textsOfAllRuns()) everything += text + "\n";
    bool inTable = false;
    int quoted = 0;
    for (std::string line : readme) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with("What the Italian texts mean")) inTable = true;
        if (inTable && line.empty() && quoted > 0) break;
        if (!inTable || !line.starts_with("  ") || line.starts_with("   ")) continue;
        const std::string text = line.substr(2);
        EXPECT_NE(everything.find(text), std::string::npos) << "quoted but never written: \"" << text << "\"";
        ++quoted;
    }
    EXPECT_GE(quoted, 8) << "the table of Italian texts";
}

}  // namespace
