#include "engine/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "behavior/Behavior.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/PhysicsDebugDraw.h"
#include "engine/StatsOverlay.h"
#include "engine/Universal.h"
#include "graphics/G.h"
#include "graphics/shaders/GLUtil.h"
#include "graphics/transitions/Transition.h"
#include "input/Input.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/background/ColorBackground.h"
#include "models/resource/Animation.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/Tile.h"
#include "models/scene/TileLayer.h"
#include "models/sound/SoundChannel.h"
#include "physics/JointRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RegionRegistry.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/display/Event.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/net/URLLoader.h"
#include "utils/TextError.h"
#include "utils/motion/TweenManager.h"
#include "utils/IntRange.h"

namespace velmora {

int Engine::STEP_SIZE = STEP_SIZE_DEFAULT;
double Engine::physicsScale = 10.0;
double Engine::SCALE = 1.0;
std::string Engine::IMG_BASE = "1x";
double Engine::screenScaleX = 1.0;
double Engine::screenScaleY = 1.0;
double Engine::unzoomedScaleX = 0;
double Engine::unzoomedScaleY = 0;
int Engine::screenOffsetX = 0;
int Engine::screenOffsetY = 0;
int Engine::screenWidth = 0;
int Engine::screenHeight = 0;
int Engine::screenWidthHalf = 0;
int Engine::screenHeightHalf = 0;
int Engine::sceneWidth = 0;
int Engine::sceneHeight = 0;
bool Engine::DEBUG_DRAW = false;
std::unique_ptr<PhysicsDebugDraw> Engine::debugDrawer;
bool Engine::NO_PHYSICS = false;
bool Engine::limitCameraToScene = true;
double Engine::cameraX = 0;
double Engine::cameraY = 0;
bool Engine::paused = false;
bool Engine::started = false;
bool Engine::inFocus = true;
int Engine::ITERATIONS = 3;
bool Engine::preservePadding = false;
int Engine::paddingLeft = 0;
int Engine::paddingRight = 0;
int Engine::paddingTop = 0;
int Engine::paddingBottom = 0;
int Engine::MS_PER_SEC = 1000;
double Engine::elapsedTime = 0;
double Engine::timeScale = 1.0;
std::int64_t Engine::totalElapsedTime = 0;
platform::display::Stage* Engine::stage = nullptr;
EventMaster Engine::events;
std::unique_ptr<Engine> Engine::engine;
Engine::Factory Engine::factory;

namespace {

using platform::display::Event;

std::mt19937& randomEngine() {
    static std::mt19937 generator(0x5eed);
    return generator;
}

Engine* currentEngine = nullptr;

platform::SourcePos enginePos(int line, const char* method) {
    return platform::SourcePos{"velmora/Engine", line, "velmora.Engine", method};
}

}  // namespace

Engine* Engine::current() { return currentEngine; }

double Engine::random() { return std::uniform_real_distribution<double>(0.0, 1.0)(randomEngine()); }

void Engine::seedRandom(std::uint32_t seed) { randomEngine().seed(seed); }

const platform::SourcePos& Engine::dispatchPosition(std::size_t argumentCount) {
    static const platform::SourcePos positions[] = {
        enginePos(__LINE__, "invokeListeners"),  enginePos(__LINE__, "invokeListeners2"),
        enginePos(__LINE__, "invokeListeners3"), enginePos(__LINE__, "invokeListeners4"),
        enginePos(__LINE__, "invokeListeners5"), enginePos(__LINE__, "invokeListeners6"),
    };
    return positions[std::min<std::size_t>(argumentCount, 5)];
}

// ---------------------------------------------------------------- construction

Engine::Engine(platform::display::Sprite& rootView, std::shared_ptr<platform::display::DisplayObject> rootMask,
               StepRecorder* recorder)
    : rootMask_(std::move(rootMask)), recorder_(recorder) {
    isFullScreen = false;
    ignoreResize = false;
    keyPollOccurred = false;
    sceneInitialized = false;
    isHUDZoomable = false;
    zoomMultiplier = 1.0;

    if (!Universal::window || !Universal::window->backend().hasGlContext())
        platform::trace("WARNING: Unexpectedly running without a GL context.");
    else
        GLUtil::initialize();

    shaderLayer = std::make_shared<platform::display::Sprite>();
    rootView.setMouseChildren(false);
    rootView.setMouseEnabled(false);

    Script::engine = this;
    currentEngine = this;
    if (Config::debugDraw) DEBUG_DRAW = true;

    root = &rootView;
    isFullScreen = Config::startInFullScreen;
    screenScaleX = unzoomedScaleX = rootView.scaleX();
    screenScaleY = unzoomedScaleY = rootView.scaleY();
    screenOffsetX = static_cast<int>(rootView.x());
    screenOffsetY = static_cast<int>(rootView.y());
    NO_PHYSICS = Config::physicsMode == 1;

    subscribe();
    try {
        begin(Config::initSceneID);
    } catch (...) {
        // A first scene that fails to load (a corrupt data file) must not
        // leave its half-built content, the stage's listeners or the class
        // pointers reaching an engine that never existed.
        try {
            cleanup();
        } catch (const std::exception& e) {
            platform::trace(std::string("Cleanup after a failed start failed: ") + e.what());
        }
        release();
        throw;
    }
}

Engine::Engine() = default;

void Engine::becomeCurrent() { currentEngine = this; }

Engine::~Engine() { release(); }

void Engine::release() {
    unsubscribe();
    if (stats) {
        if (auto* parent = stats->parent()) parent->removeChild(stats.get());
        stats = nullptr;
    }
    // The scene's behaviours may still reach the engine while they go.
    behaviors.destroy();
    if (camera) camera->destroy();
    camera = nullptr;
    tasks.clear();
    // Web requests still running would call listeners of a game that is
    // gone; an engine that scripts never ran on has none of them.
    if (Script::engine == this || currentEngine == this) platform::net::URLLoader::closeAll();
    // The scene's content goes before the registries, the registries before
    // the world that holds their bodies.
    cleanupScene();
    joints.reset();
    regions.reset();
    actors.reset();
    world.reset();
    if (Script::engine == this) Script::engine = nullptr;
    if (currentEngine == this) currentEngine = nullptr;
}

void Engine::subscribe() {
    // The window's own notifications: restored, maximised, full screen.
    if (platform::Window* w = Universal::window) {
        subscribedWindow_ = w;
        restoreId_ = w->onRestore.add([this] { onWindowRestore(); });
        maximizeId_ = w->onMaximize.add([this] { onWindowMaximize(); });
        // The window reports entering and leaving; leaving comes as a resize.
        fullScreenId_ = w->onFullscreen.add([this](bool on) {
            if (on) onWindowFullScreen();
        });
    }
    platform::display::Stage* st = stage ? stage : root->stage();
    if (!st) {
        platform::trace("No stage: the engine's frame loop does not run");
        return;
    }
    subscribedStage_ = st;
    enterFrameId_ = st->addEventListener(Event::ENTER_FRAME, [this](Event&) { onUpdate(); });
    deactivateId_ = st->addEventListener(Event::DEACTIVATE, [this](Event&) { onFocusLost(); });
    activateId_ = st->addEventListener(Event::ACTIVATE, [this](Event&) { onFocus(); });
    resizeId_ = st->addEventListener(Event::RESIZE, [this](Event&) { onWindowResize(); });
}

void Engine::unsubscribe() {
    if (subscribedWindow_) {
        subscribedWindow_->onRestore.remove(restoreId_);
        subscribedWindow_->onMaximize.remove(maximizeId_);
        subscribedWindow_->onFullscreen.remove(fullScreenId_);
        subscribedWindow_ = nullptr;
        restoreId_ = maximizeId_ = fullScreenId_ = 0;
    }
    if (!subscribedStage_) return;
    for (auto* id : {&enterFrameId_, &deactivateId_, &activateId_, &resizeId_}) {
        if (*id) subscribedStage_->removeEventListener(*id);
        *id = 0;
    }
    subscribedStage_ = nullptr;
}

void Engine::begin(int initSceneID) {
    loadedAtlases.clear();
    atlasesToLoad.clear();
    atlasesToUnload.clear();

    Input::enable();
    Input::define(INTERNAL_SHIFT, {16});
    Input::define(INTERNAL_CTRL, {17});
    Input::define(INTERNAL_COMMAND, {15});

    // The logical screen as the root view fitted it (a scale mode may widen
    // it); without a fitted root view, the configured stage size.
    screenWidth = Universal::logicalWidth > 0 ? static_cast<int>(Universal::logicalWidth) : Config::stageWidth;
    screenHeight = Universal::logicalHeight > 0 ? static_cast<int>(Universal::logicalHeight) : Config::stageHeight;
    screenWidthHalf = static_cast<int>(screenWidth * 0.5);
    screenHeightHalf = static_cast<int>(screenHeight * 0.5);

    // The game data: the data files, the game model and its scene list.
    Data::get();
    GameModel& model = GameModel::get();
    if (model.scenes.empty()) model.loadScenes();
    for (const auto& [id, atlas] : model.atlases)
        if (atlas.active) atlasesToLoad[id] = id;
    // The asset scale is known and the game data open: the default font can load.
    g = std::make_unique<G>();

    started = true;
    shakeIntensity = 0.01;
    tileUpdated = false;
    shakeTimer = 0;
    isShaking = false;
    leave = enter = nullptr;
    cameraX = cameraY = 0;
    acc = 0;
    lastTime = static_cast<double>(platform::Timer::getTimer());

    sceneWidth = screenWidth;
    sceneHeight = screenHeight;

    colorLayer = std::make_shared<platform::display::Shape>();
    master = std::make_shared<platform::display::Sprite>();
    hudLayer = std::make_shared<Layer>(-1, "__hud__", -1, 0, 0, 1, platform::display::BlendMode::NORMAL, nullptr);
    hudLayer->setName("__hud__");
    transitionLayer = std::make_shared<platform::display::Sprite>();
    debugLayer = std::make_shared<platform::display::Sprite>();
    root->addChild(colorLayer);
    root->addChild(master);
    root->addChild(hudLayer);
    root->addChild(transitionLayer);
    root->addChild(debugLayer);
    root->addChild(shaderLayer);
    if (rootMask_) root->addChild(rootMask_);
    layers.master = master.get();

    // The scene's registries live as long as the engine; every scene load fills them.
    actors = std::make_unique<ActorRegistry>(*this);
    actors->setHUDLayer(hudLayer.get());
    regions = std::make_unique<RegionRegistry>(*this, actors.get());
    joints = std::make_unique<JointRegistry>(actors.get());

    gameAttributes = std::make_shared<ValueMap>();
    setStatsVisible(Config::showConsole);
    for (const auto& [name, value] : model.gameAttributes) gameAttributes->set(Value(name), value);

    channels.clear();
    for (int n = 0; n < SoundChannel::CHANNEL_COUNT; ++n)
        channels.push_back(std::make_unique<SoundChannel>(n, [this](int c) { soundFinished(c); }));

    sceneToEnter = initSceneID;
    loadScene(initSceneID);
    sceneInitialized = true;
}

void Engine::resetStatics() {
    if (engine) engine->unsubscribe();
    engine.reset();
    GLUtil::resetStatics();
    STEP_SIZE = STEP_SIZE_DEFAULT;
    physicsScale = 10.0;
    SCALE = 1.0;
    IMG_BASE = "1x";
    screenScaleX = 1.0;
    screenScaleY = 1.0;
    unzoomedScaleX = unzoomedScaleY = 0;
    screenOffsetX = screenOffsetY = 0;
    screenWidth = screenHeight = 0;
    screenWidthHalf = screenHeightHalf = 0;
    sceneWidth = sceneHeight = 0;
    DEBUG_DRAW = false;
    debugDrawer.reset();
    NO_PHYSICS = false;
    cameraX = cameraY = 0;
    paused = false;
    started = false;
    ITERATIONS = 3;
    preservePadding = false;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    MS_PER_SEC = 1000;
    elapsedTime = 0;
    timeScale = 1.0;
    totalElapsedTime = 0;
    stage = nullptr;
    events = EventMaster();
}

// ---------------------------------------------------------------- listeners

void Engine::resetListeners() {
    whenKeyPressedListeners.clear();
    hasKeyPressedListeners = false;
    whenAnyKeyPressedListeners.clear();
    whenAnyKeyReleasedListeners.clear();
    whenAnyGamepadPressedListeners.clear();
    whenAnyGamepadReleasedListeners.clear();
    whenTypeGroupCreatedListeners.clear();
    whenTypeGroupDiesListeners.clear();
    typeGroupPositionListeners.clear();
    collisionListeners.clear();
    soundListeners.clear();
    channelListeners.clear();
    whenUpdatedListeners.clear();
    whenDrawingListeners.clear();
    whenMousePressedListeners.clear();
    whenMouseReleasedListeners.clear();
    whenMouseMovedListeners.clear();
    whenMouseDraggedListeners.clear();
    whenPausedListeners.clear();
    fullscreenListeners.clear();
    screenSizeListeners.clear();
    gameScaleListeners.clear();
    whenSwipedListeners.clear();
    whenMTStartListeners.clear();
    whenMTDragListeners.clear();
    whenMTEndListeners.clear();
    whenFocusChangedListeners.clear();
    nativeListeners.clear();
}

// ---------------------------------------------------------------- behaviours

void Engine::initBehaviors(BehaviorManager& manager, const BehaviorInstanceMap* behaviorValues, Object* owner,
                           Engine* eng, bool initialize) {
    if (!behaviorValues) return;
    for (const auto& [key, instance] : *behaviorValues) {
        if (!instance || !instance->enabled) continue;
        std::shared_ptr<Behavior> definition = Data::get().behaviors.get(instance->behaviorID);
        if (!definition) {
            platform::traceAt("Non-Existent Behavior ID (Init): " + std::to_string(instance->behaviorID),
                              enginePos(__LINE__, "initBehaviors"));
            continue;
        }
        AttributeMap attributes;
        auto copyOf = [&](const Attribute& a, Value value) {
            return std::make_shared<Attribute>(a.ID, a.fieldName, a.fullName, std::move(value), a.type, owner,
                                               a.hidden);
        };
        if (definition->isEvent) {
            for (const auto& [id, a] : definition->attributes) {
                if (a->type == "list") attributes[id] = copyOf(*a, Value::list());
                else if (a->type == "map") attributes[id] = copyOf(*a, Value::map());
            }
        }
        for (const auto& [name, value] : *instance->values) {
            std::string id = name.isString() ? name.asString() : name.toString();
            auto it = definition->attributes.find(id);
            if (it != definition->attributes.end()) attributes[id] = copyOf(*it->second, value);
        }
        manager.add(std::make_shared<Behavior>(owner, eng, definition->ID, definition->name, definition->classname,
                                               true, false, std::move(attributes), definition->type,
                                               definition->isEvent));
    }
    if (initialize) manager.initScripts();
}

void Engine::initActorScripts() {
    std::vector<ActorBase*> created = std::exchange(actorsToCreate, {});
    for (ActorBase* a : created) {
        if (auto* actor = dynamic_cast<Actor*>(a))
            actor->initScripts();  // behaviours, then the created listeners
        else if (a)
            a->behaviors.initScripts();
    }
}

Value Engine::say(const std::string& behaviorName, const std::string& msg, const ValueList& args) {
    return behaviors.call2(behaviorName, msg, args);
}

Value Engine::shout(const std::string& msg, const ValueList& args) {
    if (shoutLog) shoutLog->push_back(msg);
    return behaviors.call(msg, args);
}

Value Engine::getValue(const std::string& behaviorName, const std::string& attributeName) {
    return behaviors.getAttribute(behaviorName, attributeName);
}

void Engine::setValue(const std::string& behaviorName, const std::string& attributeName, const Value& value) {
    behaviors.setAttribute(behaviorName, attributeName, value);
}

// ---------------------------------------------------------------- game attributes, tasks, sounds

Value Engine::getGameAttribute(const std::string& name) const {
    return gameAttributes ? gameAttributes->get(Value(name)) : Value();
}

void Engine::setGameAttribute(const std::string& name, const Value& value) {
    if (!gameAttributes) gameAttributes = std::make_shared<ValueMap>();
    gameAttributes->set(Value(name), value);
}

void Engine::setGameAttributes(ValueMap::Entries entries) {
    if (!gameAttributes) gameAttributes = std::make_shared<ValueMap>();
    gameAttributes->setEach(std::move(entries));
}

void Engine::addTask(std::shared_ptr<TimedTask> task) { tasks.add(std::move(task)); }

void Engine::removeTask(const TimedTask& task) { tasks.remove(task); }

bool Engine::isActorAlive(Object& actor) const {
    auto* a = dynamic_cast<ActorBase*>(&actor);
    return !a || a->isAlive();
}

bool Engine::isActorPaused(Object& actor) const {
    auto* a = dynamic_cast<ActorBase*>(&actor);
    return a && a->isPaused();
}

void Engine::soundFinished(int channelNum) {
    if (channelNum < 0 || channelNum >= static_cast<int>(channels.size())) {
        platform::trace("soundFinished refused: no channel " + std::to_string(channelNum));
        return;
    }
    SoundChannel& channel = *channels[static_cast<std::size_t>(channelNum)];
    auto list = soundListeners.find(channel.currentClip);
    channel.currentSound = nullptr;  // the channel is free for the next sound
    if (list) list->dispatchAt(dispatchPosition(0));
    if (auto byChannel = channelListeners.find(channelNum)) byChannel->dispatchAt(dispatchPosition(0));
}

// ---------------------------------------------------------------- scene objects

ActorBase* Engine::getActor(int id) const { return actors ? actors->getActor(id) : nullptr; }

Value Engine::getRegion(int id) const {
    Region* r = regions ? regions->getRegion(id) : nullptr;
    return r ? Value::object(r) : Value();
}

Value Engine::getGroup(int id) const {
    Group* g = actors ? actors->getGroup(id) : nullptr;
    return g ? Value::object(g) : Value();
}

// ---------------------------------------------------------------- scene change

bool Engine::isTransitioning() const { return (enter && enter->isActive()) || (leave && leave->isActive()); }

bool Engine::isTransitioningOut() const { return leave && leave->isActive(); }

void Engine::switchScene(int id, std::shared_ptr<Transition> leaveTransition,
                         std::shared_ptr<Transition> enterTransition) {
    if (isTransitioning()) {
        platform::trace("switchScene refused: a transition is running");
        return;
    }
    platform::trace("Switching to scene " + std::to_string(id));
    if (leaveTransition && leaveTransition->isComplete()) leaveTransition->reset();
    if (!leaveTransition || leaveTransition->getDuration() == 0) leaveTransition = std::make_shared<Transition>(0);
    if (!enterTransition || enterTransition->getDuration() == 0) enterTransition = std::make_shared<Transition>(1);
    leave = std::move(leaveTransition);
    enter = std::move(enterTransition);
    if (!leave->isComplete()) leave->start();
    sceneToEnter = id;
}

void Engine::enterScene() {
    if (enter && !enter->isComplete()) enter->start();
    // The leave effect's shapes go even when the enter effect is already
    // complete; otherwise they would stay over the new scene for good.
    if (leave) leave->cleanup();
    leave = nullptr;
    sceneInitialized = false;
    cleanup();
    loadScene(sceneToEnter);
    sceneInitialized = true;
}

void Engine::cleanup() {
    clearDebugDrawing();
    cleanupScene();
    if (hudLayer) hudLayer->clear();  // after the scene's own layers
    if (master) master->removeChildren();
    behaviors.destroy();
    if (camera) camera->destroy();
    camera = nullptr;
    sceneBehaviorValues.clear();
    actorsToCreate.clear();
    tasks.clear();
    collisionPairs.clear();
    disableCollisionList.clear();
    resetListeners();
    world.reset();  // after the scene's actors: each body is destroyed once
    // The tables keep no pointer to the world that went.
    if (regions) regions->world = nullptr;
    if (joints) joints->setWorld(nullptr);
    sceneLoaded = false;
    Script::lastCreatedActor = {};
    Script::lastCreatedJoint = {};
    Script::lastCreatedRegion = {};
    Script::lastCreatedTerrainRegion = {};
    // Button edges still waiting for a step are the old scene's: the next
    // scene must not see a press or a release made before it began.
    Input::dropWaitingEdges();
    Input::update();
}

void Engine::cleanupScene() {
    // Joints, regions and terrain go before the actors whose bodies they
    // hold, the tile grids' actors before the groups they are in; actors
    // leave their layers before the layers go.
    if (joints) joints->clearScene();
    if (regions) regions->clearScene();
    auto gone = std::move(outlines);
    outlines.clear();
    Group* terrain = actors ? actors->getGroup(GameModel::TERRAIN_ID) : nullptr;
    for (auto& outline : gone) {
        if (terrain) terrain->removeChild(outline.get());
        outline->destroy();
    }
    while (!dynamicTiles.empty()) removeDynamicTile(dynamicTiles.begin()->first);
    removedDynamicTiles.clear();
    auto unmount = [terrain](const std::map<int, LayerStack::LayerPtr>& table) {
        for (auto& [id, layer] : table)
            if (auto* l = dynamic_cast<Layer*>(layer.get()); l && l->tiles) l->tiles->unmountGrid(terrain);
    };
    unmount(layers.layers);
    if (scene) unmount(scene->layers);
    if (actors) actors->clearScene();
    layers.clear();
    if (scene) scene->unload();
    scene = nullptr;
}

Scene* Engine::findScene(int id) const {
    if (id == -1) return nullptr;
    auto& scenes = GameModel::get().scenes;
    auto it = scenes.find(id);
    return it != scenes.end() ? it->second.get() : nullptr;
}

void Engine::loadScene(int id) {
    collisionPairs.clear();
    if (!preservePadding) paddingTop = paddingLeft = paddingBottom = paddingRight = 0;
    tasks.clear();
    Scene* next = findScene(id);
    if (!next) {
        next = findScene(Config::initSceneID);
        // Said, since from the player's side the game has started again by itself.
        if (next)
            platform::trace("Scene " + std::to_string(id) + " does not exist: the initial scene " +
                            std::to_string(Config::initSceneID) + " is loaded instead");
    }
    if (!next) {
        platform::trace("Could not load scene: " + std::to_string(id));
        if (subscribedStage_ && enterFrameId_) subscribedStage_->removeEventListener(enterFrameId_);
        enterFrameId_ = 0;
        // A frozen window helps nobody: say which scene is missing and end.
        if (fatalError)
            fatalError("Could not load scene: " + std::to_string(id) + " (neither it nor the initial scene " +
                       std::to_string(Config::initSceneID) + " exists)");
        return;
    }
    resetListeners();
    behaviors.reset();
    sceneBehaviorValues.clear();
    scene = next;
    sceneID = next->ID;
    sceneLoaded = true;
    next->load();
    swapAtlases(*next);
    sceneWidth = next->sceneWidth;
    sceneHeight = next->sceneHeight;
    for (auto& [key, instance] : next->behaviorValues)
        if (instance) sceneBehaviorValues.emplace_back(key, instance);
    loadGroups();
    gravityX = next->gravityX;
    gravityY = next->gravityY;
    initPhysics();
    setColorBackground(next->colorBackground.get());
    loadTerrain(*next);
    loadRegions(*next);
    loadActors(*next);
    loadCamera();
    loadJoints(*next);
    loadDeferredActors();
    initBehaviors(behaviors, &sceneBehaviorValues, this, this, true);
    initActorScripts();
    // The scene's behaviours may have moved the camera: a frame drawn before
    // the first step must show the layers where their tiles are drawn.
    layers.placeLayers(cameraX, cameraY);
}

// ---------------------------------------------------------------- screen shake

void Engine::shakeScreen(double intensity, double seconds) {
    // A NaN or infinite intensity would put the scene at (NaN, NaN) or
    // infinitely far, and such a duration has no length in milliseconds:
    // refused, as setZoom refuses such a zoom.
    if (!std::isfinite(intensity) || !std::isfinite(seconds)) {
        platform::trace("shakeScreen refused: the intensity is " + Value::formatFloat(intensity) +
                        " and the duration " + Value::formatFloat(seconds) + " s");
        return;
    }
    // A shake longer than an Int of milliseconds holds (about 24.8 days) lasts
    // as long as it holds; one far in the past stops at the next step. A bare
    // conversion would give INT_MIN, and the step's countdown would overflow.
    constexpr double longest = std::numeric_limits<int>::max();
    constexpr double earliest = std::numeric_limits<int>::min() / 2;
    shakeTimer = static_cast<int>(std::clamp(std::trunc(MS_PER_SEC * seconds), earliest, longest));
    isShaking = true;
    // A finite but huge intensity would still overflow the offset to infinity
    // (and infinity minus itself to NaN); a shake a billion screens wide has
    // already thrown the scene out of sight, so that is as far as it goes.
    constexpr double widest = 1e9;
    shakeIntensity = std::clamp(intensity, -widest, widest);
}

void Engine::stopShakingScreen() {
    shakeTimer = 0;
    isShaking = false;
    if (master) {
        master->setX(0);
        master->setY(0);
    }
}

// ---------------------------------------------------------------- frame loop

void Engine::onUpdate() {
    const double now = static_cast<double>(platform::Timer::getTimer());
    // A clock that went back credits nothing rather than taking time away.
    double elapsed = std::clamp(now - lastTime, 0.0, MAX_FRAME_MS);
    acc += elapsed;
    elapsedTime = elapsed;
    totalElapsedTime += static_cast<std::int64_t>(elapsed);

    if (leave) {
        if (leave->isComplete()) {
            leave->deactivate();
            enterScene();
            if (!frameLoopRunning()) return;  // no scene could be loaded
        }
        postUpdate(now);
    } else {
        if (enter && enter->isComplete()) {
            std::shared_ptr<Transition> done = std::move(enter);
            enter = nullptr;
            done->deactivate();
            done->cleanup();
        }
        if (sceneInitialized) postUpdate(now);
    }
}

void Engine::postUpdate(double currentTime) {
    const int step = STEP_SIZE > 0 ? STEP_SIZE : STEP_SIZE_DEFAULT;
    // A frame's steps stand for the time since the last one, in order: each
    // step sees the pointer edges that happened by its end, so a rule such as
    // "a second press within T ms does nothing" holds however long the frame
    // (a slow machine's 150 ms frame would otherwise handle a press in its
    // first step and count the time before the press as time after it).
    // The frame's last step hears everything up to the frame's own time:
    // every edge the frame polled happened by then, and one stamped at the
    // poll with that very time (a touch, a key or button without a device
    // time) would otherwise wait for the next frame, a whole frame late.
    const bool stepped = acc > step;
    Input::beginFrame(currentTime);
    while (acc > step) {
        const bool last = !(acc - step > step);
        Input::showEdgesDueBy(last ? currentTime : currentTime - acc + step);
        update(step);
        acc -= step;
        Input::update();
        note(StepRecorder::INPUT);
    }
    lastTime = currentTime;
    // Edges that come before the next frame and after the time these steps
    // reached wait for their step; a frame without a step leaves them all to
    // the next frame's steps.
    Input::showEdgesDueBy(stepped ? currentTime : currentTime - acc);
    if (actors) actors->bookkeeping();
    removedDynamicTiles.clear();
    note(StepRecorder::BOOKKEEPING);
    draw();
}

void Engine::update(double elapsed) {
    if (!sceneLoaded) return;

    TweenManager::update(static_cast<int>(elapsed));
    note(StepRecorder::TWEENS);

    if (!NO_PHYSICS) setPhysicsScreenBounds();

    {
        const double x = std::trunc(Input::mouseX / SCALE);
        const double y = std::trunc(Input::mouseY / SCALE);
        if (Input::mousePressed) {
            Script::mpx = x;
            Script::mpy = y;
            invokeListeners(whenMousePressedListeners);
        }
        if (Input::mouseReleased) {
            Script::mrx = x;
            Script::mry = y;
            invokeListeners(whenMouseReleasedListeners);
        }
        if (x != mx || y != my) {
            mx = x;
            my = y;
            invokeListeners(whenMouseMovedListeners);
            if (Input::mouseDown && !Input::mousePressed) invokeListeners(whenMouseDraggedListeners);
        }
    }

    tasks.update(STEP_SIZE, *this);
    note(StepRecorder::TASKS);

    if (hasKeyPressedListeners) {
        for (const std::string& control : whenKeyPressedListeners.keys()) {
            const bool pressed = Input::pressed(control);
            const bool released = Input::released(control);
            if (pressed || released)
                whenKeyPressedListeners.dispatchAt(control, false, dispatchPosition(2), pressed, released);
        }
        keyPollOccurred = true;
    }

    invokeListeners(whenUpdatedListeners, elapsed);

    if (!NO_PHYSICS) stepPhysics();
    updateRegions(elapsed);
    disableCollisionList.clear();
    collisionPairs.clear();
    Animation::updateAll(elapsed);
    note(StepRecorder::ANIMATIONS);
    updateActors(elapsed);
    keyPollOccurred = false;
    for (ActorBase* a : disableCollisionList)
        if (auto* actor = dynamic_cast<Actor*>(a)) actor->handlesCollisions = false;

    if (updateTiles(elapsed)) tileUpdated = true;

    if (leave && leave->isActive())
        leave->update(elapsed);
    else if (enter && enter->isActive())
        enter->update(elapsed);

    layers.updatePositions(cameraX, cameraY, elapsed);
    note(StepRecorder::LAYERS);

    if (!NO_PHYSICS && DEBUG_DRAW && debugLayer) {
        debugLayer->setX(-cameraX);
        debugLayer->setY(-cameraY);
    }

    if (isShaking) {
        shakeTimer -= STEP_SIZE;
        if (shakeTimer <= 0) {
            stopShakingScreen();
        } else if (master) {
            double r1 = random();
            double r2 = random();
            double i = shakeIntensity;
            master->setX((2 * i * screenWidth * r1 - i * screenWidth) * SCALE);
            master->setY((2 * i * screenHeight * r2 - i * screenHeight) * SCALE);
        }
    }
}

void Engine::updateRegions(double elapsed) {
    if (regions) regions->updateRegions(elapsed);
    note(StepRecorder::REGIONS);
}

void Engine::updateActors(double elapsed) {
    if (actors) actors->updateActors(elapsed, disableCollisionList);
    note(StepRecorder::ACTORS);
}

bool Engine::updateTiles(double elapsed) {
    bool changed = false;
    if (scene) {
        for (Tile* t : scene->animatedTiles) {
            const int before = t->currFrame;
            t->update(elapsed);
            changed = changed || t->currFrame != before;
        }
    }
    note(StepRecorder::TILES);
    return changed;
}

void Engine::draw() {
    clearOverlays();
    // Without a G (an engine that never began) no drawing listener runs.
    const bool drawing = g && transitionLayer;
    if (drawing) {
        g->graphics = &transitionLayer->graphics();
        g->resetGraphicsSettings();
        // Each actor's listeners on its layer's overlay.
        if (actors) actors->drawActors(*g);
    }
    note(StepRecorder::ACTOR_DRAWING);
    drawTileLayers();
    if (drawing) {
        // The scene's listeners above the HUD, in screen coordinates.
        g->graphics = &transitionLayer->graphics();
        g->translateToScreen();
        g->resetGraphicsSettings();
        invokeListeners(whenDrawingListeners, g.get(), 0.0, 0.0);
    }
    note(StepRecorder::SCENE_DRAWING);
    G::visitStringCache();
    note(StepRecorder::STRINGS);
    if (leave && leave->isActive())
        leave->draw(nullptr);
    else if (enter && enter->isActive())
        enter->draw(nullptr);
    if (!shaders.empty()) shaders.captureFrame();
    note(StepRecorder::SHADERS);
}

void Engine::clearOverlays() {
    // Drawing listeners draw afresh every frame.
    for (Layer* l : layers.interactiveLayers) l->overlay->graphics().clear();
    if (hudLayer) hudLayer->overlay->graphics().clear();
    if (transitionLayer) transitionLayer->graphics().clear();
    note(StepRecorder::OVERLAYS);
}

void Engine::drawTileLayers() {
    for (Layer* l : layers.interactiveLayers) {
        if (!l->tiles || !(tileUpdated || l->cameraMoved)) continue;
        // Saturated: the camera may follow an actor beyond the Int range.
        const int x = intrange::truncate(l->scrollFactorX * cameraX);
        const int y = intrange::truncate(l->scrollFactorY * cameraY);
        // A camera moving inside the same cells shows the same tiles.
        if (tileUpdated || !l->tiles->drawnAt(x, y)) l->tiles->draw(x, y);
        l->cameraMoved = false;
    }
    tileUpdated = false;
    note(StepRecorder::TILE_DRAWING);
}

// ---------------------------------------------------------------- notifications

void Engine::onFocus() {
    if (inFocus) return;
    inFocus = true;
    focusChanged(false);
}

void Engine::onFocusLost() {
    if (!inFocus) return;
    inFocus = false;
    // What the player held is let go in another window, where this one never
    // hears the release: let go here, without counting as a click.
    Input::onFocusLost();
    focusChanged(true);
}

void Engine::focusChanged(bool lost) { invokeListeners(whenFocusChangedListeners, lost); }

// Full screen, the window's notifications, the screen reload and zoom: EngineScreen.cpp.

void Engine::setColorBackground(const Background* background) {
    if (!colorLayer) return;
    auto& graphics = colorLayer->graphics();
    // Cleared first: a screen reload repaints, never stacks fills.
    graphics.clear();
    if (background)
        background->draw(graphics, 0, 0, static_cast<int>(screenWidth * SCALE), static_cast<int>(screenHeight * SCALE));
}

void Engine::clearDebugDrawing() {
    if (debugDrawer) debugDrawer->clear();
}

}  // namespace velmora
