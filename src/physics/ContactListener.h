#pragma once
// ContactListener: numbers every contact when it begins and files it with
// the two actors involved (a region entry for a region and an ordinary
// actor, otherwise in both actors' contact tables); takes it out again when
// it ends. It delivers nothing itself: the actors turn their contacts into
// collision events in their own update, and regions report entries and exits
// in theirs. It never changes the world (Box2D calls it inside the step).
//
// Ending is idempotent: a contact without a number (it never began touching,
// or it ended already) is left alone, so Box2D's own end calls on
// SetEnabled(false) and DestroyBody and the engine's explicit ones may meet.
#include <box2d/b2_world_callbacks.h>

namespace velmora {

class PhysicsWorld;

class ContactListener : public b2ContactListener {
public:
    // The next contact number; never reset. After the largest Int it starts
    // again at 0, and a key still open is skipped (PhysicsWorld::number), so
    // open contacts never share a key however long the run.
    static int KEY_LOCK;

    explicit ContactListener(PhysicsWorld& world) : world_(world) {}

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

private:
    PhysicsWorld& world_;
};

}  // namespace velmora
