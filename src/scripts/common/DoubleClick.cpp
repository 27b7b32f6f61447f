#include "scripts/common/DoubleClick.h"

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "utils/TimedTask.h"

namespace game {

bool DoubleClick::continues(velmora::Actor* owner) {
    if (!waiting_) return false;
    hold(owner);
    return true;
}

bool DoubleClick::press(velmora::Actor* owner) {
    if (continues(owner)) return false;
    hold(owner);
    return true;
}

void DoubleClick::hold(velmora::Actor* owner) {
    if (!owner) return;
    waiting_ = true;
    const int wait = ++wait_;
    // The step of the press has counted towards the wait already: one step
    // more, so that a press exactly DOUBLE_CLICK_MS later still belongs.
    velmora::Script::runLater(
        DOUBLE_CLICK_MS + velmora::Script::getStepSize(), [this, wait](velmora::TimedTask&) {
            if (wait == wait_) waiting_ = false;
        },
        owner);
}

void DoubleClick::reset() {
    waiting_ = false;
    ++wait_;
}

}  // namespace game
