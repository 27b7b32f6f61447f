#pragma once
// The unlock banner: slides in from the right with its caption over the
// quote's title, slides out to the left 4 s later; a click leads to the
// level selection.
#include "behavior/ActorScript.h"
#include "scripts/common/GameTools.h"

namespace game {

class UnlockBanner : public velmora::ActorScript {
public:
    explicit UnlockBanner(velmora::ActorBase* actor) : velmora::ActorScript(actor) {}

    ActorHandle _AchievementTitle, _Unlocked;
    bool _LeaveScene = false;

    void init() override;
    void SetAchivementText(double level);

    static const velmora::ClassRecord& record();
};

}  // namespace game
