#pragma once
// ActorBase: the part of an actor that behaviours and scripts reach: its
// behaviour manager and the listener lists that scripts register on. The
// actor class derives from it; until it exists, tests use ActorBase itself.
//
// A listener that an actor behaviour registers (on any list) is also recorded
// with that behaviour's actor: removeAllListeners, run when the actor is
// killed or recycled, takes every recorded listener out of its list.
#include <functional>
#include <vector>

#include "behavior/BehaviorManager.h"
#include "utils/ListenerList.h"
#include "utils/Object.h"

namespace velmora {

class G;          // the drawing context handed to drawing listeners
class Collision;  // a collision event (valid for one dispatch only)

class ActorBase : public Object {
public:
    ActorBase() = default;
    ~ActorBase() override;

    // The actor's behaviours.
    BehaviorManager behaviors;

    ListenerList<> whenCreatedListeners;
    ListenerList<> whenKilledListeners;
    ListenerList<double> whenUpdatedListeners;  // (elapsed ms, list)
    ListenerList<G*, double, double> whenDrawingListeners;
    // (entered screen, exited screen, entered scene, exited scene, list)
    ListenerList<bool, bool, bool, bool> positionListeners;
    int positionListenerCount = 0;
    ListenerList<Collision*> collisionListeners;
    int collisionListenerCount = 0;
    ListenerList<int> mouseOverListeners;  // (mouse state, list)

    // Records how to take one registered listener out of its list again.
    // The record of registrations is one removal per registration, in
    // registration order, in place of lists of the callbacks kept per target
    // list (allListeners, allListenerReferences): a callback is a C++ object
    // removed from its list by identity, so the removal itself is what needs
    // keeping; a listener registered twice is taken out twice.
    void registerListener(std::function<void()> remove);
    // Takes every recorded listener out of its list (the actor is killed or recycled).
    void removeAllListeners();
    std::size_t registeredListenerCount() const noexcept { return registered_.size(); }

    // The actor's own "paused" state (tasks bound to a paused actor wait).
    virtual bool isPaused() const { return false; }
    // Alive: not dead, dying or recycled.
    virtual bool isAlive() const { return true; }

    void addBehavior(std::shared_ptr<Behavior> behavior) { behaviors.add(std::move(behavior)); }
    void enableBehavior(const std::string& name) { behaviors.enableBehavior(name); }
    void disableBehavior(const std::string& name) { behaviors.disableBehavior(name); }

private:
    std::vector<std::function<void()>> registered_;
};

// The two listener lists of a region (the region class derives from Actor
// and from this).
class RegionListeners {
public:
    virtual ~RegionListeners() = default;
    ListenerList<ActorBase*> whenActorEntersListeners;  // (actor, list)
    ListenerList<ActorBase*> whenActorExitsListeners;
};

}  // namespace velmora
