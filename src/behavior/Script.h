#pragma once
// Script: the base of every behaviour class. A script holds its behaviour's
// attribute fields (by-name access through its class record), its start hook
// init(), its attribute-changed listeners, and receives messages. Inside
// init() a behaviour registers its event handlers on actors, regions and the
// engine through the registrations below. ActorScript (an actor's behaviour)
// and SceneScript (the scene's) derive from it.
//
// Registrations made from an ActorScript are also recorded with its actor,
// which takes them out of their lists when it is killed or recycled.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "behavior/ActorBase.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "utils/ListenerList.h"
#include "utils/Object.h"
#include "utils/Value.h"

namespace platform::display {
class BitmapData;
class BitmapFilter;
class Event;
}  // namespace platform::display

class b2Fixture;
class b2Shape;
struct b2Vec2;

namespace velmora {

class Actor;
class ActorType;
class Behavior;
class BitmapWrapper;
class ClassRecord;
class Collision;
class CollisionPoint;
class Engine;
class Group;
class Layer;
class RegularLayer;
class Region;
class Sound;
class Tile;
class TileLayer;
class TimedTask;
class Transition;
class TweenFloat;
class EasingFunction;
class Font;
struct NativeListener;

class Script : public Object {
public:
    using PropertyList = ListenerList<Value>;  // (value, list)

    Script();
    ~Script() override;

    Behavior* wrapper = nullptr;  // the live behaviour that owns this script
    std::unordered_map<std::string, std::shared_ptr<PropertyList>> propertyChangeListeners;
    // A listener registered on two attributes -> its two lists.
    struct PairRecord {
        PropertyList::Handle listener;
        std::vector<std::weak_ptr<PropertyList>> lists;
    };
    std::unordered_map<const PropertyList::Listener*, PairRecord> equalityPairs;
    bool checkProperties = false;
    // Attribute display name -> script field name ("Alone" -> "_Alone").
    std::unordered_map<std::string, std::string> nameMap;
    // The numeric tween of each attribute name, made on first use and reused.
    std::unordered_map<std::string, std::shared_ptr<TweenFloat>> attributeTweens;
    bool scriptInit = false;

    // Class-level values of the script API.
    static Engine* engine;
    // The running engine, or null with a trace saying that `operation` was refused.
    static Engine* running(const char* operation);
    static ObjectRef lastCreatedActor;
    static ObjectRef lastCreatedJoint;
    static ObjectRef lastCreatedRegion;
    static ObjectRef lastCreatedTerrainRegion;
    static double mpx, mpy, mrx, mry;
    static bool imageApiAutoscale;
    static void resetStatics();

    static const ClassRecord& record();

    // A message that names no method, or whose method raised a text error.
    virtual void forwardMessage(const std::string& msg);
    // The start hook.
    virtual void init();
    virtual void disableThisBehavior();
    // The actor of an actor behaviour; null for a scene behaviour.
    virtual ActorBase* ownActor() const { return nullptr; }

    // The field name of an attribute name: the name map's entry, else the
    // field whose display name it is in the class record, else the name.
    std::string toInternalName(const std::string& name) const;
    // The zero of the value's type: false, 0.0 (Int and Float), "", else null.
    static Value getDefaultValue(const Value& value);

    void propertyChanged(const std::string& attributeName, const Value& value);
    // attributeName2 may be empty (one attribute only).
    PropertyList::Handle addPropertyChangeListener(const std::string& attributeName, const std::string& attributeName2,
                                                   PropertyList::Function listener);
    void clearListeners();

