/*
 * Keeps the running scene's regions and terrain in two tables by ID and carries each one from
 * creation through its updates to its removal. A creation call checks the place and the size
 * first, then makes a shape, then the object, and only then enters it in its table, so a refusal
 * leaves the tables untouched. The box and circle calls turn pixels into physics units and share
 * one maker per kind. Removal goes through a graveyard that keeps the object's memory until the
 * next update or scene cleanup. Both physics modes use the same region table, but without a world
 * regions are plain boxes in a collision group and no terrain is made.
 */
#include "physics/RegionRegistry.h"

#include <box2d/b2_world.h>

#include <algorithm>
#include <string>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Group.h"
#include "physics/RegionRecord.h"
#include "physics/RegionShapes.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "utils/NextID.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

template <class T>
int nextID(const std::map<int, std::shared_ptr<T>>& table) {
    return nextFreeID(table, -1);
}

}  // namespace

RegionRegistry::RegionRegistry(Engine& eng, ActorRegistry* actorRegistry) : engine(eng), actors(actorRegistry) {
    // Behaviours reach regions and terrain by name, as themselves and as actors.
    regionRecord();
    terrainRecord();
}

// Anything still registered is torn down here, which uses the actor registry and the bodies'
// world, so both must still exist unless clearScene ran earlier and left the tables empty.
RegionRegistry::~RegionRegistry() { clearScene(); }

// The flag is read on each call and wins over a world that is still set, so code here should ask
// this method and not the field.
b2World* RegionRegistry::physicsWorld() const { return Engine::NO_PHYSICS ? nullptr : world; }

// Takes its own share of the pointer, so the object outlives its table entry. Callers remove that
// entry themselves; this only ends the object's working life and parks its memory.
void RegionRegistry::retire(std::shared_ptr<Actor> actor) {
    if (!actor) return;
    if (auto* region = dynamic_cast<Region*>(actor.get())) {
        leaveRegionGroup(*region);
        // A region that goes tells nobody any more (not even the rest of a running walk).
        region->whenActorEntersListeners.clear();
        region->whenActorExitsListeners.clear();
        region->justAdded.clear();
        region->justRemoved.clear();
        region->containedActors.clear();
    }
    // The region has left its group and lost its listeners by now, so nothing that happens during
    // the destruction can be reported through them.
    actor->destroy();
    graveyard_.push_back(std::move(actor));
}

// The tables are emptied before anything is destroyed, so a lookup by ID during the teardown finds
// nothing. Unlike removeRegion this frees the objects before it returns, so it must not run from
// inside an updateRegions walk.
void RegionRegistry::clearScene() {
    auto regions = std::move(regions_);
    auto terrain = std::move(terrain_);
    // A map that was moved from is valid but its content is unspecified, so both are cleared
    // explicitly.
    regions_.clear();
    terrain_.clear();
    for (auto& [id, r] : regions) retire(r);
    for (auto& [id, t] : terrain) retire(t);
    // These are bare pointers to regions, so they go before the graveyard lets go of the objects.
    snapshot_.clear();
    graveyard_.clear();
}

// ---------------------------------------------------------------- regions

void RegionRegistry::loadRegions(const std::map<int, RegionDef>& defs) {
    for (const auto& [key, def] : defs) {
        // Made at the definition's corner first and moved afterwards, because the move needs the
        // width and height of the finished region. With x 100 and a width of 40 the body's centre
        // ends at 120.
        auto region = Region::create(&engine, physicsWorld(), def.x, def.y, def.shapes, def.simpleBounds);
        if (!region) continue;  // refused, traced
        region->setName(def.name);
        // With a body the position is the centre; the definition gives the top-left corner.
        if (region->body) region->setXY(def.x + region->regionWidth / 2, def.y + region->regionHeight / 2);
        // A definition with ID -1 gets a free ID in addRegion; one that repeats an ID replaces the
        // region loaded before it.
        region->ID = def.ID;
        addRegion(std::move(region));
    }
}

// Only the mode without physics needs the group, since there moving actors find regions through
// it. The first region to arrive creates the group.
void RegionRegistry::addToRegionGroup(Region& region) {
    if (!Engine::NO_PHYSICS || !actors) return;
    Group* g = actors->getGroup(CollisionActor::REGION_GROUP);
    if (!g) g = &actors->addGroup(CollisionActor::REGION_GROUP, "Regions");
    g->addChild(&region);
}

