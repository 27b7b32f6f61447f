#pragma once
// Engine: the one object that runs the game once loading has finished. It
// builds the display tree, keeps the game attributes, the 32 sound channels,
// the timed tasks and the engine-level listener lists, forwards messages to
// the scene's behaviours and runs the fixed-step frame loop (10 ms steps).
//
// The root view builds it through Engine::factory. The engine owns what it
// runs: the running scene's definition, layer stack, actor registry, regions
// and terrain regions, joints, terrain outlines and physics world (made by
// the scene load, emptied by the cleanup), and for its whole life the display
// tree, the sound channels, the game attributes and the post-processing
// passes. Its step, drawing pass, scene load and cleanup call them directly.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "behavior/ActorBase.h"
#include "behavior/BehaviorInstance.h"
#include "behavior/BehaviorManager.h"
#include "engine/NativeListener.h"
#include "graphics/shaders/ShaderList.h"
#include "input/event/EventMaster.h"
#include "models/scene/LayerStack.h"
#include "platform/Trace.h"
#include "platform/display/EventDispatcher.h"
#include "utils/ListenerList.h"
#include "utils/ListenerTable.h"
#include "utils/Object.h"
#include "utils/TimedTaskHost.h"
#include "utils/TimedTaskList.h"
#include "utils/Value.h"

struct b2Vec2;

namespace platform {
class Window;
}

namespace platform::display {
class DisplayObject;
class Event;
class KeyboardEvent;
class Shape;
class Sprite;
class Stage;
}  // namespace platform::display

namespace velmora {

class Actor;
class ActorRegistry;
class Background;
class ColorBackground;
class G;
class JointRegistry;
class Layer;
class ActorType;
class PhysicsDebugDraw;
class PostProcess;
class Group;
class PhysicsWorld;
class Region;
class RegionRegistry;
class Scene;
class Sound;
class SoundChannel;
class StatsOverlay;
class Transition;
class Universal;

// Hears each stage of the fixed step and of the drawing pass as it ends, in
// the order the engine runs them (tests observe the order through it).
class StepRecorder {
public:
    enum Stage {
        TWEENS, PHYSICS_BOUNDS, TASKS, PHYSICS, REGIONS, ANIMATIONS, ACTORS, TILES, LAYERS, INPUT,
        BOOKKEEPING, OVERLAYS, ACTOR_DRAWING, TILE_DRAWING, SCENE_DRAWING, STRINGS, SHADERS
    };
    virtual ~StepRecorder() = default;
    virtual void stageDone(Stage stage) = 0;
};

class Engine : public Object, public TimedTaskHost {
public:
    // Builds the engine on the root view: subscribes to the stage, then
    // begin(Config::initSceneID). rootMask (may be null) is the root view's
    // own mask shape, kept as the root's last child; recorder (may be null)
    // hears the stages of every step and drawing pass.
    explicit Engine(platform::display::Sprite& root,
                    std::shared_ptr<platform::display::DisplayObject> rootMask = nullptr,
                    StepRecorder* recorder = nullptr);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- class-level values ----
    static constexpr int STEP_SIZE_DEFAULT = 10;
    static inline const std::string INTERNAL_SHIFT = "iSHIFT";
    static inline const std::string INTERNAL_CTRL = "iCTRL";
    static inline const std::string INTERNAL_COMMAND = "iCOMMAND";
    static constexpr int GROUP_OFFSET = 1000000;
    static constexpr double MAX_FRAME_MS = 200;

    static int STEP_SIZE;          // fixed step in ms
    static double physicsScale;    // pixels per physics unit
    static double SCALE;           // the asset scale chosen by the root view
    static std::string IMG_BASE;   // its image folder, "1x" ... "4x"
    static double screenScaleX;
    static double screenScaleY;
    static double unzoomedScaleX;
    static double unzoomedScaleY;
    static int screenOffsetX;
    static int screenOffsetY;
    static int screenWidth;
    static int screenHeight;
    static int screenWidthHalf;
    static int screenHeightHalf;
    static int sceneWidth;
    static int sceneHeight;
    static bool DEBUG_DRAW;
    static bool NO_PHYSICS;
    static bool limitCameraToScene;  // not reset
    static double cameraX;  // drawing pixels (scene pixels times SCALE)
    static double cameraY;
    static bool paused;
    static bool started;
    static bool inFocus;  // not reset
    static int ITERATIONS;
    static bool preservePadding;
    static int paddingLeft, paddingRight, paddingTop, paddingBottom;
    static int MS_PER_SEC;
    static double elapsedTime;  // ms credited by the current frame
    static double timeScale;
    static std::int64_t totalElapsedTime;
    static platform::display::Stage* stage;
    // The debug drawer of the current world (made with it by initPhysics),
    // drawing into the debug layer; null before the first world.
    static std::unique_ptr<PhysicsDebugDraw> debugDrawer;
    // The native-extension event queue (made anew by resetStatics).
    static EventMaster events;