    // Listener registration. Null actors and regions are refused (traced).
    // For addWhenUpdatedListener and addWhenDrawingListener a null actor
    // means the own actor in an ActorScript and the engine in a SceneScript.
    ListenerList<>::Handle addWhenCreatedListener(ActorBase* actor, ListenerList<>::Function listener);
    ListenerList<>::Handle addWhenKilledListener(ActorBase* actor, ListenerList<>::Function listener);
    ListenerList<double>::Handle addWhenUpdatedListener(ActorBase* actor, ListenerList<double>::Function listener);
    ListenerList<G*, double, double>::Handle addWhenDrawingListener(ActorBase* actor,
                                                                     ListenerList<G*, double, double>::Function listener);
    ListenerList<ActorBase*>::Handle addActorEntersRegionListener(RegionListeners* region,
                                                                 ListenerList<ActorBase*>::Function listener);
    ListenerList<ActorBase*>::Handle addActorExitsRegionListener(RegionListeners* region,
                                                                ListenerList<ActorBase*>::Function listener);
    using PositionList = ListenerList<bool, bool, bool, bool>;
    PositionList::Handle addActorPositionListener(ActorBase* actor, PositionList::Function listener);
    // key: an actor type's ID, or a group's ID + 1000000.
    PositionList::Handle addActorTypeGroupPositionListener(int key, PositionList::Function listener);
    // typeOrGroup: the actor type or group object itself.
    ListenerList<ActorBase*>::Handle addWhenTypeGroupCreatedListener(const void* typeOrGroup,
                                                                    ListenerList<ActorBase*>::Function listener);
    ListenerList<ActorBase*>::Handle addWhenTypeGroupKilledListener(const void* typeOrGroup,
                                                                   ListenerList<ActorBase*>::Function listener);
    ListenerList<Collision*>::Handle addCollisionListener(ActorBase* actor, ListenerList<Collision*>::Function listener);
    ListenerList<Collision*>::Handle addSceneCollisionListener(int first, int second,
                                                               ListenerList<Collision*>::Function listener);
    ListenerList<int>::Handle addMouseOverActorListener(ActorBase* actor, ListenerList<int>::Function listener);
    ListenerList<>::Handle addMousePressedListener(ListenerList<>::Function listener);
    ListenerList<>::Handle addMouseReleasedListener(ListenerList<>::Function listener);
    ListenerList<>::Handle addMouseMovedListener(ListenerList<>::Function listener);
    ListenerList<>::Handle addMouseDraggedListener(ListenerList<>::Function listener);
    ListenerList<bool, bool>::Handle addKeyStateListener(const std::string& controlName,
                                                         ListenerList<bool, bool>::Function listener);
    using EventList = ListenerList<const platform::display::Event*>;
    EventList::Handle addAnyKeyPressedListener(EventList::Function listener);
    EventList::Handle addAnyKeyReleasedListener(EventList::Function listener);
    ListenerList<std::string>::Handle addAnyGamepadPressedListener(ListenerList<std::string>::Function listener);
    ListenerList<std::string>::Handle addAnyGamepadReleasedListener(ListenerList<std::string>::Function listener);
    EventList::Handle addMultiTouchStartListener(EventList::Function listener);
    EventList::Handle addMultiTouchMoveListener(EventList::Function listener);
    EventList::Handle addMultiTouchEndListener(EventList::Function listener);
    ListenerList<>::Handle addSwipeListener(ListenerList<>::Function listener);
    ListenerList<bool>::Handle addPauseListener(ListenerList<bool>::Function listener);
    ListenerList<bool>::Handle addFocusChangeListener(ListenerList<bool>::Function listener);
    ListenerList<>::Handle addFullscreenListener(ListenerList<>::Function listener);
    ListenerList<>::Handle addScreenSizeListener(ListenerList<>::Function listener);
    ListenerList<>::Handle addGameScaleListener(ListenerList<>::Function listener);
    // A sound: run when that sound finishes; a channel number: when the channel's sound does.
    ListenerList<>::Handle addSoundListener(const Sound* sound, ListenerList<>::Function listener);
    ListenerList<>::Handle addSoundListener(int channel, ListenerList<>::Function listener);
    std::shared_ptr<NativeListener> addMobileAdListener(int type, NativeFunction listener);
    std::shared_ptr<NativeListener> addGameCenterListener(int type, NativeFunction listener);
    std::shared_ptr<NativeListener> addMobileKeyboardListener(int type, NativeFunction listener);

    // ---- keyboard and mouse queries, the cursor (ScriptInput.cpp) ----
    // Controls by name; false for a control that does not exist.
    static bool isCtrlDown();
    static bool isShiftDown();
    static void simulateKeyPress(const Value& controlName);
    static void simulateKeyRelease(const Value& controlName);
    static bool isKeyDown(const Value& controlName);
    static bool isKeyPressed(const Value& controlName);
    static bool isKeyReleased(const Value& controlName);
    static bool isMouseDown();
    static bool isMousePressed();
    static bool isMouseReleased();
    // Game pixels (the input's root-view pixels divided by the asset scale).
    static double getMouseX();
    static double getMouseY();
    // The scene position under the mouse.
    static double getMouseWorldX();
    static double getMouseWorldY();
    static double getMousePressedX() { return mpx; }
    static double getMousePressedY() { return mpy; }
    static double getMouseReleasedX() { return mrx; }
    static double getMouseReleasedY() { return mry; }
    static void showCursor();
    static void hideCursor();
    // ---- end of keyboard and mouse queries ----

