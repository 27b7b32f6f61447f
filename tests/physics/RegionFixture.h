#pragma once
// Regions on the headless actor scene: the engine's region tables, the
// engine's physics world for the physics-on cases, and a recorder of region
// listener calls.
#include <box2d/b2_world.h>

#include <memory>
#include <string>
#include <vector>

#include "models/actor/ActorFixture.h"
#include "physics/PhysicsWorld.h"
#include "physics/Region.h"
#include "physics/RegionRegistry.h"

namespace velmora::testing {

class RegionFixture : public ActorFixture {
protected:
    void SetUp() override {
        ActorFixture::SetUp();
        Engine::physicsScale = 10;
        // The engine's own tables, as a started engine has.
        engine.regions = std::make_unique<RegionRegistry>(engine, registry);
        regions = engine.regions.get();
    }

    void TearDown() override {
        engine.regions.reset();
        regions = nullptr;
        Engine::NO_PHYSICS = false;
        ActorFixture::TearDown();
    }

    // Simple physics: regions are masks in group -2.
    void simplePhysics() {
        Engine::NO_PHYSICS = true;
        regions->world = nullptr;
    }
    void physicsWorld() {
        Engine::NO_PHYSICS = false;
        regions->world = &world;
    }

    // Records "enter <ID>" and "exit <ID>" for the region's listeners.
    void listen(Region& r) {
        r.whenActorEntersListeners.add(
            [this](ActorBase* a, auto&) { calls.push_back("enter " + std::to_string(static_cast<Actor*>(a)->ID)); });
        r.whenActorExitsListeners.add(
            [this](ActorBase* a, auto&) { calls.push_back("exit " + std::to_string(static_cast<Actor*>(a)->ID)); });
    }

    // The region update of one step (as the frame loop runs it).
    void updateRegions() { regions->updateRegions(10); }

    static int fixtureCount(const b2Body* body) {
        int n = 0;
        for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) ++n;
        return n;
    }

    PhysicsWorld physics{b2Vec2(0, 10)};
    b2World& world = physics.world();
    RegionRegistry* regions = nullptr;  // the engine's
    std::vector<std::string> calls;
};

}  // namespace velmora::testing
