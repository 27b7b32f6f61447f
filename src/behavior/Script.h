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
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "behavior/ActorBase.h"
#include "utils/ListenerList.h"
#include "utils/Object.h"
#include "utils/Value.h"

namespace platform::display {
class Event;
}

class b2Fixture;
struct b2Vec2;

namespace velmora {

class Actor;
class ActorType;
class Behavior;
class ClassRecord;
class Collision;
class Engine;
class Group;
class Layer;
class Region;
class Sound;
class Transition;
class TweenFloat;
class EasingFunction;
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
    static void showCursor();
    static void hideCursor();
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
