/*
 * Connects behaviour code to the engine. An event registration finds a listener list on an actor,
 * a region or the engine, appends the callback and, when the script has an own actor, leaves that
 * actor a closure that takes the callback out again. Attribute listeners live in the script itself
 * and run when propertyChanged is called. Number tweens write fields by name through the class
 * registry. The static engine pointer gates everything that needs the engine: while it is null,
 * engine registrations and tasks are refused with a trace, and calls to the scene's behaviours
 * quietly give null or false or do nothing.
 */
#include "behavior/Script.h"

#include <box2d/b2_math.h>

#include <algorithm>
#include <utility>

#include "behavior/Behavior.h"
#include "behavior/ScriptNumbers.h"
#include "engine/Engine.h"
#include "engine/NativeListener.h"
#include "platform/Trace.h"
#include "utils/ClassInfo.h"
#include "utils/ClassRegistry.h"
#include "utils/TextError.h"
#include "utils/motion/TweenFloat.h"
#include "utils/motion/TweenManager.h"

namespace velmora {

// Not owned: resetStatics() only clears the pointer and does not destroy the engine.
Engine* Script::engine = nullptr;

Engine* Script::running(const char* operation) {
    if (!engine) platform::trace(std::string(operation) + " refused: no engine is running");
    return engine;
}
// References rather than plain pointers, so that an object gone since its creation can be noticed.
ObjectRef Script::lastCreatedActor;
ObjectRef Script::lastCreatedJoint;
ObjectRef Script::lastCreatedRegion;
ObjectRef Script::lastCreatedTerrainRegion;
// Where the mouse was last pressed (mpx, mpy) and released (mrx, mry), as the getters in the class
// return them.
double Script::mpx = 0;
double Script::mpy = 0;
double Script::mrx = 0;
double Script::mry = 0;
bool Script::imageApiAutoscale = true;

Script::Script() = default;
Script::~Script() = default;

// Uses one tween per attribute name, so a second call redirects the running tween instead of
// adding another that writes the same field. The start value is read at the call: a field at 20
// with target 50 runs from 20 to 50, a null field from 0 to 50.
void Script::tweenNumber(const std::string& attributeName, double target, double seconds,
                         const EasingFunction* easing) {
    // A reference to the map's slot, so the tween made below is stored for the next call.
    std::shared_ptr<TweenFloat>& tween = attributeTweens[attributeName];
    if (!tween) {
        tween = std::make_shared<TweenFloat>();
        // The script owns the tween, so the tween never outlives the field it writes.
        TweenFloat* t = tween.get();
        // The callback holds the plain pointer: a shared one would make the tween own itself
        // through its own callback and never be freed. The name is copied, as the caller's string
        // may be gone by the next update.
        tween->doOnUpdate([this, t, attributeName] { ClassRegistry::setField(*this, attributeName, Value(t->value)); });
    }
    // A negative duration reaches the tween as it is (see tweenMilliseconds).
    auto ms = scriptnumbers::tweenMilliseconds(seconds, "tweenNumber");
    auto to = scriptnumbers::finite(target, "tweenNumber", "the target");
    // A refused number returns before tween(), so a tween already running on this attribute keeps
    // its course.
    if (!ms || !to) return;
    Value current = ClassRegistry::getField(*this, attributeName);
    const double start = current.isNull() ? 0.0 : current.toFloat();
    tween->tween(start, *to, easing, *ms);
}

void Script::abortTweenNumber(const std::string& attributeName) {
    auto it = attributeTweens.find(attributeName);
    // Looked up with find(), so an unknown name adds no empty entry. The cancelled tween stays in
    // the map for reuse.
    if (it != attributeTweens.end() && it->second) TweenManager::cancel(*it->second);
}

// Flags the tweens that are in the map now; one first made after this call is not covered.
void Script::pauseTweens() {
    for (auto& [name, tween] : attributeTweens)
        if (tween) tween->paused = true;
}

void Script::unpauseTweens() {
    for (auto& [name, tween] : attributeTweens)
        if (tween) tween->paused = false;
}

// The static local registers the class at the first call. A derived record() calls this one while
// building its own, which puts the base first whatever the start-up order.
const ClassRecord& Script::record() {
    static const ClassRecord& r = ClassInfo<Script>("Script").noFactory().registerClass();
    return r;
}

// Puts the class-level values back to their starting state, so nothing of an ended game shows in
// the next. The maps of single scripts are not touched.
void Script::resetStatics() {
    engine = nullptr;
    lastCreatedActor = {};
    lastCreatedJoint = {};
    lastCreatedRegion = {};
    lastCreatedTerrainRegion = {};
    mpx = mpy = mrx = mry = 0;
    imageApiAutoscale = true;
    // A reload starts the gravity vector of getGravity afresh as well.
    dummyVec.SetZero();
}

// Does nothing here, so an unanswered message is dropped unless a derived class overrides this.
void Script::forwardMessage(const std::string&) {}

void Script::init() {}

// Searches the scene's manager by the behaviour's name, so this version suits scene behaviours; a
// script kept in another manager has to override it. Without a wrapper or an engine nothing
// happens.
void Script::disableThisBehavior() {
    if (wrapper && engine) engine->behaviors.disableBehavior(wrapper->name);
}

std::string Script::toInternalName(const std::string& name) const {
    // The script's own map comes first: with the entry "Alone" -> "_Alone" the class record is not
    // asked.
    if (auto it = nameMap.find(name); it != nameMap.end()) return it->second;
    if (const ClassRecord* r = ClassRegistry::of(*this)) {
        std::string_view field = r->fieldNameOf(name);
        if (!field.empty()) return std::string(field);
    }
    // An unmatched name comes back as it is, which lets callers pass a field name directly.
    return name;
}

Value Script::getDefaultValue(const Value& value) {
    if (value.isBool()) return Value(false);
    if (value.isFloat() || value.isInt()) return Value(0.0);
    if (value.isString()) return Value("");
    return Value();
}

// ---------------------------------------------------------------- attribute-changed listeners

Script::PropertyList::Handle Script::addPropertyChangeListener(const std::string& attributeName,
                                                               const std::string& attributeName2,
                                                               PropertyList::Function listener) {
    // Finds or makes the list of a name. Lists are shared pointers so that a walk can hold one and
    // an undo closure can tell that it is gone.
    auto listOf = [this](const std::string& n) -> std::shared_ptr<PropertyList>& {
        auto& l = propertyChangeListeners[n];
        if (!l) l = std::make_shared<PropertyList>();
        return l;
    };
    std::shared_ptr<PropertyList> first = listOf(attributeName);
    std::shared_ptr<PropertyList> second = attributeName2.empty() ? nullptr : listOf(attributeName2);
    // A pair member that removed itself from the list being walked leaves
    // the pair's other list right after its call, before the walk goes on
    // (also when it raised a text error): a later listener of the walk that
    // changes the other attribute must not reach it.
    auto member = std::make_shared<std::weak_ptr<PropertyList::Listener>>();
    if (second) {
        // The wrapper must exist before add() can return its handle, so the handle reaches it
        // through the shared slot "member", filled right after add(). The slot is weak because a
        // strong handle inside the listener's own function would keep the listener alive for ever.
        // "self" tells after the callback whether the script still exists, which must be known
        // before equalityPairs, a member of the script, is touched.
        listener = [this, self = ref(), inner = std::move(listener), member](const Value& value, PropertyList& list) {
            auto leavePair = [&] {
                PropertyList::Handle h = member->lock();
                // Still being in the walked list means that the listener did not remove itself, so
                // the pair stays whole.
                if (!h || !self || list.contains(h)) return;
                auto p = equalityPairs.find(h.get());
                if (p == equalityPairs.end()) return;
                // The record leaves the map before the lists change, and the moved copy keeps the
                // handle alive for the removals below.
                PairRecord pair = std::move(p->second);
                equalityPairs.erase(p);
                // For a listener on "Health" and "Lives" that removed itself while "Health" was
                // walked, the "Health" list is skipped and the "Lives" list drops it. A list that
                // no longer exists is passed over.
                for (auto& weak : pair.lists)
                    if (auto other = weak.lock(); other && other.get() != &list) other->remove(pair.listener);
            };
            try {
                // The wrapper makes an empty function look callable to the list, so it is tested
                // here. Calling it would throw std::bad_function_call, which the handler below
                // does not catch.
                if (!inner) throw TextError("Null Function Pointer");
                inner(value, list);
            } catch (const TextError&) {
                leavePair();
                // Passed on so that the walk still learns of the error.
                throw;
            }
            leavePair();
        };
    }
    PropertyList::Handle h = first->add(std::move(listener));
    *member = h;
    if (second) {
        // The same handle goes into both lists, so one handle is enough to remove the listener
        // from either.
        second->add(h);
        // The key is the listener's address. The record holds the handle too, so the address
        // cannot be reused by another listener while the entry exists.
        equalityPairs[h.get()] = PairRecord{h, {first, second}};
    }
    // The actor's closures hold the lists weakly, since the script and its lists may be gone
    // before the actor runs them. Each list gets its own closure, so one that is gone does not
    // stop the removal from the other.
    if (ActorBase* me = ownActor()) {
        std::weak_ptr<PropertyList> w1 = first;
        me->registerListener([w1, h] {
            if (auto l = w1.lock()) l->remove(h);
        });
        if (second) {
            std::weak_ptr<PropertyList> w2 = second;
            me->registerListener([w2, h] {
                if (auto l = w2.lock()) l->remove(h);
            });
        }
    }
    // Switches propertyChanged() on; until the first registration it returns without a map lookup.
    checkProperties = true;
    return h;
}

// The name is matched exactly, without the display-name mapping of toInternalName(), so it must be
// spelled as it was at registration.
void Script::propertyChanged(const std::string& attributeName, const Value& value) {
    if (!checkProperties) return;
    auto it = propertyChangeListeners.find(attributeName);
    if (it == propertyChangeListeners.end() || !it->second) return;
    std::shared_ptr<PropertyList> list = it->second;  // alive through the walk
    static const platform::SourcePos position{"velmora/Script", __LINE__, "velmora.Script", "propertyChanged"};
    list->dispatchAt(position, value);
}

// A walk in progress continues on the pointer it holds; after that, the actor's undo closures find
// no list and do nothing.
void Script::clearListeners() { propertyChangeListeners.clear(); }

// ---------------------------------------------------------------- registration helpers

std::string Script::className() const {
    // The behaviour's class name is preferred; a script without a wrapper falls back to its class
    // record, then to "Script".
    if (wrapper) return wrapper->classname;
    const ClassRecord* r = ClassRegistry::of(*this);
    return r ? r->name() : std::string("Script");
}

// Returns true when the target was refused; the registrations then return a null handle, which
// their callers must expect.
bool Script::refuseNull(const void* target, const char* what) const {
    if (target) return false;
    platform::trace("Error in " + className() + ": Cannot add listener function to null " + what + ".");
    return true;
}

// A null result has already been traced, so callers pass the null on without a message of their
// own.
Engine* Script::requireEngine(const char* operation) const {
    if (!engine) platform::trace(std::string(operation) + " refused: no engine is running");
    return engine;
}

// The undo closure keeps the plain address of the list, so the list must not move. When a
// listOwner is given, the closure touches the list only while that object lives; without one, the
// list must outlive the actor that holds the closure.
template <class... A>
typename ListenerList<A...>::Handle Script::attach(ListenerList<A...>& list, typename ListenerList<A...>::Function f,
                                                   ObjectRef listOwner) {
    auto h = list.add(std::move(f));
    if (ActorBase* me = ownActor()) {
        // Stored separately so that the closure can tell "no owner was given" (remove without
        // asking) from "the owner has died" (leave the list alone).
        bool owned = listOwner.identity() != nullptr;
        me->registerListener([l = &list, h, listOwner, owned] {
            if (!owned || listOwner.alive()) l->remove(h);
        });
    }
    return h;
}

// Needs no owner reference: the weak pointer itself shows whether the table still holds the list
// when the actor runs the closure.
template <class... A>
typename ListenerList<A...>::Handle Script::attachShared(const std::shared_ptr<ListenerList<A...>>& list,
                                                         typename ListenerList<A...>::Function f) {
    auto h = list->add(std::move(f));
    if (ActorBase* me = ownActor()) {
        std::weak_ptr<ListenerList<A...>> weak = list;
        me->registerListener([weak, h] {
            if (auto l = weak.lock()) l->remove(h);
        });
    }
    return h;
}

// ---------------------------------------------------------------- actor and region lists

ListenerList<>::Handle Script::addWhenCreatedListener(ActorBase* actor, ListenerList<>::Function listener) {
    if (refuseNull(actor, "actor")) return nullptr;
    // The list is a member of the target actor, so that actor is the owner to check. If the target
    // is gone before the script's own actor is killed, the closure does nothing.
    return attach(actor->whenCreatedListeners, std::move(listener), actor->ref());
}

ListenerList<>::Handle Script::addWhenKilledListener(ActorBase* actor, ListenerList<>::Function listener) {
    if (refuseNull(actor, "actor")) return nullptr;
    return attach(actor->whenKilledListeners, std::move(listener), actor->ref());
}

ListenerList<double>::Handle Script::addWhenUpdatedListener(ActorBase* actor,
                                                            ListenerList<double>::Function listener) {
    if (!actor) actor = ownActor();
    if (actor) return attach(actor->whenUpdatedListeners, std::move(listener), actor->ref());
    // Reached only with neither a given nor an own actor, as in a scene behaviour; the listener
    // then goes to the engine's list.
    Engine* e = requireEngine("addWhenUpdatedListener");
    return e ? attach(e->whenUpdatedListeners, std::move(listener)) : nullptr;
}

ListenerList<G*, double, double>::Handle Script::addWhenDrawingListener(
    ActorBase* actor, ListenerList<G*, double, double>::Function listener) {
    if (!actor) actor = ownActor();
    if (actor) return attach(actor->whenDrawingListeners, std::move(listener), actor->ref());
    Engine* e = requireEngine("addWhenDrawingListener");
    return e ? attach(e->whenDrawingListeners, std::move(listener)) : nullptr;
}

namespace {
// RegionListeners is cast sideways to Object to get a reference. A null or non-Object region gives
// an empty reference, which attach() treats as a list without an owner.
ObjectRef regionRef(RegionListeners* region) {
    auto* object = dynamic_cast<Object*>(region);
    return object ? object->ref() : ObjectRef();
}
}  // namespace

ListenerList<ActorBase*>::Handle Script::addActorEntersRegionListener(RegionListeners* region,
                                                                     ListenerList<ActorBase*>::Function listener) {
    if (refuseNull(region, "region")) return nullptr;
    return attach(region->whenActorEntersListeners, std::move(listener), regionRef(region));
}

ListenerList<ActorBase*>::Handle Script::addActorExitsRegionListener(RegionListeners* region,
                                                                    ListenerList<ActorBase*>::Function listener) {
    if (refuseNull(region, "region")) return nullptr;
    return attach(region->whenActorExitsListeners, std::move(listener), regionRef(region));
}

Script::PositionList::Handle Script::addActorPositionListener(ActorBase* actor, PositionList::Function listener) {
    if (refuseNull(actor, "actor")) return nullptr;
    // Counts registrations: the undo closure made by attach() removes the listener but does not
    // lower this number.
    actor->positionListenerCount++;
    return attach(actor->positionListeners, std::move(listener), actor->ref());
}

ListenerList<Collision*>::Handle Script::addCollisionListener(ActorBase* actor,
                                                              ListenerList<Collision*>::Function listener) {
    if (refuseNull(actor, "actor")) return nullptr;
    actor->collisionListenerCount++;
    return attach(actor->collisionListeners, std::move(listener), actor->ref());
}

ListenerList<int>::Handle Script::addMouseOverActorListener(ActorBase* actor, ListenerList<int>::Function listener) {
    if (refuseNull(actor, "actor")) return nullptr;
    return attach(actor->mouseOverListeners, std::move(listener), actor->ref());
}

// ---------------------------------------------------------------- engine tables

Script::PositionList::Handle Script::addActorTypeGroupPositionListener(int key, PositionList::Function listener) {
    // Types and groups share one table, kept apart by the offset in the key: type 5 uses key 5,
    // group 5 uses key 1000005.
    Engine* e = requireEngine("addActorTypeGroupPositionListener");
    if (!e) return nullptr;
    // Must come before find(): attachShared() uses the pointer found without testing it, so the
    // entry has to exist by then.
    e->typeGroupPositionListeners.at(key);
    return attachShared(e->typeGroupPositionListeners.find(key), std::move(listener));
}

ListenerList<ActorBase*>::Handle Script::addWhenTypeGroupCreatedListener(const void* typeOrGroup,
                                                                        ListenerList<ActorBase*>::Function listener) {
    Engine* e = requireEngine("addWhenTypeGroupCreatedListener");
    if (!e) return nullptr;
    // The key is the object's address, which is compared but never followed here, so types and
    // groups can share the table.
    e->whenTypeGroupCreatedListeners.at(typeOrGroup);
    return attachShared(e->whenTypeGroupCreatedListeners.find(typeOrGroup), std::move(listener));
}

ListenerList<ActorBase*>::Handle Script::addWhenTypeGroupKilledListener(const void* typeOrGroup,
                                                                       ListenerList<ActorBase*>::Function listener) {
    Engine* e = requireEngine("addWhenTypeGroupKilledListener");
    if (!e) return nullptr;
    e->whenTypeGroupDiesListeners.at(typeOrGroup);
    return attachShared(e->whenTypeGroupDiesListeners.find(typeOrGroup), std::move(listener));
}

ListenerList<Collision*>::Handle Script::addSceneCollisionListener(int first, int second,
                                                                   ListenerList<Collision*>::Function listener) {
    Engine* e = requireEngine("addSceneCollisionListener");
    if (!e) return nullptr;
    // A table of tables: [] makes the inner one on first use. The pair is kept in the order given,
    // so (3, 7) goes to entry 7 of table 3, not to entry 3 of table 7.
    auto& table = e->collisionListeners[first];
    table.at(second);
    // The list belongs to the engine, yet the script's own actor is counted, as
    // addCollisionListener() counts its target. A scene behaviour has no actor to count.
    if (ActorBase* me = ownActor()) me->collisionListenerCount++;
    return attachShared(table.find(second), std::move(listener));
}

ListenerList<bool, bool>::Handle Script::addKeyStateListener(const std::string& controlName,
                                                             ListenerList<bool, bool>::Function listener) {
    Engine* e = requireEngine("addKeyStateListener");
    if (!e) return nullptr;
    e->whenKeyPressedListeners.at(controlName);
    // Raised with the first key registration; the undo closure does not lower it.
    e->hasKeyPressedListeners = true;
    return attachShared(e->whenKeyPressedListeners.find(controlName), std::move(listener));
}

ListenerList<>::Handle Script::addSoundListener(const Sound* sound, ListenerList<>::Function listener) {
    Engine* e = requireEngine("addSoundListener");
    if (!e) return nullptr;
    // Keyed by the sound object's address, so two objects made from the same clip have separate
    // lists.
    e->soundListeners.at(sound);
    return attachShared(e->soundListeners.find(sound), std::move(listener));
}

// A literal 0 selects this overload, since an exact int match beats the conversion to a null
// pointer; it therefore means channel 0.
ListenerList<>::Handle Script::addSoundListener(int channel, ListenerList<>::Function listener) {
    Engine* e = requireEngine("addSoundListener");
    if (!e) return nullptr;
    e->channelListeners.at(channel);
    return attachShared(e->channelListeners.find(channel), std::move(listener));
}

// ---------------------------------------------------------------- engine lists

#define VELMORA_ENGINE_LIST(Operation, Field, ListType)                                      \
    ListType::Handle Script::Operation(ListType::Function listener) {                        \
        Engine* e = requireEngine(#Operation);                                               \
        return e ? attach(e->Field, std::move(listener)) : nullptr;                          \
    }

// Each entry expands to one method, and its first argument also becomes the text of the refusal
// trace. The list is attached without an owner, so the undo closure relies on the engine outliving
// the actor's record. A new entry needs a matching declaration in the class.
VELMORA_ENGINE_LIST(addMousePressedListener, whenMousePressedListeners, ListenerList<>)
VELMORA_ENGINE_LIST(addMouseReleasedListener, whenMouseReleasedListeners, ListenerList<>)
VELMORA_ENGINE_LIST(addMouseMovedListener, whenMouseMovedListeners, ListenerList<>)
VELMORA_ENGINE_LIST(addMouseDraggedListener, whenMouseDraggedListeners, ListenerList<>)
VELMORA_ENGINE_LIST(addAnyKeyPressedListener, whenAnyKeyPressedListeners, Script::EventList)
VELMORA_ENGINE_LIST(addAnyKeyReleasedListener, whenAnyKeyReleasedListeners, Script::EventList)
VELMORA_ENGINE_LIST(addAnyGamepadPressedListener, whenAnyGamepadPressedListeners, ListenerList<std::string>)
VELMORA_ENGINE_LIST(addAnyGamepadReleasedListener, whenAnyGamepadReleasedListeners, ListenerList<std::string>)
VELMORA_ENGINE_LIST(addMultiTouchStartListener, whenMTStartListeners, Script::EventList)
VELMORA_ENGINE_LIST(addMultiTouchMoveListener, whenMTDragListeners, Script::EventList)
VELMORA_ENGINE_LIST(addMultiTouchEndListener, whenMTEndListeners, Script::EventList)
VELMORA_ENGINE_LIST(addSwipeListener, whenSwipedListeners, ListenerList<>)
VELMORA_ENGINE_LIST(addPauseListener, whenPausedListeners, ListenerList<bool>)
VELMORA_ENGINE_LIST(addFocusChangeListener, whenFocusChangedListeners, ListenerList<bool>)
VELMORA_ENGINE_LIST(addFullscreenListener, fullscreenListeners, ListenerList<>)
VELMORA_ENGINE_LIST(addScreenSizeListener, screenSizeListeners, ListenerList<>)
VELMORA_ENGINE_LIST(addGameScaleListener, gameScaleListeners, ListenerList<>)

#undef VELMORA_ENGINE_LIST

namespace {
// Native listeners sit in one flat vector of records, each carrying its kind and type, instead of
// a list per event. The vector and the returned handle share ownership of the record.
std::shared_ptr<NativeListener> addNative(Engine* e, ActorBase* me, int kind, int type, NativeFunction f) {
    // Callers pass the result of requireEngine() straight in, so a missing engine arrives here as
    // null, already traced.
    if (!e) return nullptr;
    auto record = std::make_shared<NativeListener>(kind, type, std::move(f));
    e->nativeListeners.push_back(record);
    if (me) {
        std::weak_ptr<NativeListener> weak = record;
        // The engine pointer is captured as it is, so the engine must still exist whenever the
        // weak record can be locked.
        me->registerListener([e, weak] {
            auto r = weak.lock();
            if (!r) return;
            auto& list = e->nativeListeners;
            // Searched by identity, because positions shift as records are erased. A record
            // already taken out is not found and nothing changes.
            if (auto it = std::find(list.begin(), list.end(), r); it != list.end()) list.erase(it);
        });
    }
    return record;
}
}  // namespace

// This and the next two registrations differ only in the kind stored in the record.
std::shared_ptr<NativeListener> Script::addMobileAdListener(int type, NativeFunction listener) {
    return addNative(requireEngine("addMobileAdListener"), ownActor(), NativeListener::TYPE_ADS, type,
                     std::move(listener));
}

std::shared_ptr<NativeListener> Script::addGameCenterListener(int type, NativeFunction listener) {
    return addNative(requireEngine("addGameCenterListener"), ownActor(), NativeListener::TYPE_GAMECENTER, type,
                     std::move(listener));
}

std::shared_ptr<NativeListener> Script::addMobileKeyboardListener(int type, NativeFunction listener) {
    return addNative(requireEngine("addMobileKeyboardListener"), ownActor(), NativeListener::TYPE_KEYBOARD, type,
                     std::move(listener));
}

// ---------------------------------------------------------------- the scene's behaviours

std::shared_ptr<TimedTask> Script::runLater(double delay, std::function<void(TimedTask&)> f, Object* actor) {
    // Being static, this cannot fill in the script's own actor: a task given no actor is not bound
    // to one. The null returned without an engine must be tested before the task is used.
    if (!engine) {
        platform::trace("runLater refused: no scene is running");
        return nullptr;
    }
    return engine->tasks.runLater(delay, std::move(f), actor);
}

std::shared_ptr<TimedTask> Script::runPeriodically(double interval, std::function<void(TimedTask&)> f, Object* actor) {
    if (!engine) {
        platform::trace("runPeriodically refused: no scene is running");
        return nullptr;
    }
    return engine->tasks.runPeriodically(interval, std::move(f), actor);
}

// A null answer does not tell a missing engine from a behaviour that gave no result; nothing is
// traced here.
Value Script::sayToScene(const std::string& behaviorName, const std::string& msg, const ValueList& args) {
    return engine ? engine->say(behaviorName, msg, args) : Value();
}

Value Script::shoutToScene(const std::string& msg, const ValueList& args) {
    return engine ? engine->shout(msg, args) : Value();
}

Value Script::getValueForScene(const std::string& behaviorName, const std::string& attributeName) {
    return engine ? engine->getValue(behaviorName, attributeName) : Value();
}

// Without an engine the value is dropped silently.
void Script::setValueForScene(const std::string& behaviorName, const std::string& attributeName, const Value& value) {
    if (engine) engine->setValue(behaviorName, attributeName, value);
}

// False covers both a missing behaviour and a missing engine.
bool Script::sceneHasBehavior(const std::string& behaviorName) {
    return engine && engine->behaviors.hasBehavior(behaviorName);
}

// This and the next two go straight to the scene's behaviour manager, while messages and attribute
// values pass through the engine's own methods.
void Script::enableBehaviorForScene(const std::string& behaviorName) {
    if (engine) engine->behaviors.enableBehavior(behaviorName);
}

void Script::disableBehaviorForScene(const std::string& behaviorName) {
    if (engine) engine->behaviors.disableBehavior(behaviorName);
}

bool Script::isBehaviorEnabledForScene(const std::string& behaviorName) {
    return engine && engine->behaviors.isBehaviorEnabled(behaviorName);
}

}  // namespace velmora