    // Attribute tweens: moves the field named attributeName (a plain write
    // by name, no attribute-changed notification) from its current value
    // (0 when null) to target over `seconds`; a running one restarts.
    void tweenNumber(const std::string& attributeName, double target, double seconds = 1.0,
                     const EasingFunction* easing = nullptr);
    // Stops the attribute's tween; the field keeps its current value.
    void abortTweenNumber(const std::string& attributeName);
    void pauseTweens();
    void unpauseTweens();

    // Messages and attributes of the scene's behaviours.
    Value sayToScene(const std::string& behaviorName, const std::string& msg, const ValueList& args = {});
    Value shoutToScene(const std::string& msg, const ValueList& args = {});
    Value getValueForScene(const std::string& behaviorName, const std::string& attributeName);
    void setValueForScene(const std::string& behaviorName, const std::string& attributeName, const Value& value);
    bool sceneHasBehavior(const std::string& behaviorName);
    void enableBehaviorForScene(const std::string& behaviorName);
    void disableBehaviorForScene(const std::string& behaviorName);
    bool isBehaviorEnabledForScene(const std::string& behaviorName);


    // ==== script API: actors, regions, groups, scenes, game attributes (ScriptActors.cpp) ====
    // Numbers from scripts: NaN and infinities are refused (traced, no
    // effect, a null or 0 answer); Int arguments beyond the Int range are
    // clamped into it. Lists handed out are new lists of weak references.
    // An actor type argument is an ActorType value (or pointer); anything else counts as null.
    static Actor* createActor(const Value& type, double x, double y, double layerOrder);
    static Actor* createActor(ActorType* type, double x, double y, double layerOrder);
    static Actor* createRecycledActor(const Value& type, double x, double y, double layerOrder);
    static Actor* createRecycledActor(ActorType* type, double x, double y, double layerOrder);
    static Actor* createRecycledActorOnLayer(const Value& type, double x, double y, Layer* layer);
    static Actor* createRecycledActorOnLayer(ActorType* type, double x, double y, Layer* layer);
    static void createActorInNextScene(const Value& type, double x, double y, double layerOrder);
    static void createActorInNextScene(ActorType* type, double x, double y, double layerOrder);
    static void recycleActor(Actor* actor);
    static Actor* getActor(double id);
    static Actor* getLastCreatedActor();
    static ValueList getActorsOfType(const Value& type);
    static ValueList getActorsOfType(const ActorType* type);
    static void makeActorNotPassThroughTerrain(Actor* actor);
    static void makeActorPassThroughTerrain(Actor* actor);

    // Resources and scenes as script values, by the look-up of behaviour
    // attributes: kind "sound", "actortype" or "font"; null for another kind.
    static Value resourceOfKind(int id, std::string_view kind);
    static Value sceneOfID(int id);
    static Value getActorType(double id);
    static Value getActorTypeByName(const std::string& name);
    static ValueList getAllActorTypes();
    static Group* getActorGroup(double id);
    static Group* getGroupByName(const std::string& name);
    static Group* internalGetGroup(Actor* actor, b2Fixture* shape, const Collision* event);

    static Region* createBoxRegion(double x, double y, double width, double height);
    static Region* createCircularRegion(double x, double y, double radius);
    static Region* getLastCreatedRegion();
    static Region* getRegion(double id);
    static void removeRegion(double id);
    static ValueList getAllRegions();
    static bool isInRegion(Actor* actor, Region* region);
    // The actors the region holds; an actor gone since reads as null.
    static ValueList getActorsInRegion(Region* region);

