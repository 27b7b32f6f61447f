#include "engine/GameRuntime.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/Universal.h"
#include "graphics/G.h"
#include "graphics/transitions/TransitionClasses.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/sound/SoundChannel.h"
#include "models/sound/SoundHooks.h"
#include "platform/Application.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/display/Sprite.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/utils/Assets.h"
#include "utils/KitClasses.h"

namespace velmora {

namespace {

platform::Application* attachedApp = nullptr;
platform::Notification<>::Id audioFrameId = 0;

std::string assetPath(const std::string& asset) {
    auto path = platform::utils::Assets::getPath(asset);
    return path ? *path : asset;
}

}  // namespace

void GameRuntime::install() {
    registerKitClasses();
    registerTransitionClasses();

    SoundHooks::getPath = [](const std::string& asset) { return assetPath(asset); };
    SoundHooks::getSound = [](const std::string& asset) {
        return platform::media::Sound::fromFile(assetPath(asset));
    };

    // A full game reload rebuilds the engine: the running scene's actors,
    // layers and definition go before the game model and data they come from.
    ApplicationMain::setResetStatics("Actor", [] {
        if (Engine* engine = Engine::current()) engine->cleanup();
    });
    ApplicationMain::setResetStatics("GameModel", [] { GameModel::resetStatics(); });
    ApplicationMain::setResetStatics("Data", [] { Data::resetStatics(); });
    ApplicationMain::setResetStatics("G", [] { G::resetStatics(); });
    ApplicationMain::setResetStatics("Font", [] { Font::resetStatics(); });
    ApplicationMain::setResetStatics("SoundChannel", [] { SoundChannel::resetStatics(); });
    ApplicationMain::setResetStatics("Animation", [] { Animation::resetStatics(); });

    Engine::factory = [](Universal& root) { return std::make_unique<Engine>(root, root.maskLayer); };
}

void GameRuntime::attach(platform::Application& app) {
    attachedApp = &app;

    namespace media = platform::media;
    if (media::AudioSystem::backend() == media::AudioBackend::None)
        media::AudioSystem::start(app.backendName() == "sdl" ? media::AudioBackend::Device
                                                              : media::AudioBackend::Headless);
    // Streams are refilled and ends of sounds reported once per frame,
    // before the engine's step.
    audioFrameId = app.onFrame.add([] { media::AudioSystem::update(); });
}

void GameRuntime::resetStatics() {
    if (attachedApp) attachedApp->onFrame.remove(audioFrameId);
    audioFrameId = 0;
    attachedApp = nullptr;
    platform::media::AudioSystem::shutdown();
    Engine::factory = nullptr;
}

}  // namespace velmora
