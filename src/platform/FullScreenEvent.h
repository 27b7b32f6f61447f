#pragma once
// "fullScreen": the window entered or left full screen.
#include "platform/display/Event.h"

namespace platform {

class FullScreenEvent : public display::Event {
public:
    FullScreenEvent(std::string type, bool bubbles, bool cancelable, bool fullScreen, bool interactive)
        : Event(std::move(type), bubbles, cancelable), fullScreen(fullScreen), interactive(interactive) {}
    bool fullScreen;
    bool interactive;
};

}  // namespace platform
