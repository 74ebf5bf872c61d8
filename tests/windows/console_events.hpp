// Console input events as the tests make them up.
#pragma once

#include <windows.h>

namespace tul::test {

inline INPUT_RECORD keyEvent(WORD virtualKey, bool down, wchar_t character = 0) {
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    event.Event.KeyEvent.uChar.UnicodeChar = character;
    return event;
}

// An event of a kind that is not a key, with nothing else set.
inline INPUT_RECORD otherEvent(WORD type) {
    INPUT_RECORD event{};
    event.EventType = type;
    return event;
}

}  // namespace tul::test
