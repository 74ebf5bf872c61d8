// writeText and readLine on standard handles that are pipes, as when the
// program's input and output are redirected.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "console/console.hpp"

namespace {

struct Pipe {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
};

Pipe makePipe() {
    Pipe pipe;
    if (!CreatePipe(&pipe.readEnd, &pipe.writeEnd, nullptr, 0)) ADD_FAILURE() << "CreatePipe failed";
    return pipe;
}

void closeEnd(HANDLE& end) {
    if (end != nullptr) CloseHandle(end);
    end = nullptr;
}

// Everything the pipe holds until its write end is closed.
std::string drain(HANDLE readEnd) {
    std::string got;
    char block[4096];
    DWORD count = 0;
    while (ReadFile(readEnd, block, sizeof block, &count, nullptr) && count > 0) got.append(block, count);
    return got;
}

// The line readLine returns when standard input delivers `input` and then ends.
std::string lineFrom(const std::string& input) {
    Pipe pipe = makePipe();
    const HANDLE savedInput = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, pipe.readEnd);
    // A separate writer, so that input longer than the pipe's buffer cannot stall.
    std::thread feeder([&pipe, &input] {
        DWORD written = 0;
        for (size_t fed = 0; fed < input.size(); fed += written) {
            if (!WriteFile(pipe.writeEnd, input.data() + fed, static_cast<DWORD>(input.size() - fed), &written,
                           nullptr))
                break;
        }
        closeEnd(pipe.writeEnd);
    });
    const std::string line = tul::readLine();
    feeder.join();
    SetStdHandle(STD_INPUT_HANDLE, savedInput);
    closeEnd(pipe.readEnd);
    return line;
}

TEST(StandardInput, ReadsOneLineWithoutCarriageReturns) {
    const struct {
        std::string input;
        std::string line;
    } cases[] = {
        {"12\r\n", "12"},
        {"1\r2\n", "12"},
        {"12\x1a"
         "3\r\n",
         "12"},
        {"\r\r\r\n", ""},
        {"", ""},
        {"77", "77"},
        {" 5 \n99\n", " 5 "},
    };
    for (const auto& c : cases) EXPECT_EQ(lineFrom(c.input), c.line) << testing::PrintToString(c.input);
}

// As on POSIX, a file is left just after the line, so two runs on one file
// each take their own line.
TEST(StandardInput, LeavesAFileJustAfterTheLine) {
    char directory[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(GetTempPathA(MAX_PATH, directory), 0u);
    ASSERT_NE(GetTempFileNameA(directory, "tul", 0, path), 0u);
    const HANDLE file =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const std::string text = "360\r\n97\x1a"
                             "5\nrest";
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);

    const HANDLE savedInput = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, file);
    EXPECT_EQ(tul::readLine(), "360");
    EXPECT_EQ(tul::readLine(), "97");
    EXPECT_EQ(tul::readLine(), "5");
    EXPECT_EQ(tul::readLine(), "rest");
    SetStdHandle(STD_INPUT_HANDLE, savedInput);
    CloseHandle(file);
}

TEST(StandardInput, KeepsABoundedPrefixOfALongLine) {
    std::string input(100000, '7');
    input += "\n";
    EXPECT_EQ(lineFrom(input), std::string(4096, '7'));
}

// One test, because a failed write silences writeText for the rest of the process.
TEST(StandardOutput, WritesAtOnceAndFallsSilentAfterAFailedWrite) {
    const HANDLE savedOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE savedError = GetStdHandle(STD_ERROR_HANDLE);
    EXPECT_FALSE(tul::reportLostOutput()) << "nothing has failed yet";

    Pipe working = makePipe();
    SetStdHandle(STD_OUTPUT_HANDLE, working.writeEnd);
    tul::writeText("\n\r 360\n");
    DWORD waiting = 0;
    ASSERT_TRUE(PeekNamedPipe(working.readEnd, nullptr, 0, nullptr, &waiting, nullptr));
    EXPECT_EQ(waiting, 9u) << "the text must reach the pipe before writeText returns";
    closeEnd(working.writeEnd);
    EXPECT_EQ(drain(working.readEnd), "\r\n\r 360\r\n");
    closeEnd(working.readEnd);

    Pipe readerGone = makePipe();
    closeEnd(readerGone.readEnd);
    SetStdHandle(STD_OUTPUT_HANDLE, readerGone.writeEnd);
    tul::writeText("lost");
    closeEnd(readerGone.writeEnd);

    Pipe later = makePipe();
    SetStdHandle(STD_OUTPUT_HANDLE, later.writeEnd);
    tul::writeText("dropped too");
    closeEnd(later.writeEnd);
    EXPECT_EQ(drain(later.readEnd), "");
    closeEnd(later.readEnd);

    // The reader went away: status 2, but nothing to say about it.
    Pipe errors = makePipe();
    SetStdHandle(STD_ERROR_HANDLE, errors.writeEnd);
    EXPECT_TRUE(tul::reportLostOutput());
    closeEnd(errors.writeEnd);
    EXPECT_EQ(drain(errors.readEnd), "");
    closeEnd(errors.readEnd);

    SetStdHandle(STD_ERROR_HANDLE, savedError);
    SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
}

}  // namespace
