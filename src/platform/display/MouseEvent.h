#pragma once
#include <string>

#include "platform/display/Event.h"

namespace platform::display {

// A pointer event on the stage: a button, a move or the wheel.
class MouseEvent : public Event {
public:
    static inline const std::string MOUSE_DOWN = "mouseDown";
    static inline const std::string MOUSE_UP = "mouseUp";
    static inline const std::string MOUSE_MOVE = "mouseMove";
    static inline const std::string MOUSE_OUT = "mouseOut";
    static inline const std::string MOUSE_WHEEL = "mouseWheel";
    static inline const std::string RIGHT_MOUSE_DOWN = "rightMouseDown";
    static inline const std::string RIGHT_MOUSE_UP = "rightMouseUp";
    static inline const std::string MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static inline const std::string MIDDLE_MOUSE_UP = "middleMouseUp";

    MouseEvent(std::string type, double stageX, double stageY, int delta = 0)
        : Event(std::move(type), true, false), stageX(stageX), stageY(stageY), delta(delta) {}

    // Window pixels.
    double stageX;
    double stageY;
    // Wheel steps (positive: away from the user); 0 for other events.
    int delta;
    // When the button went down or up, on the platform's millisecond timer
    // (the device's own time: a frame polls the events of the time since the
    // last one, and each happened at its own moment); 0 for other events.
    double time = 0;
};

}  // namespace platform::display
