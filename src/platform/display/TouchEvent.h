#pragma once
#include <string>

#include "platform/display/Event.h"

namespace platform::display {

// One touch point beginning, moving or ending on the stage.
class TouchEvent : public Event {
public:
    static inline const std::string TOUCH_BEGIN = "touchBegin";
    static inline const std::string TOUCH_MOVE = "touchMove";
    static inline const std::string TOUCH_END = "touchEnd";

    TouchEvent(std::string type, int touchPointID, double stageX, double stageY)
        : Event(std::move(type), true, false), touchPointID(touchPointID), stageX(stageX), stageY(stageY) {}

    int touchPointID;
    double stageX;  // window pixels
    double stageY;
    // When the finger moved, on the platform's millisecond timer; 0: no known time.
    double time = 0;
};

}  // namespace platform::display
