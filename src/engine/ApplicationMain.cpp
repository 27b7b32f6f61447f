#include "engine/ApplicationMain.h"
#include "models/scene/TileLayer.h"

#include <stdexcept>

#include "behavior/Script.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/ManifestResources.h"
#include "engine/RandomSeed.h"
#include "engine/Universal.h"
#include "engine/VelmoraPreloader.h"
#include "graphics/G.h"
#include "input/Input.h"
#include "input/Joystick.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/collision/Collision.h"
#include "models/collision/CollisionInfo.h"
#include "models/collision/CollisionPoint.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/sound/SoundChannel.h"
#include "platform/Application.h"
#include "platform/EmbeddedResources.h"
#include "platform/Preloader.h"
#include "platform/Trace.h"
#include "platform/display/Sprite.h"
#include "platform/utils/AssetLibrary.h"
#include "utils/Utils.h"
#include "utils/motion/TweenManager.h"

namespace velmora {

std::unique_ptr<platform::Application> ApplicationMain::app;
std::shared_ptr<Universal> ApplicationMain::universal;
std::vector<std::function<void()>> ApplicationMain::reloadListeners;
std::string ApplicationMain::backend = "sdl";
bool ApplicationMain::runLoop = true;
std::shared_ptr<VelmoraPreloader> ApplicationMain::preloaderView;
std::unique_ptr<platform::Preloader> ApplicationMain::preloader;
bool ApplicationMain::wireGame = false;

namespace {

constexpr const char* PRELOAD_LIST = "config/preloadPaths.txt";

Universal::EntryClass& entryClass() {
    static Universal::EntryClass entry{[] { ApplicationMain::reloadGame(); }, &ApplicationMain::reloadListeners};
    return entry;
}

}  // namespace

void ApplicationMain::resetClassStatics() {
    Script::resetStatics();
    G::resetStatics();
    // The running scene's actors, layers and definition go before the game
    // model and data they come from.
    if (Engine* engine = Engine::current()) engine->cleanup();
    Actor::resetStatics();
    Font::resetStatics();
    GameModel::resetStatics();
    Joystick::resetStatics();
    SoundChannel::resetStatics();
    Animation::resetStatics();
    TileLayer::resetStatics();
    Collision::resetStatics();
    CollisionPoint::resetStatics();
    CollisionInfo::resetStatics();
    TweenManager::resetStatics();
    Utils::resetStatics();
    Data::resetStatics();
    Input::resetStatics();
    Engine::resetStatics();
}

int ApplicationMain::main() {
    Universal::am = &entryClass();
    Universal::setupTracing(true);
    Config::load();
    Input::loadInputConfig();
    Universal::setupTracing(false);
    // Deals differ between runs unless the environment fixes the seed.
    RandomSeed::seedAtStart();
    wireGame = true;
    GameRuntime::install();
    platform::Application::registerEntryPoint("TovakiPlenthorn", [](const nlohmann::json* config) { return create(config); });
    return create(nullptr);
}

std::vector<std::string> ApplicationMain::preloadPaths(const std::string& text, const std::string& imgBase) {
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) {
            for (std::size_t at = line.find("IMG_BASE"); at != std::string::npos; at = line.find("IMG_BASE", at + imgBase.size()))
                line.replace(at, 8, imgBase);
            paths.push_back(std::move(line));
        }
        start = end + 1;
    }
    return paths;
}

