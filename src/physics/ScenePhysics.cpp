#include "physics/ScenePhysics.h"

#include "engine/Engine.h"
#include "models/scene/Scene.h"
#include "physics/JointRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RegionRegistry.h"

namespace velmora {

std::unique_ptr<RegionRegistry> ScenePhysics::regions_;
std::unique_ptr<JointRegistry> ScenePhysics::joints_;

void ScenePhysics::load(Engine& engine, ActorRegistry& actors, const Scene& scene) {
    // A new engine or actor registry (a game reload) gets tables of its own.
    if (!regions_ || &regions_->engine != &engine || regions_->actors != &actors) {
        clearScene();
        joints_.reset();
        regions_.reset();
        regions_ = std::make_unique<RegionRegistry>(engine, &actors);
        joints_ = std::make_unique<JointRegistry>(&actors);
    }
    b2World* world = !Engine::NO_PHYSICS && engine.world ? &engine.world->world() : nullptr;
    regions_->world = world;
    joints_->setWorld(world);
    regions_->loadRegions(scene.regions);
    regions_->loadTerrainRegions(scene.terrainRegions);
    joints_->loadJoints(scene.joints);
}

void ScenePhysics::clearScene() {
    if (joints_) {
        // Joints of a world that is gone already went with it.
        if (joints_->world() && !PhysicsWorld::of(joints_->world())) joints_->setWorld(nullptr);
        joints_->clearScene();
    }
    if (regions_) regions_->clearScene();
}

void ScenePhysics::resetStatics() {
    clearScene();
    joints_.reset();
    regions_.reset();
}

RegionRegistry* ScenePhysics::regions() { return regions_.get(); }

JointRegistry* ScenePhysics::joints() { return joints_.get(); }

}  // namespace velmora
