// The wait for a key on the real console input: the key press that ends it
// is taken from the queue with whatever came before it, and nothing after it.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "console/console.hpp"
#include "tests/windows/console_events.hpp"

namespace {

using tul::test::keyEvent;

INPUT_RECORD mouseMove() {
    INPUT_RECORD event = tul::test::otherEvent(MOUSE_EVENT);
    event.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
    return event;
}

HANDLE openConsoleInput() {
    return CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

TEST(KeyTaking, TakesTheKeyDownAndLeavesWhatFollows) {
    // Run without a console (from a pipe, or under wine without a terminal),
    // the test makes one of its own.
    HANDLE input = openConsoleInput();
    if (input == INVALID_HANDLE_VALUE && AllocConsole()) input = openConsoleInput();
    if (input == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console could be had";
    FlushConsoleInputBuffer(input);
    const INPUT_RECORD typed[] = {mouseMove(), keyEvent(VK_SHIFT, true), keyEvent('X', true, L'x'),
                                  keyEvent('X', false, L'x'), keyEvent('Y', true, L'y')};
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input, typed, 5, &written));
    ASSERT_EQ(written, 5u);

    tul::waitForKey();

    // A console on a terminal may queue events of its own (a new size, focus),
    // so only the keys are counted.
    std::vector<INPUT_RECORD> queue(64);
    DWORD count = 0;
    ASSERT_TRUE(PeekConsoleInputW(input, queue.data(), static_cast<DWORD>(queue.size()), &count));
    std::vector<INPUT_RECORD> left;
    for (DWORD i = 0; i < count; ++i) {
        if (queue[i].EventType == KEY_EVENT) left.push_back(queue[i]);
    }
    ASSERT_EQ(left.size(), 2u) << "the key events after the key press must stay, and only they";
    EXPECT_EQ(left[0].Event.KeyEvent.wVirtualKeyCode, 'X');
    EXPECT_FALSE(left[0].Event.KeyEvent.bKeyDown);
    EXPECT_EQ(left[1].Event.KeyEvent.wVirtualKeyCode, 'Y');
    EXPECT_TRUE(left[1].Event.KeyEvent.bKeyDown);
    FlushConsoleInputBuffer(input);
    CloseHandle(input);
}

}  // namespace