int ApplicationMain::create(const nlohmann::json* config) {
    if (!Universal::am) Universal::am = &entryClass();
    app = std::make_unique<platform::Application>(backend);
    ManifestResources::init(config);
    app->meta = {
        {"build", "1"},
        {"company", "Velmora"},
        {"file", "TovakiPlenthorn"},
        {"name", "TovakiPlenthorn"},
        {"packageName", "org.velmora.tovakiplenthorn"},
        {"version", "1.0.0"},
    };

    platform::WindowAttributes attributes;
    attributes.allowHighDPI = false;
    attributes.alwaysOnTop = false;
    attributes.borderless = false;
    attributes.frameRate = 65;
    attributes.fullscreen = false;
    attributes.height = 480;
    attributes.hidden = false;
    attributes.maximized = false;
    attributes.minimized = false;
    attributes.resizable = true;
    attributes.title = "TovakiPlenthorn";
    attributes.width = 640;
    // No multisampled window, whatever Config::antialias says (that setting
    // still smooths the images): the game draws images whose edges fade out
    // in their own pixels and axis-aligned shapes, which multisampling leaves
    // as they are (the same pictures with and without it), while a software
    // GL pays for it at the window's creation and in every frame.
    attributes.context.antialiasing = 0;
    attributes.context.background = 0;
    attributes.context.colorDepth = 32;
    attributes.context.depth = true;
    attributes.context.hardware = true;
    attributes.context.stencil = true;
    attributes.context.vsync = true;
    if (!app->window() && config) attributes.applyOverrides(*config);

    platform::Window& window = app->createWindow(attributes);
    // After the window: making it may fork (the desktop bus's set-up), and a
    // child forked while the device opens on its own thread can inherit a
    // lock that thread holds and hang for ever. The device still opens while
    // the first scene loads.
    if (wireGame) GameRuntime::attach(*app);
    if (!Config::releaseMode) app->setUncaughtErrorHandler(uncaughtErrorHandler);
    Universal::initWindow(&window);

    universal = std::make_shared<Universal>();
    app->displayRoot()->addChild(universal);

    auto text = platform::EmbeddedResources::getText(PRELOAD_LIST);
    if (!text) throw std::runtime_error(std::string("The preload list \"") + PRELOAD_LIST + "\" is not embedded in the executable");
    for (platform::utils::AssetLibrary* library : ManifestResources::preloadLibraries)
        for (const auto& path : preloadPaths(*text, Engine::IMG_BASE)) library->preload[path] = true;

    preloaderView = VelmoraPreloader::create(*app);
    preloaderView->onComplete.add([] {
        if (universal) universal->preloaderComplete();
    });
    preloader = std::make_unique<platform::Preloader>(*app);
    preloader->onProgress.add([](std::size_t loaded, std::size_t total) {
        if (preloaderView) preloaderView->onUpdate(loaded, total);
    });
    preloader->onComplete.add([] {
        if (preloaderView) preloaderView->onLoaded();
    });
    for (platform::utils::AssetLibrary* library : ManifestResources::preloadLibraries) preloader->addLibrary(library);
    for (const auto& name : ManifestResources::preloadLibraryNames) preloader->addLibraryName(name);
    preloader->load();

    if (!runLoop) return 0;
    return app->exec();
}

void ApplicationMain::reloadGame() {
    auto listeners = reloadListeners;  // a listener may add another
    for (auto& listener : listeners)
        if (listener) listener();
    resetClassStatics();
    if (universal && universal->parent()) universal->parent()->removeChild(universal.get());
    Input::loadInputConfig();
    universal = std::make_shared<Universal>();
    if (app && app->displayRoot())
        app->displayRoot()->addChild(universal);
    else
        platform::trace("reloadGame: no application to show the new root view");
    universal->preloaderComplete();
}

void ApplicationMain::uncaughtErrorHandler(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        platform::trace(e.what());
    } catch (...) {
        platform::trace("an error that is not an error object");
    }
    // An error that reached this far ends the game whatever the release mode:
    // tracing alone would leave a window that no longer runs.
    std::rethrow_exception(error);
}

void ApplicationMain::resetStatics() {
    // The scene's actors and layers and the audio output go before the
    // engine and the window they belong to.
    if (wireGame) GameRuntime::resetStatics();
    wireGame = false;
    preloader.reset();
    preloaderView.reset();
    universal.reset();
    Engine::engine.reset();
    app.reset();
    reloadListeners.clear();
    backend = "sdl";
    runLoop = true;
    ManifestResources::resetStatics();
}

}  // namespace velmora
