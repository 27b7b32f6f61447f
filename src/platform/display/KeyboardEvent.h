#pragma once
#include <string>

#include "platform/display/Event.h"

namespace platform::display {

// A key went down ("keyDown", repeated while it is held) or up ("keyUp").
// keyCode is the platform's key code (65 for A, 13 for Enter ...).
class KeyboardEvent : public Event {
public:
    static inline const std::string KEY_DOWN = "keyDown";
    static inline const std::string KEY_UP = "keyUp";

    KeyboardEvent(std::string type, int keyCode, bool repeat = false)
        : Event(std::move(type), true, false), keyCode(keyCode), repeat(repeat) {}

    int keyCode;
    // An automatic repeat of a held key.
    bool repeat;
    // When the key went down or up, on the platform's millisecond timer (the
    // device's own time: a frame polls the events of the time since the last
    // one, and each happened at its own moment); 0: no known time.
    double time = 0;
};

}  // namespace platform::display
