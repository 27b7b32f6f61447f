/*
 * Fades out channel 9, starts the scene's music a moment later and, once the player has reached
 * the closing level, shows an unlock banner a single time. The game attribute
 * DisplayedLastAchievment remembers that the banner was asked for.
 */
#include "scripts/presentation/SceneEvents_5.h"

#include "scripts/GameSave.h"
#include "scripts/GameTools.h"
#include "scripts/presentation/PresentationTools.h"
#include "utils/ClassInfo.h"

namespace game {

namespace {
constexpr int MUSIC = 616, BANNER = 722, CLOSING_LEVEL = 37;
}

void SceneEvents_5::init() {
    velmora::Script::fadeSoundOnChannel(9, 0.5, 0);
    velmora::Script::runLater(100, [](velmora::TimedTask&) {
        game::sayToScene("Sound_Manager", "_customBlock__PlayLoop",
                   {velmora::Script::getSound(MUSIC), Value(1.0), Value(50.0)});
    });
    Value level = velmora::Script::getGameAttribute("LevelNumber");
    // The type test comes first, so a LevelNumber that is not a number skips the banner; 36 skips
    // it too, 37 passes.
    if (level.isNumber() && level.toFloat() >= CLOSING_LEVEL && !gameFlag("DisplayedLastAchievment")) {
        // Set and saved at once, not in the delayed task, so the banner does not depend on a
        // second visit.
        setGame("DisplayedLastAchievment", Value(true));
        velmora::Script::runLater(500, [](velmora::TimedTask&) {
            velmora::Actor* banner = createInFront(BANNER, 960, 333);
            say(banner, "ActorEvents_722", "_customBlock_SetLeaveScene");
            say(banner, "ActorEvents_722", "_customBlock_SetAchivementText", {Value(double(CLOSING_LEVEL))});
        });
        saveProgress();
    }
}

const velmora::ClassRecord& SceneEvents_5::record() {
    static const velmora::ClassRecord& r =
        velmora::ClassInfo<SceneEvents_5>("SceneEvents_5")
            .base(velmora::SceneScript::record())
            .field("_DisplayedAchievment", &SceneEvents_5::_DisplayedAchievment, "DisplayedAchievment")
            .registerClass();
    return r;
}

}  // namespace game