    // The running engine; null until the root view has built one.
    static std::unique_ptr<Engine> engine;
    // The engine being built or running (set from the start of its
    // constructor, when `engine` is still null); null when there is none.
    static Engine* current();

    // Builds the engine on the root view (the root view calls it once assets are loaded).
    using Factory = std::function<std::unique_ptr<Engine>(Universal& root)>;
    static Factory factory;

    // Removes the running engine's subscriptions and restores every
    // class-level value (the factory, inFocus and limitCameraToScene stay).
    static void resetStatics();

    // The engine's random numbers in [0, 1) (screen shake); seeded for tests.
    static double random();
    static void seedRandom(std::uint32_t seed);

    // ---- instance fields ----
    double zoomMultiplier = 1.0;
    bool isHUDZoomable = false;
    double gravityX = 0, gravityY = 0;
    double physicalWidth = 0, physicalHeight = 0;
    // Nothing of the engine changes them from 0.
    double getPhysicalWidth() const { return physicalWidth; }
    double getPhysicalHeight() const { return physicalHeight; }
    std::shared_ptr<Transition> leave;
    std::shared_ptr<Transition> enter;
    int sceneToEnter = 0;
    int shakeTimer = 0;
    double shakeIntensity = 0;
    bool isShaking = false;
    int sceneID = -1;         // the current scene's ID
    bool sceneLoaded = false;  // a scene is loaded
    // The current scene's definition (the game model's); null between scenes.
    Scene* scene = nullptr;
    bool sceneInitialized = false;
    std::vector<std::unique_ptr<SoundChannel>> channels;
    TimedTaskList tasks;

    platform::display::Sprite* root = nullptr;
    std::shared_ptr<platform::display::Shape> colorLayer;
    std::shared_ptr<platform::display::Sprite> master;
    // The HUD layer (ID -1, "__hud__", scroll factors 0): actors anchored to the screen.
    std::shared_ptr<Layer> hudLayer;
    std::shared_ptr<platform::display::Sprite> transitionLayer;
    std::shared_ptr<platform::display::Sprite> debugLayer;
    std::shared_ptr<platform::display::Sprite> shaderLayer;
    // The drawing context handed to drawing listeners: made by begin, never null after it.
    std::unique_ptr<G> g;

    // ---- the running scene's parts (made by begin, filled by every scene
    // load, emptied by the cleanup; a bare engine has none)
    // The scene's layers inside master, by ID, name and place.
    LayerStack layers;
    // Live actors by ID and by type, the recycled pools, the run-time groups.
    std::unique_ptr<ActorRegistry> actors;
    // Regions and terrain regions by ID.
    std::unique_ptr<RegionRegistry> regions;
    // Physics joints by ID.
    std::unique_ptr<JointRegistry> joints;
    // The scene's terrain outlines: static actors in group 1, in no actor table.
    std::vector<std::shared_ptr<Actor>> outlines;
    // Makes the outlines of a scene definition (with a physics world only).
    void loadOutlines(const Scene& scene);
    // ==== dynamic tiles (made by the script API's tile calls) ====
    // Normal physics: the invisible terrain actor of each solid tile set at
    // run time, by "ID-" + x + "-" + y + "-" + layer ID; gone with the scene.
    std::map<std::string, std::shared_ptr<Actor>> dynamicTiles;
    // Takes the tile actor of that key out of its layer, the terrain group
    // and the world; it is freed at the end of the frame, as a collision
    // event of this step may still name it. False when there is none.
    bool removeDynamicTile(const std::string& key);
    std::vector<std::shared_ptr<Actor>> removedDynamicTiles;
    // ==== end of dynamic tiles ====
    // The full-screen post-processing passes (EngineShaders.cpp).
    ShaderList shaders;
    // Puts the chain of effects that ends with the pass's effect into the
    // shader layer (an active chain is cleared first, traced).
    void addShader(PostProcess& pass);
    // Drops every pass: the frame reaches the window unprocessed.
    void clearShaders();
    // A new render target for every pass.
    void resetShaders();
    // Swaps the shader layer and the HUD layer: the passes apply above or below the HUD.
    void toggleShadersForHUD();

