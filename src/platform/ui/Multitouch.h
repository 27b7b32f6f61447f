#pragma once
// Touch input of the platform: touch points are reported as "touchBegin",
// "touchMove" and "touchEnd" on the stage.
#include <string>

namespace platform::ui {

class Multitouch {
public:
    static constexpr bool supportsTouchEvents = true;
    // "touchPoint" (each point reported) or "none".
    static inline std::string inputMode = "none";
};

}  // namespace platform::ui
