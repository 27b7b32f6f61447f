#pragma once
// Walks the actor left and right under two named controls (or two custom
// events), with walk and idle animations per direction.
#include <string>

#include "behavior/ActorScript.h"

namespace game {

class HorizontalWalk : public velmora::ActorScript {
public:
    explicit HorizontalWalk(velmora::ActorBase* actor) : ActorScript(actor) {}

    std::string _LeftControl;
    std::string _RightControl;
    double _MoveX = 0;
    bool _UseControls = true;
    bool _PreventVerticalMovement = false;
    double _StartY = 0;
    std::string _LeftAnimationIdle;
    std::string _LeftAnimation;
    std::string _RightAnimationIdle;
    double _Speed = 30;
    std::string _RightAnimation;
    bool _UseAnimations = true;
    bool _StopTurning = true;

    void init() override;
    void _customEvent_MoveLeft() { _MoveX = -1; }
    void _customEvent_MoveRight() { _MoveX = 1; }

    static const velmora::ClassRecord& record();

private:
    void step();
};

}  // namespace game
