/*
 * Starts the game inside a test, steps it by hand and clears it away again. The constructor sets
 * the folder, clock, configuration and sound before it creates the application, then runs frames
 * until an engine exists. After that the test drives time itself: frame() goes through pass(), so
 * clock and mixed sound have moved on before the application runs. The destructor undoes the
 * global state.
 */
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

GameRun::GameRun(const std::string& runDir, const std::string& backend, int startFrameMs, bool loopbackAudio,
                 std::int64_t clockStart)
    : oldDir_(std::filesystem::current_path()), loopback_(loopbackAudio) {
    std::filesystem::current_path(runDir);
    clock.now = clockStart;
    platform::Timer::setClock(clock.clock());
    Config::resetStatics();
    Config::load();
    Input::loadInputConfig();  // as the entry point does
    ApplicationMain::backend = backend;
    ApplicationMain::runLoop = false;
    if (loopback_)
        platform::media::AudioSystem::start(platform::media::AudioBackend::Loopback);
    else
        platform::media::AudioSystem::start(platform::media::AudioBackend::Headless,
                                            [this] { return static_cast<double>(clock.now); });
    GameRuntime::install();
    ApplicationMain::wireGame = true;
    ApplicationMain::create(nullptr);
    // Gives up after 100 frames, so Engine::engine can still be null when the constructor returns.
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
    // Done while the member `clock` still exists, so the timer does not keep a clock that is about
    // to go.
    platform::Timer::setClock({});
    std::filesystem::current_path(oldDir_);
}

void GameRun::frame(int ms) {
    pass(ms);
    ApplicationMain::app->runFrame();
}

void GameRun::pass(int ms) {
    clock.advance(ms);
    if (loopback_) {
        // Whole frames of output for the time since the start, so that the
        // output's clock and the game's never drift apart.
        using platform::media::AudioSystem;
        // Frames come from the running total, not from ms alone, so rounding never adds up. At a
        // rate of 44100, two steps of 16 ms give 705 and then 706 frames, 1411 in all, where
        // rounding each alone would give 1410.
        const std::int64_t before = mixedMs_ * AudioSystem::LOOPBACK_RATE / 1000;
        mixedMs_ += ms;
        const auto frames = static_cast<int>(mixedMs_ * AudioSystem::LOOPBACK_RATE / 1000 - before);
        const std::size_t at = audio.size();
        audio.resize(at + static_cast<std::size_t>(frames) * 2);
        AudioSystem::render(audio.data() + at, frames);
    }
}

}  // namespace velmora::testing
