// The engine's physics world: made at every scene load (unless the game runs
// without physics), dropped at the cleanup; the step's physics seams.
#include <box2d/b2_math.h>

#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "models/actor/Actor.h"
#include "physics/ActorBody.h"
#include "physics/PhysicsWorld.h"

namespace velmora {

namespace {

// Seams a test set before the engine started stay in effect.
void installPhysicsSeams() {
    if (!Actor::bodyHooks.build) ActorBody::install();
    if (!EngineSeams::setPhysicsScreenBounds)
        EngineSeams::setPhysicsScreenBounds = [](double lx, double ly, double ux, double uy) {
            PhysicsWorld* w = PhysicsWorld::current();
            if (!w) return;
            b2AABB box;
            box.lowerBound.Set(static_cast<float>(lx), static_cast<float>(ly));
            box.upperBound.Set(static_cast<float>(ux), static_cast<float>(uy));
            w->setScreenBounds(box);
        };
    if (!EngineSeams::stepPhysics)
        EngineSeams::stepPhysics = [] {
            if (PhysicsWorld* w = PhysicsWorld::current()) w->step(Engine::ITERATIONS, Engine::ITERATIONS);
        };
    if (!EngineSeams::disableCollisions)
        EngineSeams::disableCollisions = [](ActorBase& a) {
            if (auto* actor = dynamic_cast<Actor*>(&a)) actor->handlesCollisions = false;
        };
}

}  // namespace

void Engine::initPhysics() {
    installPhysicsSeams();
    world.reset();  // the old scene's, if a cleanup did not take it
    if (NO_PHYSICS) return;
    world = std::make_unique<PhysicsWorld>(b2Vec2(static_cast<float>(gravityX), static_cast<float>(gravityY)));
    b2AABB box;
    box.lowerBound.Set(0, 0);
    box.upperBound.Set(static_cast<float>(screenWidth / physicsScale), static_cast<float>(screenHeight / physicsScale));
    world->setScreenBounds(box);
}

void Engine::enableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(true);
}

void Engine::disableGlobalSleeping() {
    if (world) world->world().SetAllowSleeping(false);
}

void Engine::setOffscreenTolerance(int top, int left, int bottom, int right) {
    paddingTop = top;
    paddingLeft = left;
    paddingBottom = bottom;
    paddingRight = right;
}

}  // namespace velmora
