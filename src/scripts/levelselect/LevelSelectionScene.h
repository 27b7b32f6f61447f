#pragma once
// The event sheet of the level selection: creates the quote panel and, when
// no level is unlocked, the offer to recover lost progress; holds the flag
// that arms the recovery.
#include "behavior/SceneScript.h"
#include "utils/Value.h"

namespace game {

class LevelSelectionScene : public velmora::SceneScript {
public:
    velmora::Value _TempActor;
    velmora::Value _ActorAchievment;
    bool _CheatActivated = false;

    void init() override;

    static const velmora::ClassRecord& record();
};

}  // namespace game