    bool tileUpdated = false;
    std::map<int, int> loadedAtlases, atlasesToLoad, atlasesToUnload;
    std::vector<ActorBase*> actorsToCreate;
    MapPtr gameAttributes;
    BehaviorManager behaviors;  // the scene's behaviours
    // The scene's behaviour attachments (set by the scene builder before the load ends).
    BehaviorInstanceMap sceneBehaviorValues;

    double lastTime = 0;
    double acc = 0;
    double mx = 0, my = 0;
    // The actor pairs already reported to the collision listeners in this
    // step, keyed by the objects (lower address first): actor, region and
    // terrain IDs share one number space.
    struct PointerPairHash {
        std::size_t operator()(const std::pair<const void*, const void*>& p) const noexcept {
            return std::hash<const void*>{}(p.first) * 31u + std::hash<const void*>{}(p.second);
        }
    };
    std::unordered_set<std::pair<const void*, const void*>, PointerPairHash> collisionPairs;
    // The scene's physics world (null between scenes and with NO_PHYSICS).
    std::unique_ptr<PhysicsWorld> world;
    // Makes the scene's world (gravity from engine's gravityX, gravityY).
    void initPhysics();
    void enableGlobalSleeping();
    void disableGlobalSleeping();
    void setOffscreenTolerance(int top, int left, int bottom, int right);
    static double toPhysicalUnits(double v) { return v / physicsScale; }
    static double toPixelUnits(double v) { return v * physicsScale; }
    // The vector itself, changed in place, is returned.
    static b2Vec2& vToPhysicalUnits(b2Vec2& v);
    static b2Vec2& vToPixelUnits(b2Vec2& v);
    std::vector<ActorBase*> disableCollisionList;
    bool keyPollOccurred = false;

    // ---- listener lists (emptied by every scene load) ----
    ListenerTable<std::string, bool, bool> whenKeyPressedListeners;  // (pressed, released, list)
    bool hasKeyPressedListeners = false;
    using EventList = ListenerList<const platform::display::Event*>;
    EventList whenAnyKeyPressedListeners;
    EventList whenAnyKeyReleasedListeners;
    ListenerList<std::string> whenAnyGamepadPressedListeners;
    ListenerList<std::string> whenAnyGamepadReleasedListeners;
    ListenerTable<const void*, ActorBase*> whenTypeGroupCreatedListeners;  // by actor type or group object
    ListenerTable<const void*, ActorBase*> whenTypeGroupDiesListeners;
    ListenerTable<int, bool, bool, bool, bool> typeGroupPositionListeners;
    // Type ID or group ID + GROUP_OFFSET, then the other side's key.
    std::unordered_map<int, ListenerTable<int, Collision*>> collisionListeners;
    ListenerTable<const Sound*> soundListeners;
    ListenerTable<int> channelListeners;
    ListenerList<double> whenUpdatedListeners;
    ListenerList<G*, double, double> whenDrawingListeners;
    ListenerList<> whenMousePressedListeners;
    ListenerList<> whenMouseReleasedListeners;
    ListenerList<> whenMouseMovedListeners;
    ListenerList<> whenMouseDraggedListeners;
    ListenerList<bool> whenPausedListeners;
    ListenerList<> fullscreenListeners;
    ListenerList<> screenSizeListeners;
    ListenerList<> gameScaleListeners;
    ListenerList<> whenSwipedListeners;
    EventList whenMTStartListeners;
    EventList whenMTDragListeners;
    EventList whenMTEndListeners;
    ListenerList<bool> whenFocusChangedListeners;
    std::vector<std::shared_ptr<NativeListener>> nativeListeners;

    bool isFullScreen = false;
    bool ignoreResize = false;

    // ---- start of play ----
    void begin(int initSceneID);