void RegionRegistry::leaveRegionGroup(Region& region) {
    if (!actors) return;
    // Whatever the mode now: a group must never keep a region that is gone.
    if (Group* g = actors->getGroup(CollisionActor::REGION_GROUP)) g->removeChild(&region);
}

void RegionRegistry::addRegion(std::shared_ptr<Region> region) {
    if (!region) return;
    if (region->ID == -1) region->ID = nextRegionID();
    auto old = regions_.find(region->ID);
    // Adding a region again under the ID it already holds must not retire it, hence the comparison
    // of pointers.
    if (old != regions_.end() && old->second != region) {
        platform::trace("Region " + std::to_string(region->ID) + " replaces an older region of the same ID");
        retire(std::move(old->second));
        regions_.erase(old);
    }
    addToRegionGroup(*region);
    // std::move only casts, so the ID is read before the assignment empties the pointer. Nothing
    // may use the pointer after this line.
    regions_[region->ID] = std::move(region);
}

Region* RegionRegistry::createRegion(double x, double y, const RegionShape& shape, bool offset) {
    return makeRegion("createRegion", x, y, shape, offset);
}

Region* RegionRegistry::makeRegion(std::string_view operation, double x, double y, const RegionShape& shape,
                                   bool offset) {
    b2World* world = physicsWorld();
    // With a body, (x, y) is its centre, or with `offset` its top-left
    // corner: the body is made where it will sit, after the place and the
    // shape were taken, so a refused call makes nothing. Without one the
    // shape gives the region's box, on the same rule.
    if (numbers::refusedPlace(operation, "", {x, y})) return nullptr;
    auto extent = RegionShapes::extentOf(shape, "region");
    if (!extent) {
        platform::trace(std::string(operation) + " refused: the region's shape gives it nothing to enter");
        return nullptr;
    }
    // The extent is in pixels, like x. With a world and offset, x 100 and a shape 40 wide give a
    // centre of 120; without a world the value stays 100 and the move after creation applies the
    // offset.
    const double cx = world && offset ? x + extent->first / 2 : x;
    const double cy = world && offset ? y + extent->second / 2 : y;
    // The place is checked again because half the extent can push the centre of a body out of
    // range even when the corner was within it.
    if (RegionShapes::refusedPlace(operation, "", x, y, world != nullptr, cx, cy)) return nullptr;
    auto region = Region::create(&engine, world, cx, cy, {shape}, std::nullopt);
    if (!region) return nullptr;
    // Without a body, setXY places the region's left and top edges.
    if (offset && !world) region->setXY(x + region->regionWidth / 2, y + region->regionHeight / 2);
    // Taken before addRegion receives the ownership, which leaves the local pointer null.
    Region* r = region.get();
    addRegion(std::move(region));
    return r;
}

Region* RegionRegistry::createBoxRegion(double x, double y, double width, double height) {
    // One rule in either physics mode, before a region is made: a place that
    // is a number (with a body, its centre within the physics range) and a
    // size the shape factory can make.
    b2World* world = physicsWorld();
    // The body argument is false, so only the numbers themselves are tested here. The range of the
    // centre is left to makeRegion, which knows the extent.
    if (RegionShapes::refusedPlace("createBoxRegion", "", x, y, false, x, y) ||
        RegionShapes::refusedBoxSize("createBoxRegion", "", width, height))
        return nullptr;
    // Without a world the box stays in pixels and needs no shape; (x, y) is its top-left corner.
    if (!world) {
        auto region = Region::create(&engine, nullptr, x, y, {}, platform::display::Rectangle(0, 0, width, height));
        if (!region) return nullptr;
        Region* r = region.get();
        addRegion(std::move(region));
        return r;
    }
    // The factory takes half extents in physics units: at a scale of 10, a width of 40 pixels
    // becomes 4 units and hx is 2.
    const float hx = static_cast<float>(width / Engine::physicsScale * 0.5);
    const float hy = static_cast<float>(height / Engine::physicsScale * 0.5);
    // The box is centred on the body's origin, so offset is passed as true to make (x, y) the
    // top-left corner here too.
    auto box = ShapeFactory::box(hx, hy, b2Vec2(0, 0), 0, "box region");
    return box ? makeRegion("createBoxRegion", x, y, *box, true) : nullptr;
}

