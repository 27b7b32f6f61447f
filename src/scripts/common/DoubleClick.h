#pragma once
// The presses of one double (or triple) click. A desktop counts a press
// that comes within its double-click time of the press before it as part of
// the same click, and players double-click out of habit: a press within that
// time of a press that acted belongs to the click that acted, and acts as
// nothing more. Each press of the click starts the wait again, so a burst of
// presses at any desktop pace is one click, and a press after a pause longer
// than the double-click time is a click of its own. A press that acted on
// nothing (refused) starts no click.
//
// The wait runs on the engine's timed tasks, bound to the owner's actor: a
// press is handled in the step of its own time, so the wait is exact to a
// step whatever the length of the game's frames.
namespace velmora {
class Actor;
}

namespace game {

class DoubleClick {
public:
    // A desktop's double-click time at its longest common setting.
    static constexpr int DOUBLE_CLICK_MS = 500;

    // A press now that belongs to the click under way: true, and the wait
    // starts again; false when no click is under way (nothing changes).
    bool continues(velmora::Actor* owner);
    // A click acts now: the presses of the double-click time that follows
    // belong to it.
    void hold(velmora::Actor* owner);
    // A press now that acts unless it belongs to the click under way: true
    // when it starts a click of its own (and holds it).
    bool press(velmora::Actor* owner);
    // Whether a press now would belong to the click under way.
    bool waiting() const { return waiting_; }
    // Forgets the click under way (the owner starts again).
    void reset();

private:
    bool waiting_ = false;
    int wait_ = 0;  // the latest wait; earlier ones that end change nothing
};

}  // namespace game
