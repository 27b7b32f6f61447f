/*
 * Recognises a swipe through three stage listeners that share the tracking state: a press records
 * place and time, a release measures against them, and a mouse-out cancels. Only the end points
 * count, not the path between.
 */
#include "platform/ui/SwipeGesture.h"

#include <cmath>

#include "platform/Timer.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"

namespace platform::ui {

using display::MouseEvent;

SwipeGesture::SwipeGesture(display::Stage& stage, display::EventDispatcher& view)
    : stage_(&stage), stageOwner_(stage.weak_from_this()), view_(&view) {
    // Remembered now, because a stage without a shared owner also gives an expired pointer, and
    // detach() must still remove its listeners.
    stageShared_ = !stageOwner_.expired();
    down_ = stage.addEventListener(MouseEvent::MOUSE_DOWN, [this](display::Event& e) {
        auto& m = static_cast<MouseEvent&>(e);
        tracking_ = true;
        start_ = {m.stageX, m.stageY};
        startTime_ = Timer::getTimer();
    });
    up_ = stage.addEventListener(MouseEvent::MOUSE_UP, [this](display::Event& e) {
        if (!tracking_) return;
        tracking_ = false;
        auto& m = static_cast<MouseEvent&>(e);
        display::Point v{m.stageX - start_.x, m.stageY - start_.y};
        // Both limits are inclusive: 30 right and 30 down is about 42.4 pixels, enough within 600
        // ms.
        if (Timer::getTimer() - startTime_ > MAX_TIME || std::hypot(v.x, v.y) < MIN_DISTANCE) return;
        Event swipe(v);
        view_->dispatchEvent(swipe);
    });
    out_ = stage.addEventListener(MouseEvent::MOUSE_OUT, [this](display::Event&) { tracking_ = false; });
}

SwipeGesture::~SwipeGesture() { detach(); }

void SwipeGesture::detach() {
    if (!stage_) return;
    if (!(stageShared_ && stageOwner_.expired()))
        for (auto id : {down_, up_, out_}) stage_->removeEventListener(id);
    stage_ = nullptr;
    view_ = nullptr;
}

}  // namespace platform::ui