    // ---- dispatch (the walk rule of ListenerList, traced at the member's position) ----
    template <class... A>
    static void invokeListeners(ListenerList<A...>& list, const A&... args) {
        list.dispatchAt(dispatchPosition(sizeof...(A)), args...);
    }
    static const platform::SourcePos& dispatchPosition(std::size_t argumentCount);
    // Empties every listener list and table (a new scene starts with none).
    void resetListeners();

    // ---- behaviours and messages ----
    // Creates the live behaviours of one owner from its attachments (the
    // engine for the scene, an actor for an actor); starts them when asked.
    static void initBehaviors(BehaviorManager& manager, const BehaviorInstanceMap* behaviorValues, Object* owner,
                              Engine* engine, bool initialize);
    void initActorScripts();
    Value say(const std::string& behaviorName, const std::string& msg, const ValueList& args = {});
    Value shout(const std::string& msg, const ValueList& args = {});
    // Where a test records the messages shouted to the scene (null: nowhere).
    std::vector<std::string>* shoutLog = nullptr;
    Value getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const Value& value);

    // ---- game attributes ----
    Value getGameAttribute(const std::string& name) const;
    void setGameAttribute(const std::string& name, const Value& value);
    // setGameAttribute for each entry in turn, the new names indexed at once
    // (a save store's thousands of fields cost a walk, not a probe each).
    void setGameAttributes(ValueMap::Entries entries);

    // ---- timed tasks ----
    void addTask(std::shared_ptr<TimedTask> task);
    void removeTask(const TimedTask& task);
    bool isPaused() const override { return paused; }
    bool isActorAlive(Object& actor) const override;
    bool isActorPaused(Object& actor) const override;

    // ---- sounds ----
    // A non-looping channel's sound ended by itself.
    void soundFinished(int channelNum);

    // ---- objects of the scene (virtual: tests stand in for the registries) ----
    virtual ActorBase* getActor(int id) const;
    virtual Value getRegion(int id) const;
    virtual Value getGroup(int id) const;

    // ---- scene change ----
    void switchScene(int sceneID, std::shared_ptr<Transition> leave = nullptr,
                     std::shared_ptr<Transition> enter = nullptr);
    void enterScene();
    void loadScene(int sceneID);
    void cleanup();
    bool isTransitioning() const;
    // The running scene is being left: its leave transition plays.
    bool isTransitioningOut() const;

    // ---- screen shake ----
    void shakeScreen(double intensity, double seconds);
    void stopShakingScreen();

    // ---- pause and camera ----
    // Refused with a trace while a scene transition is active.
    void pause();
    // Always accepted; the pause listeners hear false even when nothing was paused.
    void unpause();
    // The scene's camera: an actor whose position is the centre of the
    // screen in scene pixels. It is in none of the registries (the actor
    // pass never updates it, getActor never finds it); made by every scene
    // load, destroyed by the cleanup.
    std::shared_ptr<Actor> camera;
    void loadCamera();
    // Centres the screen on (x, y) scene pixels; with limitCameraToScene the
    // screen stays inside the scene (a scene smaller than the screen keeps the corner at 0).
    void moveCamera(double x, double y);
    // Centres the screen on the actor's collision box.
    void cameraFollow(const Actor& actor);

    // Ends the process after an error that stops the game: shows the "Error"
    // box with the text, then exits with code -1. Tests replace it.
    using FatalHandler = std::function<void(const std::string& text)>;
    static FatalHandler fatalError;

    // ---- frame loop ----
    void onUpdate();
    void postUpdate(double currentTime);
    void update(double elapsed);
    void draw();
    // The drawing pass's parts: overlays emptied, tile layers redrawn where
    // the camera moved or a tile changed.
    void clearOverlays();
    void drawTileLayers();

    // ---- window and stage notifications ----
    void onFocus();
    void onFocusLost();
    // Tells the focus listeners (lost: the window lost the focus).
    void focusChanged(bool lost);
    void onWindowResize();
    void onWindowRestore();
    void onWindowMaximize();
    void onWindowFullScreen();
    // Leaves full screen on Escape; whoever wants that subscribes it to the stage's "keyDown".
    void onKeyDown(const platform::display::KeyboardEvent& event);
    void setFullScreen(bool on);
    // Paints the scene's background colour (or gradient) over the whole
    // screen in the colour layer; null leaves the layer empty.
    void setColorBackground(const Background* background);

