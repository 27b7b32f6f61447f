#include "scripts/quotes/QuoteScene.h"

#include "scripts/common/GameSave.h"
#include "scripts/common/GameTools.h"
#include "scripts/common/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr int MUSIC = 616, BANNER = 722, CLOSING_LEVEL = 37;
}

void QuoteScene::init() {
    velmora::Script::fadeSoundOnChannel(9, 0.5, 0);
    velmora::Script::runLater(100, [](velmora::TimedTask&) {
        game::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                   {velmora::Script::getSound(MUSIC), Value(1.0), Value(50.0)});
    });
    Value level = velmora::Script::getGameAttribute("LevelNumber");
    if (level.isNumber() && level.toFloat() >= CLOSING_LEVEL && !gameFlag("DisplayedLastAchievment")) {
        setGame("DisplayedLastAchievment", Value(true));
        velmora::Script::runLater(500, [](velmora::TimedTask&) {
            velmora::Actor* banner = createInFront(BANNER, 960, 333);
            say(banner, "ActorEvents_722", "_customBlock_SetLeaveScene");
            say(banner, "ActorEvents_722", "_customBlock_SetAchivementText", {Value(double(CLOSING_LEVEL))});
        });
        saveProgress();
    }
}

const velmora::ClassRecord& QuoteScene::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<QuoteScene>("QuoteScene")
            .base(velmora::SceneScript::record())
            .field("_DisplayedAchievment", &QuoteScene::_DisplayedAchievment, "DisplayedAchievment")
            .registerClass();
    return r;
}

}  // namespace game
