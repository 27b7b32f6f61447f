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
#include <unordered_map>
#include <vector>

#include "behavior/ActorBase.h"
#include "utils/ListenerList.h"
#include "utils/Object.h"
#include "utils/Value.h"

namespace platform::display {
class Event;
}

namespace velmora {

class Behavior;
class ClassRecord;
class Engine;
class Sound;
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