    // ==== window, screen and zoom (EngineScreen.cpp) ====
    // The statistics overlay (frame rate and memory) at the stage's top right, on or off.
    virtual void setStatsVisible(bool visible);
    bool statsVisible() const { return stats != nullptr; }
    std::shared_ptr<StatsOverlay> stats;
    // Handed to the overlay when it is made; empty: the process's resident
    // memory (tests give a fixed figure).
    std::function<double()> statsMemoryReading;
    // After a change of window size or asset scale: the root view's screen
    // set-up again, then everything that depends on the screen size and the
    // asset scale; the scale and size listeners run when those changed.
    virtual void reloadScreen();
    void toggleFullScreen();
    // Whether the stage reports the interactive full-screen state.
    bool isInFullScreen() const;
    // Zoom factor > 0; with changeSize the logical screen shrinks or grows with it.
    void setZoom(double zoom, bool changeSize);
    // A key went down: Escape (27) leaves full screen. The input layer calls it.
    void onKeyDown(int keyCode);
    // ==== end of window, screen and zoom ====
    // Clears the physics debug drawing, if there is any.
    virtual void clearDebugDrawing();

    // ==== script operations (EngineScriptOps.cpp) ====
    // The layer of a script's layer order (0 front, 1 middle, 2 back; any
    // other order is the front layer, traced); null when the scene has none.
    Layer* getLayerByOrder(int order) const;
    // Actor creation by layer order; null (traced) for a null type.
    Actor* createActorOfType(ActorType* type, double x, double y, int layerOrder);
    Actor* getRecycledActorOfType(ActorType* type, double x, double y, int layerOrder);
    Actor* getRecycledActorOfTypeOnLayer(ActorType* type, double x, double y, int layerID);
    // The order is kept and resolved when the next scene's layers exist.
    void createActorInNextScene(ActorType* type, double x, double y, int layerOrder);
    void recycleActor(Actor* actor);
    // The live actors of the type, as of now (empty for null, traced).
    std::vector<Actor*> getActorsOfType(const ActorType* type) const;
    // Every live actor of the scene, as of now.
    std::vector<Actor*> getAllActors() const;
    Group* getGroupByName(const std::string& name) const;
    Region* createBoxRegion(double x, double y, double width, double height);
    Region* createCircularRegion(double x, double y, double radius);
    void removeRegion(int id);
    bool isInRegion(const Actor* actor, const Region* region) const;
    // Every region of the scene, in ID order.
    std::vector<Region*> getAllRegions() const;
    // The current scene's definition (null between scenes).
    Scene* getScene() const;
    // Ends the application's loop after the current frame (exit code 0).
    void exitGame();
    // ==== end of script operations ====

protected:
    // An engine that is not started (no root, no display tree, no scene):
    // stand-ins in tests of code that only calls the engine.
    Engine();
    // Makes a stand-in engine the current one, for code that reaches the
    // running engine (its sound channels).
    void becomeCurrent();

private:
    // The scene load's and the cleanup's stages on the engine's parts.
    Scene* findScene(int sceneID) const;
    void swapAtlases(Scene& scene);
    void loadLayers(Scene& scene);
    void loadGroups();
    void loadTerrain(Scene& scene);
    void loadRegions(Scene& scene);
    void loadActors(Scene& scene);
    void loadJoints(Scene& scene);
    void loadDeferredActors();
    void cleanupScene();
    // The step's stages on the engine's parts.
    void setPhysicsScreenBounds();
    void stepPhysics();
    void updateRegions(double elapsed);
    void updateActors(double elapsed);
    bool updateTiles(double elapsed);

    void subscribe();
    void unsubscribe();
    // What the destructor lets go of; also run when the constructor fails.
    void release();
    bool frameLoopRunning() const { return enterFrameId_ != 0; }

    void note(StepRecorder::Stage stage) {
        if (recorder_) recorder_->stageDone(stage);
    }

    std::shared_ptr<platform::display::DisplayObject> rootMask_;
    StepRecorder* recorder_ = nullptr;
    platform::display::Stage* subscribedStage_ = nullptr;
    platform::display::ListenerId enterFrameId_ = 0, activateId_ = 0, deactivateId_ = 0, resizeId_ = 0;
    platform::Window* subscribedWindow_ = nullptr;
    std::uint64_t restoreId_ = 0, maximizeId_ = 0, fullScreenId_ = 0;
};

}  // namespace velmora
