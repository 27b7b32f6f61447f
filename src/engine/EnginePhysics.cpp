// The engine's physics world: made at every scene load (unless the game runs
// without physics), dropped at the cleanup, stepped once per fixed step.
#include <box2d/b2_math.h>

#include "engine/Engine.h"
#include "physics/JointRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RegionRegistry.h"

namespace velmora {

void Engine::initPhysics() {
    world.reset();  // the old scene's, if a cleanup did not take it
    if (regions) regions->world = nullptr;
    if (joints) joints->setWorld(nullptr);
    if (NO_PHYSICS) return;
    world = std::make_unique<PhysicsWorld>(b2Vec2(static_cast<float>(gravityX), static_cast<float>(gravityY)));
    b2AABB box;
    box.lowerBound.Set(0, 0);
    box.upperBound.Set(static_cast<float>(screenWidth / physicsScale), static_cast<float>(screenHeight / physicsScale));
    world->setScreenBounds(box);
}

void Engine::setPhysicsScreenBounds() {
    if (world) {
        const double lowerX = (cameraX / SCALE - paddingLeft) / physicsScale;
        const double lowerY = (cameraY / SCALE - paddingTop) / physicsScale;
        const double upperX = lowerX + (paddingRight + screenWidth + paddingLeft) / physicsScale;
        const double upperY = lowerY + (paddingBottom + screenHeight + paddingTop) / physicsScale;
        b2AABB box;
        box.lowerBound.Set(static_cast<float>(lowerX), static_cast<float>(lowerY));
        box.upperBound.Set(static_cast<float>(upperX), static_cast<float>(upperY));
        world->setScreenBounds(box);
    }
    note(StepRecorder::PHYSICS_BOUNDS);
}

void Engine::stepPhysics() {
    if (world) world->step(ITERATIONS, ITERATIONS);
    note(StepRecorder::PHYSICS);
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
