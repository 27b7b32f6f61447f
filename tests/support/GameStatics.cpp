/*
 * Resets the game's global state in one call, for a caller that drives ApplicationMain itself and
 * has no GameRun to do it on destruction.
 */
#include "support/GameStatics.h"

#include "behavior/Script.h"
#include "engine/ApplicationMain.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "engine/Universal.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/sound/SoundHooks.h"
#include "platform/Timer.h"
#include "platform/utils/Assets.h"
#include "utils/motion/TweenManager.h"

namespace velmora::testing {

void resetGameStatics() {
    ApplicationMain::resetStatics();
    Engine::resetStatics();
    Universal::resetStatics();
    Config::resetStatics();
    GameModel::resetStatics();
    Data::resetStatics();
    EngineSeams::resetStatics();
    Script::resetStatics();
    TweenManager::resetStatics();
    SoundHooks::resetStatics();
    platform::utils::Assets::reset();
    // An empty clock replaces the injected one, so a test's own clock object may go after this
    // call.
    platform::Timer::setClock({});
}

}  // namespace velmora::testing
