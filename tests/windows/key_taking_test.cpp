// The wait for a key on the real console input: the key press that ends it
// is taken from the queue, and what was queued behind it is discarded.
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

TEST(KeyTaking, TakesTheKeyDownAndDiscardsWhatWasQueuedAfterIt) {
    // Run without a console (from a pipe, or under wine without a terminal),
    // the test makes one of its own.
    HANDLE input = openConsoleInput();
    if (input == INVALID_HANDLE_VALUE && AllocConsole()) input = openConsoleInput();
    if (input == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console could be had";
    FlushConsoleInputBuffer(input);
    // A paste of "x", Enter and "12" behind the key: none of it may reach
    // the command prompt after the run.
    const INPUT_RECORD typed[] = {mouseMove(),
                                  keyEvent(VK_SHIFT, true),
                                  keyEvent('X', true, L'x'),
                                  keyEvent('X', false, L'x'),
                                  keyEvent('Y', true, L'y'),
                                  keyEvent(VK_RETURN, true, L'\r'),
                                  keyEvent('1', true, L'1'),
                                  keyEvent('2', true, L'2')};
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input, typed, 8, &written));
    ASSERT_EQ(written, 8u);

    tul::waitForKey();

    // A console on a terminal may queue events of its own (a new size, focus),
    // so only the keys are counted.
    std::vector<INPUT_RECORD> queue(64);
    DWORD count = 0;
    ASSERT_TRUE(PeekConsoleInputW(input, queue.data(), static_cast<DWORD>(queue.size()), &count));
    DWORD keysLeft = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (queue[i].EventType == KEY_EVENT) ++keysLeft;
    }
    EXPECT_EQ(keysLeft, 0u) << "what was queued behind the key press must be discarded";
    CloseHandle(input);
}

}  // namespace
