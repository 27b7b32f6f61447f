#include "engine/GameRuntime.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "engine/Universal.h"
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

// The mouse as the engine's steps see it: the button state and the presses
// and releases since the last step (cleared by the input update).
struct Pointer {
    bool down = false;
    bool pressed = false;
    bool released = false;
    bool attached = false;
};
Pointer pointer;

platform::Application* attachedApp = nullptr;
platform::Notification<>::Id audioFrameId = 0;
platform::Notification<bool>::Id mouseButtonId = 0;

std::string assetPath(const std::string& asset) {
    auto path = platform::utils::Assets::getPath(asset);
    return path ? *path : asset;
}

}  // namespace

void GameRuntime::install() {
    registerKitClasses();

    SoundHooks::getPath = [](const std::string& asset) { return assetPath(asset); };
    SoundHooks::getSound = [](const std::string& asset) {
        return platform::media::Sound::fromFile(assetPath(asset));
    };

    // The engine's per-step view of the mouse, in root-view pixels.
    EngineSeams::mouse = [] {
        MouseState m;
        if (Engine* e = Engine::current(); e && e->root) {
            m.x = e->root->mouseX();
            m.y = e->root->mouseY();
        }
        m.down = pointer.down;
        m.pressed = pointer.pressed;
        m.released = pointer.released;
        return m;
    };
    auto inputUpdate = EngineSeams::inputUpdate;
    EngineSeams::inputUpdate = [inputUpdate] {
        if (inputUpdate) inputUpdate();
        pointer.pressed = pointer.released = false;
    };

    // A full game reload rebuilds the engine: the running scene's actors,
    // layers and definition go before the game model and data they come from.
    ApplicationMain::setResetStatics("Actor", [] {
        if (Engine* engine = Engine::current()) engine->cleanup();
    });
    ApplicationMain::setResetStatics("GameModel", [] { GameModel::resetStatics(); });
    ApplicationMain::setResetStatics("Data", [] { Data::resetStatics(); });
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

    if (platform::Window* w = app.window()) {
        pointer = {};
        pointer.down = w->mouseDown();
        mouseButtonId = w->onMouseButton.add([](bool down) {
            pointer.down = down;
            (down ? pointer.pressed : pointer.released) = true;
        });
    }
}

void GameRuntime::resetStatics() {
    if (attachedApp) {
        attachedApp->onFrame.remove(audioFrameId);
        if (platform::Window* w = attachedApp->window()) w->onMouseButton.remove(mouseButtonId);
    }
    audioFrameId = 0;
    mouseButtonId = 0;
    attachedApp = nullptr;
    pointer = {};
    platform::media::AudioSystem::shutdown();
    Engine::factory = nullptr;
}

}  // namespace velmora