Region* RegionRegistry::createCircularRegion(double x, double y, double radius) {
    b2World* world = physicsWorld();
    if (RegionShapes::refusedPlace("createCircularRegion", "", x, y, false, x, y) ||
        RegionShapes::refusedRadius("createCircularRegion", "", radius))
        return nullptr;
    if (!world) {
        // The box around the circle stands in for it, with (x, y) as its corner and not its
        // centre: radius 25 at x 100 spans 100 to 150.
        auto region =
            Region::create(&engine, nullptr, x, y, {}, platform::display::Rectangle(0, 0, radius * 2, radius * 2));
        if (!region) return nullptr;
        Region* r = region.get();
        addRegion(std::move(region));
        return r;
    }
    const float rr = static_cast<float>(radius / Engine::physicsScale);
    auto circle = ShapeFactory::circle(b2Vec2(0, 0), rr, "circular region");
    return circle ? makeRegion("createCircularRegion", x, y, *circle, true) : nullptr;
}

void RegionRegistry::removeRegion(int ID) {
    auto it = regions_.find(ID);
    if (it == regions_.end()) return;
    // Moved out before the erase, so the region survives losing its entry and can no longer be
    // found by ID while it is retired.
    std::shared_ptr<Region> region = std::move(it->second);
    regions_.erase(it);
    retire(std::move(region));
}

// The pointer is not owning. After a removal it stays readable only until the next updateRegions
// or clearScene.
Region* RegionRegistry::getRegion(int ID) const {
    auto it = regions_.find(ID);
    return it == regions_.end() ? nullptr : it->second.get();
}

bool RegionRegistry::isInRegion(const Actor* actor, const Region* region) const {
    // Comparing the pointer as well as the ID catches a region that was replaced by another of the
    // same ID.
    if (!region || getRegion(region->ID) != region) {
        platform::trace("Region does not exist.");
        return false;
    }
    return region->containsActor(actor);
}

int RegionRegistry::nextRegionID() const { return nextID(regions_); }

// ---------------------------------------------------------------- terrain regions

void RegionRegistry::loadTerrainRegions(const std::map<int, TerrainDef>& defs) {
    if (!physicsWorld()) return;
    for (const auto& [key, def] : defs) {
        auto terrain = Terrain::create(&engine, physicsWorld(), def.x, def.y, def.shapes, def.groupID, def.fillColor);
        if (!terrain) continue;
        terrain->setName(def.name);
        // Terrain definitions give their corner in physics units, while region definitions give
        // pixels. With def.x 3, a scale of 10 and a width of 40 pixels, the centre is 20 + 30 =
        // 50.
        terrain->setX(terrain->regionWidth / 2 + def.x * Engine::physicsScale);
        terrain->setY(terrain->regionHeight / 2 + def.y * Engine::physicsScale);
        // The ID is settled before the lookup below, so a definition without one takes a free ID
        // and replaces nothing.
        terrain->ID = def.ID == -1 ? nextTerrainRegionID() : def.ID;
        auto old = terrain_.find(terrain->ID);
        if (old != terrain_.end()) {
            platform::trace("Terrain region " + std::to_string(terrain->ID) +
                            " replaces an older terrain region of the same ID");
            retire(std::move(old->second));
            terrain_.erase(old);
        }
        terrain_[terrain->ID] = std::move(terrain);
    }
}

Terrain* RegionRegistry::createTerrainRegion(double x, double y, const RegionShape& shape, bool offset, int groupID) {
    return makeTerrain("createTerrainRegion", x, y, shape, offset, groupID);
}

