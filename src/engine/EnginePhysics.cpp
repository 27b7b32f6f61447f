// The engine's physics world: made at every scene load (unless the game runs
// without physics), dropped at the cleanup, stepped once per fixed step.
#include <box2d/b2_math.h>

#include "engine/Engine.h"
#include "engine/PhysicsDebugDraw.h"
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
    // A new drawer with the new world, drawing the shapes and joints into
    // the debug layer; it draws when the step asks (DEBUG_DRAW).
    debugDrawer = std::make_unique<PhysicsDebugDraw>();
    debugDrawer->m_sprite = debugLayer;
    debugDrawer->m_lineThickness = 3;
    debugDrawer->m_drawScale = SCALE * physicsScale;
    debugDrawer->m_fillAlpha = 0;
    debugDrawer->SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
    world->world().SetDebugDraw(debugDrawer.get());
}

void Engine::setPhysicsScreenBounds() {
    if (world) {
        const double lowerX = (cameraX / SCALE - paddingLeft) / physicsScale;
        const double lowerY = (cameraY / SCALE - paddingTop) / physicsScale;
        // Summed in doubles: paddings near the Int limit (a game that never
        // wants a body switched off) would overflow an Int sum and turn the
        // area inside out, switching every body off.
        const double upperX = lowerX + (static_cast<double>(paddingRight) + screenWidth + paddingLeft) / physicsScale;
        const double upperY = lowerY + (static_cast<double>(paddingBottom) + screenHeight + paddingTop) / physicsScale;
        b2AABB box;
        box.lowerBound.Set(static_cast<float>(lowerX), static_cast<float>(lowerY));
        box.upperBound.Set(static_cast<float>(upperX), static_cast<float>(upperY));
        world->setScreenBounds(box);
    }
    note(StepRecorder::PHYSICS_BOUNDS);
}

void Engine::stepPhysics() {
    if (world) {
        // The sliding joints' motors push along their axes for this step.
        if (joints) joints->applySlidingMotors(PhysicsWorld::STEP_SECONDS);
        world->step(ITERATIONS, ITERATIONS);
        if (DEBUG_DRAW && debugDrawer) {
            // Each step's picture replaces the last one.
            debugDrawer->clear();
            world->world().SetDebugDraw(debugDrawer.get());
            world->world().DebugDraw();
        }
    }
    note(StepRecorder::PHYSICS);
}

b2Vec2& Engine::vToPhysicalUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x / physicsScale);
    v.y = static_cast<float>(v.y / physicsScale);
    return v;
}

b2Vec2& Engine::vToPixelUnits(b2Vec2& v) {
    v.x = static_cast<float>(v.x * physicsScale);
    v.y = static_cast<float>(v.y * physicsScale);
    return v;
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
