#pragma once
// CollisionDispatch: hands an actor's collision event to the engine's
// collision listeners registered by actor type and by group, once per pair
// of actors and step (pairs are keyed by the actor objects: IDs of actors,
// regions and terrain share one number space and are not unique).
//
// The view from the other side is a pooled scratch event, filled without
// touching the event's links, with contact points of its own; it goes back
// to the pool after the dispatch, also when a listener throws.
namespace velmora {

class Actor;
class Collision;
class Engine;

class CollisionDispatch {
public:
    // The keys an event is dispatched under: both type IDs and both group
    // keys (group ID + GROUP_OFFSET). Read before the actor's own listeners
    // run, since one of them may take either actor out of the scene (a
    // removed actor's body, and with it the fixture that names its group, is gone).
    struct Sides {
        int typeA, typeB, keyA, keyB;
    };
    static Sides sidesOf(const Actor& actor, const Collision& event);

    static void handleCollision(Engine& engine, Actor& actor, Collision& event);
    static void handleCollision(Engine& engine, Actor& actor, Collision& event, const Sides& sides);

    // The group of one side: the fixture's group (-1000: its body's actor's
    // group) with physics on, otherwise the actor's group.
    static int sideGroup(const void* fixture, const Actor* actor);
};

}  // namespace velmora
