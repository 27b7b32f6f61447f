#include "engine/GameRuntime.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Universal.h"
#include "graphics/fonts/Label.h"
#include "graphics/shaders/ShaderClasses.h"
#include "graphics/transitions/TransitionClasses.h"
#include "platform/Application.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/display/Sprite.h"
#include "platform/media/AudioSystem.h"
#include "utils/KitClasses.h"

namespace velmora {

namespace {

platform::Application* attachedApp = nullptr;
platform::Notification<>::Id audioFrameId = 0;

}  // namespace

void GameRuntime::install() {
    registerKitClasses();
    registerTransitionClasses();
    registerShaderClasses();
    Label::record();

    Engine::factory = [](Universal& root) { return std::make_unique<Engine>(root, root.maskLayer); };
}

void GameRuntime::attach(platform::Application& app) {
    attachedApp = &app;

    namespace media = platform::media;
    // The game's output device opens while the first scene loads, not
    // before it; the first sound waits for it. Called once the window is
    // made (see ApplicationMain::create).
    if (media::AudioSystem::backend() == media::AudioBackend::None) {
        if (app.backendName() == "sdl")
            media::AudioSystem::startInBackground();
        else
            media::AudioSystem::start(media::AudioBackend::Headless);
    }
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
