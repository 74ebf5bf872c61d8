// Which console input events end the final wait.
#include <gtest/gtest.h>

#include <vector>

#include "console/windows/key_press.hpp"
#include "tests/windows/console_events.hpp"

namespace {

using tul::test::keyEvent;
using tul::test::otherEvent;

TEST(KeyPress, CountsKeyDownsOfAnyKeyButModifiers) {
    const struct {
        const char* name;
        WORD virtualKey;
        bool counts;
    } cases[] = {
        {"A", 'A', true},
        {"digit", '1', true},
        {"Enter", VK_RETURN, true},
        {"Escape", VK_ESCAPE, true},
        {"Space", VK_SPACE, true},
        {"F1", VK_F1, true},
        {"Left", VK_LEFT, true},
        {"Caps Lock", VK_CAPITAL, true},
        {"Windows", VK_LWIN, true},
        {"Shift", VK_SHIFT, false},
        {"Left Shift", VK_LSHIFT, false},
        {"Right Shift", VK_RSHIFT, false},
        {"Ctrl", VK_CONTROL, false},
        {"Left Ctrl", VK_LCONTROL, false},
        {"Right Ctrl", VK_RCONTROL, false},
        {"Alt", VK_MENU, false},
        {"Left Alt", VK_LMENU, false},
        {"Right Alt", VK_RMENU, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tul::isKeyPress(keyEvent(c.virtualKey, true)), c.counts) << c.name;
        EXPECT_FALSE(tul::isKeyPress(keyEvent(c.virtualKey, false))) << c.name << " released";
    }
}

TEST(KeyPress, IgnoresEventsThatAreNotKeys) {
    for (const WORD type : {WORD(MOUSE_EVENT), WORD(FOCUS_EVENT), WORD(MENU_EVENT), WORD(WINDOW_BUFFER_SIZE_EVENT)}) {
        // A non-key record whose union bytes would read as a key-down of 'A'.
        INPUT_RECORD event = keyEvent('A', true, L'a');
        event.EventType = type;
        EXPECT_FALSE(tul::isKeyPress(event)) << type;
    }
}

TEST(KeyPress, FindsTheFirstKeyBehindAnyNumberOfOtherEvents) {
    std::vector<INPUT_RECORD> queue;
    for (int i = 0; i < 40; ++i) {
        queue.push_back(otherEvent(MOUSE_EVENT));
        queue.push_back(keyEvent(VK_SHIFT, true));
        queue.push_back(keyEvent('X', false, L'x'));
    }
    EXPECT_EQ(tul::eventsThroughKeyPress(queue.data(), queue.size()), 0u);
    queue.push_back(keyEvent(VK_DOWN, true));
    queue.push_back(keyEvent(VK_DOWN, false));
    queue.push_back(keyEvent('Y', true, L'y'));
    EXPECT_EQ(tul::eventsThroughKeyPress(queue.data(), queue.size()), 121u) << "up to the first key press only";
    EXPECT_EQ(tul::eventsThroughKeyPress(queue.data(), 120), 0u) << "looked past the given count";
    EXPECT_EQ(tul::eventsThroughKeyPress(nullptr, 0), 0u);
}

}  // namespace
