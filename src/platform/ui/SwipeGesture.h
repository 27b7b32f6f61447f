#pragma once
// A swipe recogniser on a view: it follows the stage's pointer ("mouseDown",
// "mouseMove", "mouseUp", "mouseOut") and, when the pointer went down and
// up again at least MIN_DISTANCE window pixels away within MAX_TIME ms,
// dispatches a SwipeGesture::Event ("nubo_gesture_swipe") with the swipe's
// vector on the view.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Event.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Point.h"

namespace platform::display {
class DisplayObject;
class Stage;
}  // namespace platform::display

namespace platform::ui {

class SwipeGesture {
public:
    static inline const std::string SWIPE = "nubo_gesture_swipe";
    static constexpr double MIN_DISTANCE = 40;
    static constexpr int MAX_TIME = 600;

    class Event : public display::Event {
    public:
        explicit Event(display::Point v) : display::Event(SWIPE), vector(v) {}
        display::Point vector;  // x right, y down
    };

    // Follows `stage`'s pointer; reports on `view` (which must outlive it
    // or detach() must run first). A stage owned by a shared pointer may go first.
    SwipeGesture(display::Stage& stage, display::EventDispatcher& view);
    ~SwipeGesture();
    SwipeGesture(const SwipeGesture&) = delete;
    SwipeGesture& operator=(const SwipeGesture&) = delete;
    void detach();

private:
    display::Stage* stage_;
    std::weak_ptr<display::DisplayObject> stageOwner_;
    bool stageShared_ = false;
    display::EventDispatcher* view_;
    display::ListenerId down_ = 0, up_ = 0, out_ = 0;
    bool tracking_ = false;
    display::Point start_;
    std::int64_t startTime_ = 0;
};

}  // namespace platform::ui