    static void switchScene(double sceneID, std::shared_ptr<Transition> leave = nullptr,
                            std::shared_ptr<Transition> enter = nullptr);
    static void reloadCurrentScene(std::shared_ptr<Transition> leave = nullptr,
                                   std::shared_ptr<Transition> enter = nullptr);
    static bool isTransitioning();
    static Value getScene();
    static int getCurrentScene();
    static std::string getCurrentSceneName();
    static int getSceneWidth();
    static int getSceneHeight();
    static int getIDForScene(const std::string& sceneName);
    static int getStepSize();
    // Fades: colour 0xAARRGGBB, null for opaque black. Null for a refused duration.
    static std::shared_ptr<Transition> createFadeIn(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createFadeOut(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createCrossfadeTransition(double seconds);
    // Shaped effects: colour as for the fades; null for a refused duration or colour.
    static std::shared_ptr<Transition> createBlindsIn(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createBlindsOut(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createBubblesIn(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createBubblesOut(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createCircleIn(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createCircleOut(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createRectangleIn(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createRectangleOut(double seconds, const Value& color = Value());
    static std::shared_ptr<Transition> createPixelizeIn(double seconds);
    static std::shared_ptr<Transition> createPixelizeOut(double seconds);
    // Slides picture the running scene; direction "up", "down", "left" or "right".
    static std::shared_ptr<Transition> createSlideTransition(double seconds, const std::string& direction);
    static std::shared_ptr<Transition> createSlideUpTransition(double seconds);
    static std::shared_ptr<Transition> createSlideDownTransition(double seconds);
    static std::shared_ptr<Transition> createSlideLeftTransition(double seconds);
    static std::shared_ptr<Transition> createSlideRightTransition(double seconds);
    // Where the drawing context draws next: the overlay of the actor's layer
    // (ignored for a missing actor or one without a layer), or above the HUD.
    static void setDrawingLayerToActorLayer(Actor* actor);
    static void setDrawingLayerToSceneLayer();

    static Value getGameAttribute(const std::string& name);
    static void setGameAttribute(const std::string& name, const Value& value);
    static void pause();
    static void unpause();
    static void pauseAll();
    static void unpauseAll();
    static void setTimeScale(double scale);
    // Ends the game through the application once the current frame is over.
    static void exitGame();
    // ==== end of actors, regions, groups, scenes, game attributes ====

    // ==== timed tasks ====
    // A task calling f once after `delay` ms, or every `interval` ms, in
    // engine time; bound to the actor when one is given (it waits while the
    // actor is paused and ends when it dies or is recycled). Every task ends
    // with its scene. Null (traced) when no engine runs.
    static std::shared_ptr<TimedTask> runLater(double delay, std::function<void(TimedTask&)> f, Object* actor = nullptr);
    static std::shared_ptr<TimedTask> runPeriodically(double interval, std::function<void(TimedTask&)> f,
                                                      Object* actor = nullptr);

    // ==== script API: sound and music (ScriptSound.cpp) ====
    // Channel numbers outside 0..31 are traced and ignored (getters answer 0).
    static constexpr int CHANNELS = 32;
    static void mute();
    static void unmute();
    static Value getSound(double id);
    static Value getSoundByName(const std::string& name);
    static Value getFont(double id);
    static void playSound(const Value& clip);
    static void playSound(Sound* clip);
    static void loopSound(const Value& clip);
    static void loopSound(Sound* clip);
    static void playSoundOnChannel(const Value& clip, double channel);
    static void playSoundOnChannel(Sound* clip, double channel);
    static void loopSoundOnChannel(const Value& clip, double channel);
    static void loopSoundOnChannel(Sound* clip, double channel);
    static void stopSoundOnChannel(double channel);
    static void pauseSoundOnChannel(double channel);
    static void resumeSoundOnChannel(double channel);
    static void setVolumeForChannel(double volume, double channel);
    static void setPanningForChannel(double pan, double channel);
    static void stopAllSounds();
    static void setVolumeForAllSounds(double volume);
    static void fadeInSoundOnChannel(double channel, double seconds);
    static void fadeOutSoundOnChannel(double channel, double seconds);
    static void fadeSoundOnChannel(double channel, double seconds, double percent);
    static void fadeInForAllSounds(double seconds);
    static void fadeOutForAllSounds(double seconds);
    static void fadeForAllSounds(double seconds, double percent);
    static double getPositionForChannel(double channel);
    static void setPositionForChannel(double channel, double positionMs);
    static double getSoundLengthForChannel(double channel);
    static double getSoundLength(const Value& clip);
    static double getSoundLength(Sound* clip);
    // ==== end of sound and music ====

    // ==== script API: camera, screen, physics world (ScriptCamera.cpp) ====
    static double getScreenX();
    static double getScreenY();
    static double getScreenXCenter();
    static double getScreenYCenter();
    static Actor* getCamera();
    static void setGravity(double x, double y);
    // The world's gravity, or without a world the stored one; the same
    // vector object every time.
    static const b2Vec2& getGravity();
    static void enableContinuousCollisions();
    static double toPhysicalUnits(double value);
    static double toPixelUnits(double value);
    static void startShakingScreen(double intensity = 0.05, double seconds = 0.5);
    static void stopShakingScreen();
    static void toggleFullScreen();
    static int getScreenWidth();
    static int getScreenHeight();
    static int getStageWidth();
    static int getStageHeight();
    static void setOffscreenTolerance(double top, double left, double bottom, double right);
    static void loadAtlas(double id);
    static void unloadAtlas(double id);
    static bool atlasIsLoaded(double id);
    static void enableDebugDrawing();
    static void disableDebugDrawing();
    static b2Vec2 dummyVec;
    // ==== end of camera, screen, physics world ====

    // ==== save data, services, conversions, random numbers
    // (ScriptSave.cpp, ScriptServices.cpp)
    //
    // A save does not wait for the disk: the store is written on a worker
    // thread, and the completion of saveGame and saveData runs later, on the
    // main thread between two frames, never before the call returns. Code
    // after the call runs first, and a step or more may pass before the
    // result; act on the result inside the completion. Loads read the store
    // in memory and complete before they return. A store name that is empty
    // or longer than 80 bytes, or a saveGame or loadGame with no game
    // running, is refused: the call is traced and its completion gets false
    // at once; nothing is thrown.
    using SaveCompletion = std::function<void(bool)>;
    // Every game attribute, copied as it is at the call, into the store
    // `storeName`, then the store is written; the completion (a later frame)
    // gets true when it was, false when the write failed or an attribute
    // could not be saved (both traced).
    static void saveGame(const std::string& storeName, const SaveCompletion& onComplete = nullptr);
    // Every field of the store into the game attribute of that name (copies),
    // then onComplete(true) before returning. Each field stands alone: one
    // whose kind differs from the attribute it would replace is left out
    // (traced) and the others load. Fields that are no attributes yet are added.
    static void loadGame(const std::string& storeName, const SaveCompletion& onComplete = nullptr);
    // The value, copied, into the field `key`, then the store is written; the
    // completion comes as saveGame's does.
    static void saveData(const std::string& storeName, const std::string& key, const Value& value,
                         const SaveCompletion& onComplete = nullptr);
    // A copy of the field, null when absent; then onComplete(true) before returning.
    static Value loadData(const std::string& storeName, const std::string& key,
                          const SaveCompletion& onComplete = nullptr);
    // Whether the field holds a value that is not null.
    static bool checkData(const std::string& storeName, const std::string& key);

    // Conversions and comparisons (dynamic equality: Int 1 equals Float 1.0).
    static bool sameAs(const Value& one, const Value& two);
    static bool sameAsAny(const Value& value, const Value& a, const Value& b);
    // True for true and for a value whose text form is exactly "true".
    static bool asBoolean(const Value& value);
    // By text form, ordinal: direction < 0 whether one sorts before two,
    // else whether one sorts after two.
    static bool strCompare(const Value& one, const Value& two, int direction);
    static bool strCompareBefore(const Value& one, const Value& two);
    static bool strCompareAfter(const Value& one, const Value& two);
    // null 0, numbers as Float, Bool 1/0, texts (others by text form) by
    // their leading number, NaN when there is none.
    static double asNumber(const Value& value);
    static bool hasValue(const Value& value);
    static bool isPrimitive(const Value& value);
    // The character of that code as UTF-8 for 32..126 and 160..U+10FFFF
    // (surrogates excluded); "" otherwise.
    static std::string charFromCharCode(int code);
    static const std::string BASE_64_ENCODINGS;
    static const std::string BASE_64_PADDING;
    static std::string toBase64(const std::vector<std::uint8_t>& bytes);
    // Throws TextError naming what is wrong when the text is not Base64.
    static std::vector<std::uint8_t> fromBase64(const std::string& text);
    // Random numbers from the engine's generator (Engine::random).
    static double randomFloat();
    // In [min, max) of the two bounds, in either order.
    static double randomFloatBetween(double low, double high);
    // Both bounds included, in either order; never overflows.
    static int randomInt(int low, int high);
    // Characters above U+007F as "~x" + upper-case hex code point of at least
    // four digits; a text that is not UTF-8 comes back unchanged.
    static std::string convertToPseudoUnicode(const std::string& text);

    // Web and platform. Web requests (http and https only; images in PNG) run on the
    // network thread; their listeners run on the main thread between engine
    // steps. A request that cannot be made or fails is traced with a detail
    // line and "Cannot open URL."; its listener is not called.
    using URLListener = std::function<void(const Value& data)>;
    static std::shared_ptr<platform::display::BitmapData> getExternalImage(const std::string& fileName);
    static void loadImageFromURL(const std::string& url,
                                 const std::function<void(std::shared_ptr<platform::display::BitmapData>)>& listener);
    static void defaultURLHandler(const Value& data);
    // http and https pages only (others refused, traced).
    static void openURLInBrowser(const std::string& url);
    // GET; the listener (or defaultURLHandler) gets the answer's text.
    static void visitURL(const std::string& url, const URLListener& listener = nullptr);
    // POST of the variables in data ("a=1&b=2"); a request still running
    // POST_TIMEOUT_MS later is closed and its listener never called.
    static constexpr double POST_TIMEOUT_MS = 500;
    static void postToURL(const std::string& url, const std::string& data = "", const URLListener& listener = nullptr);
    static void simpleTweet(const std::string& message, const std::string& url);
    static void showAlert(const std::string& title, const std::string& message);
    static void vibrate(double duration);
    static std::string gameURL();

    // Outside game services and web portals: not on the desktop. Each call
    // is traced and answers as a service that is not there.
    static void newgroundsShowAd();
    static void newgroundsSetMedalPosition(double x, double y);
    static void newgroundsUnlockMedal(const std::string& medalName);
    static void newgroundsSubmitScore(const std::string& boardName, double value);
    static void newgroundsShowScore(const std::string& boardName);
    static void newgroundsHelper(const Value& value);
    static void kongregateInitAPI();
    static void kongregateSubmitStat(const std::string& name, double value);
    static bool kongregateIsGuest();
    static std::string kongregateGetUsername();
    static int kongregateGetUserID();
    static void initGooglePlayGames();
    static void stopGooglePlayGames();
    static bool getGPGConnectionInfo(int info);
    static void showGPGAchievements();
    static void showGPGLeaderboards();
    static void showGPGQuests();
    static void showGPGLeaderboard(const std::string& id);
    static void unlockGPGAchievement(const std::string& id);
    static void incrementGPGAchievement(const std::string& id, int amount);
    static void submitGPGScore(const std::string& id, int score);
    static void updateGPGEvent(const std::string& id, int amount);
    static ListPtr getCompletedGPGQuests();
    static void gameCenterInitialize();
    static bool gameCenterIsAuthenticated();
    static std::string gameCenterGetPlayerName();
    static std::string gameCenterGetPlayerID();
    static void gameCenterShowAchievements();
    static void gameCenterResetAchievements();
    static void gameCenterShowLeaderboard(const std::string& id);
    static void gameCenterSubmitScore(double score, const std::string& id);
    static void gameCenterSubmitAchievement(const std::string& id, double percent);
    static void gameCenterShowBanner(const std::string& title, const std::string& message);
    static void showKeyboard();
    static void hideKeyboard();
    static void setKeyboardText(const std::string& text);
    static void setIconBadgeNumber(int number);
    // ==== end of save data, services, conversions, random numbers

    // ==== script API: images and image instances (ScriptImages.cpp) ====
    // An image is a platform image held by shared pointer; an instance is a
    // BitmapWrapper (held by shared pointer by whoever made it, then by its
    // parent). A null image or instance is absent: the operation does
    // nothing, or answers null, 0 or -1. Pixel coordinates and sizes of the
    // operations marked "scaled" are game pixels, multiplied by Engine::SCALE
    // while imageApiAutoscale is on. Numbers that are not finite, sizes
    // below 1 and images above MAX_IMAGE_PIXELS are refused with a trace.
    using Image = std::shared_ptr<platform::display::BitmapData>;
    using ImageFilter = std::shared_ptr<platform::display::BitmapFilter>;
    static constexpr int MAX_IMAGE_SIDE = 16384;
    static constexpr long long MAX_IMAGE_PIXELS = 4096LL * 4096LL;
    // Reused by the pixel operations instead of a rectangle or point each.
    static platform::display::Rectangle dummyRect;
    static platform::display::Point dummyPoint;
    static Image newImage(double width, double height);  // scaled
    static Image captureScreenshot();
    static Image getImageForActor(Actor* actor);
    // scaled; an invalid rectangle gives a 1 x 1 image.
    static Image getSubImage(const Image& img, double x, double y, double width, double height);
    static void setOrderForImage(BitmapWrapper* img, double order);
    static int getOrderForImage(BitmapWrapper* img);
    static void bringImageBack(BitmapWrapper* img);
    static void bringImageForward(BitmapWrapper* img);
    static void bringImageToBack(BitmapWrapper* img);
    static void bringImagetoFront(BitmapWrapper* img);
    // position 2 (BACK): behind the target's children; anything else on top.
    static void attachImageToActor(BitmapWrapper* img, Actor* actor, double x, double y, double position = 1);
    static void attachImageToHUD(BitmapWrapper* img, double x, double y);
    static void attachImageToLayer(BitmapWrapper* img, RegularLayer* layer, double x, double y, double position = 1);
    static void removeImage(BitmapWrapper* img);
    static Image resizeImage(const Image& img, double xScale = 1, double yScale = 1, bool smoothing = true);
    // scaled; a blend mode of NORMAL copies with alpha merging, any other
    // (none: normal) draws through the platform.
    static void drawImageOnImage(const Image& source, const Image& dest, double x, double y,
                                 std::optional<platform::display::BlendMode> blendMode = std::nullopt);
    static void drawTextOnImage(const Image& img, const Value& text, double x, double y, Font* font);  // scaled
    static void clearImagePartially(const Image& img, double x, double y, double width, double height);  // scaled
    static void clearImage(const Image& img);
    static void clearImageUsingMask(const Image& img, const Image& mask, double x, double y);   // scaled
    static void retainImageUsingMask(const Image& img, const Image& mask, double x, double y);  // scaled
    static void fillImage(const Image& img, std::int64_t color);
    static void filterImage(const Image& img, const ImageFilter& filter);
    static void imageSetPixel(const Image& img, double x, double y, std::int64_t color);  // scaled
    static int imageGetPixel(const Image& img, double x, double y);                       // scaled
    static void imageSwapColor(const Image& img, std::int64_t oldColor, std::int64_t newColor);
    static void flipImageHorizontal(const Image& img);
    static void flipImageVertical(const Image& img);
    static void setXForImage(BitmapWrapper* img, double x);
    static void setYForImage(BitmapWrapper* img, double y);
    static void fadeImageTo(BitmapWrapper* img, double alpha, double duration = 1, const EasingFunction* easing = nullptr);
    static void setOriginForImage(BitmapWrapper* img, double x, double y);
    static void growImageTo(BitmapWrapper* img, double scaleX = 1, double scaleY = 1, double duration = 1,
                            const EasingFunction* easing = nullptr);
    static void spinImageTo(BitmapWrapper* img, double angle, double duration = 1, const EasingFunction* easing = nullptr);
    static void moveImageTo(BitmapWrapper* img, double x, double y, double duration = 1,
                            const EasingFunction* easing = nullptr);
    static void spinImageBy(BitmapWrapper* img, double angle, double duration = 1, const EasingFunction* easing = nullptr);
    static void moveImageBy(BitmapWrapper* img, double x, double y, double duration = 1,
                            const EasingFunction* easing = nullptr);
    static void setFilterForImage(BitmapWrapper* img, const ImageFilter& filter);
    static void clearFiltersForImage(BitmapWrapper* img);
    // "width;height;" + the Base64 of the pixels (A, R, G, B each, rows top to bottom).
    static std::string imageToText(const Image& img);
    // Null (traced) for a size refused, text that is not Base64, or fewer pixel bytes than the size needs.
    static Image imageFromText(const std::string& text);
    static ImageFilter createGrayscaleFilter();
    static ImageFilter createSepiaFilter();
    static ImageFilter createNegativeFilter();
    static ImageFilter createTintFilter(std::int64_t color, double amount = 1);
    static ImageFilter createHueFilter(double hue);
    static ImageFilter createSaturationFilter(double amount);  // percent
    static ImageFilter createBrightnessFilter(double amount);  // percent
    // ==== end of images and image instances ====

    // ==== script API: tiles, layers, backgrounds, the drawing layer (ScriptTiles.cpp) ====
    // Layer positions (also of attachImageToActor and attachImageToLayer).
    static constexpr int FRONT = 0;
    static constexpr int MIDDLE = 1;
    static constexpr int BACK = 2;
    // A layer argument that is null, or not of the kind the operation needs, does nothing.
    static int getTileWidth();
    static int getTileHeight();
    static void setBlendModeForLayer(RegularLayer* layer, platform::display::BlendMode blendMode);
    static void showTileLayer(RegularLayer* layer);
    static void hideTileLayer(RegularLayer* layer);
    static void fadeTileLayerTo(RegularLayer* layer, double alpha, double duration,
                                const EasingFunction* easing = nullptr);
    static double getTileLayerOpacity(RegularLayer* layer);  // percent; 0 without a layer
    static void setDrawingLayer(RegularLayer* layer);
    // colour -2 (TRANSPARENT) only clears; a second colour makes a gradient.
    static void setColorBackground(int color, int color2 = -2);
    // No layer: every background layer.
    static void setScrollSpeedForBackground(RegularLayer* layer, double xSpeed, double ySpeed);
    // Factors beyond +-1000, or not finite, are refused as the scene loader refuses them.
    static void setScrollFactorForLayer(RegularLayer* layer, double x, double y);
    static void changeBackground(RegularLayer* layer, const std::string& backgroundName);
    static void changeBackgroundImage(RegularLayer* layer, const Image& img);
    // An unknown background name is traced and adds nothing.
    static void addBackground(const std::string& backgroundName, const std::string& layerName, double order);
    static void addBackgroundFromImage(const Image& img, bool tiled, const std::string& layerName, double order);
    static void addTileLayer(const std::string& layerName, double order);
    // Layer IDs; -1 without a scene.
    static int getTopLayer();
    static int getBottomLayer();
    static int getMiddleLayer();
    static TileLayer* getTileLayerAt(RegularLayer* layer);
    static int getTilesetIDByName(const Value& name);
    // Cells outside the grid change nothing; a tileset or tile that does not exist is traced.
    static void setTileAt(double row, double col, RegularLayer* layer, double tilesetID, double tileID);
    static bool tileExistsAt(double row, double col, RegularLayer* layer);
    // Without a layer: on any interactive layer.
    static bool tileCollisionAt(double row, double col, RegularLayer* layer = nullptr);
    // axis 0: the column of x; else the row of y.
    static int getTilePosition(int axis, double coordinate);
    static int getTileIDAt(double row, double col, RegularLayer* layer);
    static int getTileColIDAt(double row, double col, RegularLayer* layer);
    static std::string getTileDataAt(double row, double col, RegularLayer* layer);
    static int getTilesetIDAt(double row, double col, RegularLayer* layer);
    static Tile* getTileAt(double row, double col, RegularLayer* layer);
    static void removeTileAt(double row, double col, RegularLayer* layer);
    // The solid tile behind a contact with a tile, or null.
    static Tile* getTileForCollision(const Collision* event, const CollisionPoint* point);
    static std::string getTileDataForCollision(const Collision* event, const CollisionPoint* point);
    // Normal physics: an invisible stationary terrain actor with these
    // shapes (physics units, from the cell's top-left corner) stands for a
    // solid tile, kept in Engine::dynamicTiles under dynamicTileKey. Refused
    // with a trace, nothing made, without a physics world, at a place beyond
    // the physics range or one that is no number, and for a side under a pixel.
    static void createDynamicTile(const std::vector<std::shared_ptr<const b2Shape>>& shapes, double x, double y,
                                  int layerID, double width, double height);
    static std::string dynamicTileKey(double x, double y, int layerID);
    // ==== end of tiles, layers, backgrounds, the drawing layer ====

protected:
    // The class name for refusal traces.
    std::string className() const;
    // Appends to a list and records the registration with the own actor;
    // `listOwner` (when set) must still be alive when the record is undone.
    template <class... A>
    typename ListenerList<A...>::Handle attach(ListenerList<A...>& list, typename ListenerList<A...>::Function f,
                                               ObjectRef listOwner = {});
    // The same for a list held by shared pointer (keyed tables).
    template <class... A>
    typename ListenerList<A...>::Handle attachShared(const std::shared_ptr<ListenerList<A...>>& list,
                                                     typename ListenerList<A...>::Function f);
    bool refuseNull(const void* target, const char* what) const;
    Engine* requireEngine(const char* operation) const;
};

}  // namespace velmora
