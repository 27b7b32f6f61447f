#pragma once
// A level button of the level selection: green when its level is unlocked,
// red when not; its medal star below it; a click (its own press released
// over it) on an unlocked button opens the level, over a locked one it is refused; a gold medal shows the
// level's quote on hover.
#include <cstdint>

#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"
#include "utils/Value.h"

namespace game {

class LevelButton : public velmora::ActorScript {
public:
    explicit LevelButton(velmora::ActorBase* actor) : ActorScript(actor) {}

    velmora::Value _SCENE;
    double _level = 0;
    velmora::Value _StarBonus;
    double _StarsNumber = 0;

    void init() override;
    // The progress recovery for this level: gold medals for every level below
    // it and the help pages unlocked.
    void _customBlock_Cheat();

    static const velmora::ClassRecord& record();

private:
    void click();

    std::uint64_t press_ = 0;  // the button's own press, until its release
};

}  // namespace game
