#include "support/GameRun.h"

#include "behavior/Script.h"
#include "engine/ApplicationMain.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/Universal.h"
#include "input/Input.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "platform/Application.h"
#include "platform/media/AudioSystem.h"
#include "platform/utils/Assets.h"
#include "utils/motion/TweenManager.h"

namespace velmora::testing {

GameRun::GameRun(const std::string& runDir, const std::string& backend, int startFrameMs)
    : oldDir_(std::filesystem::current_path()) {
    std::filesystem::current_path(runDir);
    platform::Timer::setClock(clock.clock());
    Config::resetStatics();
    Config::load();
    Input::loadInputConfig();  // as the entry point does
    ApplicationMain::backend = backend;
    ApplicationMain::runLoop = false;
    platform::media::AudioSystem::start(platform::media::AudioBackend::Headless,
                                        [this] { return static_cast<double>(clock.now); });
    GameRuntime::install();
    ApplicationMain::wireGame = true;
    ApplicationMain::create(nullptr);
    for (int i = 0; i < 100 && !Engine::engine; ++i) frame(startFrameMs);
}

GameRun::~GameRun() {
    Input::resetStatics();
    ApplicationMain::resetStatics();
    Engine::resetStatics();
    Universal::resetStatics();
    Config::resetStatics();
    GameModel::resetStatics();
    Data::resetStatics();
    Script::resetStatics();
    TweenManager::resetStatics();
    platform::utils::Assets::reset();
    platform::Timer::setClock({});
    std::filesystem::current_path(oldDir_);
}

void GameRun::frame(int ms) {
    clock.advance(ms);
    ApplicationMain::app->runFrame();
}

}  // namespace velmora::testing
