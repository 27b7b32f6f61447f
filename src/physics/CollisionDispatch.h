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
    static void handleCollision(Engine& engine, Actor& actor, Collision& event);

    // The group of one side: the fixture's group (-1000: its body's actor's
    // group) with physics on, otherwise the actor's group.
    static int sideGroup(const void* fixture, const Actor* actor);
};

}  // namespace velmora
