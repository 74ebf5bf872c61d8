// Modifier keys alone are part of a key press still to come, so they do not
// count; everything else that goes down does.
#include "console/windows/key_press.hpp"

namespace tul {
namespace {

bool isModifierKey(WORD virtualKey) {
    switch (virtualKey) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU: return true;
        default: return false;
    }
}

}  // namespace

bool isKeyPress(const INPUT_RECORD& event) {
    if (event.EventType != KEY_EVENT) return false;
    const KEY_EVENT_RECORD& key = event.Event.KeyEvent;
    return key.bKeyDown && !isModifierKey(key.wVirtualKeyCode);
}

std::size_t eventsThroughKeyPress(const INPUT_RECORD* events, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (isKeyPress(events[i])) return i + 1;
    }
    return 0;
}

}  // namespace tul
