#include "engine/GameRuntime.h"

#include <string>
#include <utility>
#include <vector>

#include "behavior/BehaviorSeams.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/ApplicationMain.h"
#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "engine/Universal.h"
#include "graphics/transitions/TransitionClasses.h"
#include "graphics/G.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/SceneRuntime.h"
#include "models/scene/Tile.h"
#include "models/scene/Tileset.h"
#include "models/sound/SoundChannel.h"
#include "models/sound/SoundHooks.h"
#include "physics/ScenePhysics.h"
#include "platform/Application.h"
#include "platform/Trace.h"
#include "platform/Window.h"
#include "platform/display/Sprite.h"
#include "platform/media/AudioSystem.h"
#include "platform/media/Sound.h"
#include "platform/utils/Assets.h"
#include "utils/KitClasses.h"

namespace velmora {

std::unique_ptr<ActorRegistry> GameRuntime::actors_;

namespace {

platform::Application* attachedApp = nullptr;
platform::Notification<>::Id audioFrameId = 0;

std::string assetPath(const std::string& asset) {
    auto path = platform::utils::Assets::getPath(asset);
    return path ? *path : asset;
}

}  // namespace

ActorRegistry* GameRuntime::actors() { return actors_.get(); }

ActorRegistry& GameRuntime::actorsOf(Engine& engine) {
    if (!actors_ || &actors_->engine != &engine) {
        actors_.reset();
        actors_ = std::make_unique<ActorRegistry>(engine);
    }
    return *actors_;
}

void GameRuntime::install() {
    registerKitClasses();
    registerTransitionClasses();
    SceneRuntime::install();
    // Behaviour attributes of the resource and scene kinds resolve as the
    // script API's getSound, getActorType, getFont and scene look-ups do.
    BehaviorSeams::resourceOfKind = Script::resourceOfKind;
    BehaviorSeams::scene = Script::sceneOfID;

    // The game data opens with the engine: data files, game model, scene list.
    EngineSeams::openGameData = [] {
        Data::get();
        GameModel& model = GameModel::get();
        if (model.scenes.empty()) model.loadScenes();
    };
    EngineSeams::gameModelAttributes = [] {
        std::vector<std::pair<std::string, Value>> out;
        for (const auto& [name, value] : GameModel::get().gameAttributes) out.emplace_back(name, value);
        return out;
    };
    EngineSeams::activeAtlases = [] {
        std::vector<int> ids;
        for (const auto& [id, atlas] : GameModel::get().atlases)
            if (atlas.active) ids.push_back(id);
        return ids;
    };

    // After the scene's layers: its background colour, its terrain, regions
    // and terrain regions, then its actors on their layers (groups first, so
    // that actors find theirs), the joints between them and last the actors
    // deferred to this scene.
    auto sceneContent = EngineSeams::buildScene;
    EngineSeams::buildScene = [sceneContent](Engine& engine, int sceneID) {
        if (sceneContent) sceneContent(engine, sceneID);
        Scene* scene = SceneRuntime::scene;
        engine.setColorBackground(scene ? scene->colorBackground.get() : nullptr);
        ActorRegistry& actors = actorsOf(engine);
        actors.setHUDLayer(engine.hudLayer.get());
        actors.loadGroups(GameModel::get());
        for (Layer* layer : SceneRuntime::layers.interactiveLayers)
            if (layer) actors.addLayer(*layer);
        // Solid tiles are terrain for the simple collision system.
        SceneRuntime::mountGrids(engine, actors.getGroup(GameModel::TERRAIN_ID));
        if (scene) ScenePhysics::loadAreas(engine, actors, *scene);
        if (scene) actors.loadActors(scene->actors);
        if (scene) ScenePhysics::loadJoints(*scene);
        actors.loadDeferredActors();
    };
    auto sceneTeardown = EngineSeams::cleanupScene;
    EngineSeams::cleanupScene = [sceneTeardown](Engine& engine) {
        // Joints, regions and terrain go before the actors whose bodies they
        // hold, the tile grids' actors before the groups they are in; actors
        // leave their layers before the layers go.
        ScenePhysics::clearScene();
        SceneRuntime::unmountGrids(actors_ ? actors_->getGroup(GameModel::TERRAIN_ID) : nullptr);
        if (actors_) actors_->clearScene();
        if (sceneTeardown) sceneTeardown(engine);
    };

    if (!Tile::enginePaused) Tile::enginePaused = [] { return Engine::paused; };
    if (!Tileset::tilesChanged)
        Tileset::tilesChanged = [] {
            if (Engine* e = Engine::current()) e->tileUpdated = true;
        };

    // The shared animation timers advance once per engine step.
    EngineSeams::updateAnimations = [](double elapsed) { Animation::updateAll(elapsed); };

    SoundHooks::getPath = [](const std::string& asset) { return assetPath(asset); };
    SoundHooks::getSound = [](const std::string& asset) {
        return platform::media::Sound::fromFile(assetPath(asset));
    };

    // A full game reload rebuilds the engine: its registry and the game data
    // go with the old one.
    ApplicationMain::setResetStatics("Actor", [] {
        ScenePhysics::resetStatics();
        actors_.reset();
        SceneRuntime::resetStatics();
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
    EngineSeams::renderContextType = [] {
        platform::Window* w = attachedApp ? attachedApp->window() : nullptr;
        return w && w->backend().hasGlContext() ? std::string("opengles") : std::string();
    };

    namespace media = platform::media;
    if (media::AudioSystem::backend() == media::AudioBackend::None)
        media::AudioSystem::start(app.backendName() == "sdl" ? media::AudioBackend::Device
                                                              : media::AudioBackend::Headless);
    // Streams are refilled and ends of sounds reported once per frame,
    // before the engine's step.
    audioFrameId = app.onFrame.add([] { media::AudioSystem::update(); });
}

void GameRuntime::resetStatics() {
    ScenePhysics::resetStatics();
    actors_.reset();
    SceneRuntime::resetStatics();
    if (attachedApp) attachedApp->onFrame.remove(audioFrameId);
    audioFrameId = 0;
    attachedApp = nullptr;
    platform::media::AudioSystem::shutdown();
    EngineSeams::renderContextType = nullptr;
    BehaviorSeams::resourceOfKind = nullptr;
    BehaviorSeams::scene = nullptr;
    Engine::factory = nullptr;
}

}  // namespace velmora
