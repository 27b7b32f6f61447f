/*
 * Turns a direction in _MoveX into horizontal velocity and a matching animation on each update.
 * The direction comes from the two controls or, when they are off, from the custom events. It is
 * used up by the update, which clears it afterwards.
 */
#include "scripts/movement/HorizontalWalk.h"

#include "scripts/common/GameTools.h"
#include "scripts/common/ScriptHelpers.h"
#include "utils/ClassInfo.h"

namespace game {

void HorizontalWalk::init() {
    velmora::Actor* self = ScriptHelpers::actorOf(*this);
    if (!self) return;
    // This height is what step restores when vertical movement is prevented.
    _StartY = self->getY();
    addWhenUpdatedListener(nullptr, [this](double, velmora::ListenerList<double>&) { step(); });
}

void HorizontalWalk::step() {
    velmora::Actor* self = liveActor(ScriptHelpers::actorOf(*this));
    if (!self || !ScriptHelpers::isEnabled(*this)) return;
    // Overwrites whatever a custom event stored, so the events count only with _UseControls off.
    // Right minus left makes both keys together give 0.
    if (_UseControls)
        _MoveX = (velmora::Script::isKeyDown(Value(_RightControl)) ? 1 : 0) -
                 (velmora::Script::isKeyDown(Value(_LeftControl)) ? 1 : 0);
    self->setXVelocity(_Speed * _MoveX);
    if (_PreventVerticalMovement) {
        self->setY(_StartY, true, true);
        self->setYVelocity(0);
    }
    // Has to run before _MoveX is cleared; a standing actor keeps its spin.
    if (_StopTurning && _MoveX != 0) self->setAngularVelocity(0);
    // An event therefore moves the actor for one update only and must be sent again to keep it
    // walking.
    _MoveX = 0;
    if (!_UseAnimations) return;
    const double vx = self->getXVelocity();
    if (vx == 0) {
        // Only a walking animation is swapped for its idle one, so another animation set elsewhere
        // is left to play while the actor stands.
        const std::string current = self->getAnimation();
        if (current == _LeftAnimation)
            self->setAnimation(_LeftAnimationIdle);
        else if (current == _RightAnimation)
            self->setAnimation(_RightAnimationIdle);
    } else if (vx < 0) {
        self->setAnimation(_LeftAnimation);
    } else {
        self->setAnimation(_RightAnimation);
    }
}

const velmora::ClassRecord& HorizontalWalk::record() {
    using T = HorizontalWalk;
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<T>("HorizontalWalk")
            .base(velmora::ActorScript::record())
            .constructor<velmora::ActorBase*>()
            .field("_LeftControl", &T::_LeftControl, "Left Control")
            .field("_RightControl", &T::_RightControl, "Right Control")
            .field("_MoveX", &T::_MoveX, "Move X")
            .field("_UseControls", &T::_UseControls, "Use Controls")
            .field("_PreventVerticalMovement", &T::_PreventVerticalMovement, "Prevent Vertical Movement")
            .field("_StartY", &T::_StartY, "Start Y")
            .field("_LeftAnimationIdle", &T::_LeftAnimationIdle, "Left Animation (Idle)")
            .field("_LeftAnimation", &T::_LeftAnimation, "Left Animation")
            .field("_RightAnimationIdle", &T::_RightAnimationIdle, "Right Animation (Idle)")
            .field("_Speed", &T::_Speed, "Speed")
            .field("_RightAnimation", &T::_RightAnimation, "Right Animation")
            .field("_UseAnimations", &T::_UseAnimations, "Use Animations")
            .field("_StopTurning", &T::_StopTurning, "Stop Turning")
            .method("_customEvent_MoveLeft", &T::_customEvent_MoveLeft)
            .method("_customEvent_MoveRight", &T::_customEvent_MoveRight)
            .registerClass();
    return r;
}

}  // namespace game
