#pragma once
// The common part of a board's three buttons (end of level, retry, help):
// they fade and grow in when placed, take a hover look when the pointer
// enters and lose it when it leaves, each under its own sheet's conditions,
// and act on a press over them.
#include <functional>

#include "behavior/ActorScript.h"

namespace velmora {
class Actor;
}

namespace game {

class BoardButton : public velmora::ActorScript {
public:
    static constexpr double REST_SCALE = 0.8, REST_ALPHA = 0.7;
    static constexpr double HOVER_SCALE = 0.9, HOVER_ALPHA = 0.9;

    explicit BoardButton(velmora::ActorBase* actor) : ActorScript(actor) {}

    // The pointer is over the button (hover look on).
    bool _Entered = false;

    void init() override;

protected:
    // The sheet's conditions for starting and ending the hover look, and its press.
    virtual bool mayEnter() const = 0;
    virtual bool mayLeave() const = 0;
    virtual void pressed() = 0;
    // Whether a press on the button is its own now: one it would do nothing
    // with is left to what lies under it (a page's), never taken silently.
    virtual bool takesPresses() const { return true; }

    // The button's own actor while it lives, else nullptr.
    velmora::Actor* self() const;
    bool enabled() const;
    // Uniform linear growth and linear fade of the button.
    void grow(double scale, double seconds) const;
    void fade(double alpha, double seconds) const;
    // A task after ms, bound to the button (it ends with the button).
    void later(double ms, std::function<void()> f) const;
};

}  // namespace game