Terrain* RegionRegistry::makeTerrain(std::string_view operation, double x, double y, const RegionShape& shape,
                                     bool offset, int groupID) {
    // The place first, then the world (terrain needs one), then the shape:
    // the body is made where it will sit, so a refused call makes nothing.
    if (numbers::refusedPlace(operation, "", {x, y})) return nullptr;
    b2World* world = physicsWorld();
    if (!world) {
        // Called only for its trace; the result is dropped.
        Terrain::create(&engine, nullptr, x, y, {shape}, groupID);  // refused, traced
        return nullptr;
    }
    auto extent = RegionShapes::extentOf(shape, "terrain region");
    if (!extent) {
        platform::trace(std::string(operation) + " refused: the terrain's shape gives it no fixture");
        return nullptr;
    }
    const double cx = offset ? x + extent->first / 2 : x;
    const double cy = offset ? y + extent->second / 2 : y;
    if (RegionShapes::refusedPlace(operation, "", x, y, true, cx, cy)) return nullptr;
    auto terrain = Terrain::create(&engine, world, cx, cy, {shape}, groupID);
    if (!terrain) return nullptr;
    // A newly issued ID is not in the table, so there is no older entry to retire as there is in
    // loadTerrainRegions.
    terrain->ID = nextTerrainRegionID();
    Terrain* t = terrain.get();
    terrain_[t->ID] = std::move(terrain);
    return t;
}

Terrain* RegionRegistry::createBoxTerrainRegion(double x, double y, double width, double height, int groupID) {
    // The rule of the box regions, then the world.
    if (RegionShapes::refusedPlace("createBoxTerrainRegion", "", x, y, false, x, y) ||
        RegionShapes::refusedBoxSize("createBoxTerrainRegion", "", width, height))
        return nullptr;
    if (!physicsWorld()) {
        b2PolygonShape unused;  // a whole shape: copying Box2D's bare default reads unset vertices
        unused.SetAsBox(0.5f, 0.5f);
        return makeTerrain("createBoxTerrainRegion", x, y, unused, false, groupID);  // refused, traced
    }
    const float hx = static_cast<float>(width / Engine::physicsScale * 0.5);
    const float hy = static_cast<float>(height / Engine::physicsScale * 0.5);
    auto box = ShapeFactory::box(hx, hy, b2Vec2(0, 0), 0, "box terrain region");
    if (!box) return nullptr;
    return makeTerrain("createBoxTerrainRegion", x, y, *box, true, groupID);
}

Terrain* RegionRegistry::createCircularTerrainRegion(double x, double y, double radius, int groupID) {
    if (RegionShapes::refusedPlace("createCircularTerrainRegion", "", x, y, false, x, y) ||
        RegionShapes::refusedRadius("createCircularTerrainRegion", "", radius))
        return nullptr;
    // The default circle has radius 0, which does not matter: without a world makeTerrain returns
    // before it measures the shape.
    if (!physicsWorld()) return makeTerrain("createCircularTerrainRegion", x, y, b2CircleShape(), false, groupID);  // refused, traced
    auto circle = ShapeFactory::circle(b2Vec2(0, 0), static_cast<float>(radius / Engine::physicsScale),
                                       "circular terrain region");
    if (!circle) return nullptr;
    return makeTerrain("createCircularTerrainRegion", x, y, *circle, true, groupID);
}

void RegionRegistry::removeTerrainRegion(int ID) {
    auto it = terrain_.find(ID);
    if (it == terrain_.end()) return;
    std::shared_ptr<Terrain> terrain = std::move(it->second);
    terrain_.erase(it);
    retire(std::move(terrain));
}

Terrain* RegionRegistry::getTerrainRegion(int ID) const {
    auto it = terrain_.find(ID);
    return it == terrain_.end() ? nullptr : it->second.get();
}

int RegionRegistry::nextTerrainRegionID() const { return nextID(terrain_); }

// ---------------------------------------------------------------- the step

void RegionRegistry::updateRegions(double elapsed) {
    // Regions removed during the last walk are no longer reachable.
    graveyard_.clear();
    // The walk runs over a copy because a listener may add or remove regions, which changes the
    // map. A region added meanwhile waits for the next step. If region 3 removes region 5, the
    // pointer to 5 still leads to live memory in the graveyard, and the destroyed check skips it.
    snapshot_.clear();
    for (auto& [id, r] : regions_) snapshot_.push_back(r.get());
    for (Region* r : snapshot_)
        if (!r->destroyed) r->innerUpdate(elapsed, false);
}

}  // namespace velmora
