/*
 * Builds a scene's outlines, regions and joints into class-level tables and tears them down again.
 * loadAreas comes first: it makes the tables when the engine or registry is new and hands both the
 * current world, and loadJoints then relies on them. Outline actors are held here by shared_ptr
 * while group 1 is given a bare pointer, so clearScene takes each out of the group before
 * destroying it.
 */
#include "physics/ScenePhysics.h"

#include <box2d/b2_edge_shape.h>

#include <cmath>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/scene/Scene.h"
#include "physics/JointRegistry.h"
#include "physics/PhysicsWorld.h"
#include "physics/RegionRegistry.h"
#include "platform/Trace.h"

namespace velmora {

std::unique_ptr<RegionRegistry> ScenePhysics::regions_;
std::unique_ptr<JointRegistry> ScenePhysics::joints_;
std::vector<std::shared_ptr<Actor>> ScenePhysics::outlines_;
ActorRegistry* ScenePhysics::outlineActors_ = nullptr;

void ScenePhysics::loadAreas(Engine& engine, ActorRegistry& actors, const Scene& scene) {
    // A new engine or actor registry (a game reload) gets tables of its own.
    if (!regions_ || &regions_->engine != &engine || regions_->actors != &actors) {
        // The old registry may be gone with its groups: nothing leaves them.
        outlineActors_ = nullptr;
        // Both tables drop their actor registry before clearScene runs, since clearing would
        // otherwise reach through a pointer that may dangle.
        if (regions_) regions_->actors = nullptr;
        if (joints_) joints_->actors = nullptr;
        clearScene();
        joints_.reset();
        regions_.reset();
        regions_ = std::make_unique<RegionRegistry>(engine, &actors);
        joints_ = std::make_unique<JointRegistry>(&actors);
    }
    // Null without physics. It is set on every load, so tables kept from an earlier scene don't
    // hold on to that scene's world.
    b2World* world = !Engine::NO_PHYSICS && engine.world ? &engine.world->world() : nullptr;
    regions_->world = world;
    joints_->setWorld(world);
    loadOutlines(engine, actors, scene);
    regions_->loadRegions(scene.regions);
    regions_->loadTerrainRegions(scene.terrainRegions);
}

void ScenePhysics::loadJoints(const Scene& scene) {
    if (!joints_) {
        platform::trace("Joints of a scene whose regions were not loaded are left out");
        return;
    }
    joints_->loadJoints(scene.joints);
}

void ScenePhysics::loadOutlines(Engine& engine, ActorRegistry& actors, const Scene& scene) {
    if (Engine::NO_PHYSICS || !engine.world) return;
    for (const Wireframe& w : scene.wireframes) {
        if (w.shape.empty()) continue;  // the reader traced why
        ActorArgs args;
        args.engine = &engine;
        args.ID = Actor::TILE_GRID_ACTOR_ID;
        args.groupID = 1;
        args.x = w.x;
        args.y = w.y;
        args.layerID = -1;
        args.width = std::trunc(w.width);
        args.height = std::trunc(w.height);
        args.stationary = true;
        args.canRotate = false;
        // Each edge is copied into its own allocation, so the actor's shapes share nothing with
        // the scene's definition.
        for (const b2EdgeShape& edge : w.shape) args.shapes.push_back(std::make_shared<b2EdgeShape>(edge));
        args.shapeArray = true;
        std::shared_ptr<Actor> outline = Actor::create(args);
        outline->setName("Terrain");
        outline->typeID = -1;
        outline->setVisible(false);
        if (Group* g = actors.getGroup(1)) g->addChild(outline.get());
        outlineActors_ = &actors;
        outlines_.push_back(std::move(outline));
    }
}

void ScenePhysics::clearScene() {
    if (joints_) {
        // Joints of a world that is gone already went with it.
        if (joints_->world() && !PhysicsWorld::of(joints_->world())) joints_->setWorld(nullptr);
        // Joints are cleared before the regions and outlines, while the bodies they may connect
        // still exist.
        joints_->clearScene();
    }
    if (regions_) regions_->clearScene();
    // Moved to a local first: outlines_ is already empty while the actors are destroyed, and the
    // local keeps each one alive until the loop is done.
    auto outlines = std::move(outlines_);
    outlines_.clear();
    for (auto& outline : outlines) {
        if (outlineActors_)
            if (Group* g = outlineActors_->getGroup(1)) g->removeChild(outline.get());
        outline->destroy();
    }
    outlineActors_ = nullptr;
}

void ScenePhysics::resetStatics() {
    clearScene();
    joints_.reset();
    regions_.reset();
}

RegionRegistry* ScenePhysics::regions() { return regions_.get(); }

JointRegistry* ScenePhysics::joints() { return joints_.get(); }

}  // namespace velmora
