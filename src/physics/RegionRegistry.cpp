#include "physics/RegionRegistry.h"

#include <box2d/b2_world.h>

#include <algorithm>

#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "models/actor/Group.h"
#include "physics/RegionRecord.h"
#include "physics/RegionShapes.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"
#include "utils/Numbers.h"

namespace velmora {

namespace {

template <class T>
int nextID(const std::map<int, std::shared_ptr<T>>& table) {
    return table.empty() ? 0 : std::max(-1, table.rbegin()->first) + 1;
}

}  // namespace

RegionRegistry::RegionRegistry(Engine& eng, ActorRegistry* actorRegistry) : engine(eng), actors(actorRegistry) {
    // Behaviours reach regions and terrain by name, as themselves and as actors.
    regionRecord();
    terrainRecord();
}

RegionRegistry::~RegionRegistry() { clearScene(); }

b2World* RegionRegistry::physicsWorld() const { return Engine::NO_PHYSICS ? nullptr : world; }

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
    actor->destroy();
    graveyard_.push_back(std::move(actor));
}

void RegionRegistry::clearScene() {
    auto regions = std::move(regions_);
    auto terrain = std::move(terrain_);
    regions_.clear();
    terrain_.clear();
    for (auto& [id, r] : regions) retire(r);
    for (auto& [id, t] : terrain) retire(t);
    snapshot_.clear();
    graveyard_.clear();
}

// ---------------------------------------------------------------- regions

void RegionRegistry::loadRegions(const std::map<int, RegionDef>& defs) {
    for (const auto& [key, def] : defs) {
        auto region = Region::create(&engine, physicsWorld(), def.x, def.y, def.shapes, def.simpleBounds);
        region->setName(def.name);
        // With a body the position is the centre; the definition gives the top-left corner.
        if (region->body) region->setXY(def.x + region->regionWidth / 2, def.y + region->regionHeight / 2);
        region->ID = def.ID;
        addRegion(std::move(region));
    }
}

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
    if (old != regions_.end() && old->second != region) {
        platform::trace("Region " + std::to_string(region->ID) + " replaces an older region of the same ID");
        retire(std::move(old->second));
        regions_.erase(old);
    }
    addToRegionGroup(*region);
    regions_[region->ID] = std::move(region);
}

Region* RegionRegistry::createRegion(double x, double y, const RegionShape& shape, bool offset) {
    auto region = Region::create(&engine, physicsWorld(), x, y, {shape}, std::nullopt);
    if (offset) region->setXY(x + region->regionWidth / 2, y + region->regionHeight / 2);
    Region* r = region.get();
    addRegion(std::move(region));
    return r;
}

Region* RegionRegistry::createBoxRegion(double x, double y, double width, double height) {
    // Refused in either physics mode before a region is made: without a
    // world a NaN size would reach an Int conversion, with one the shape
    // factory refuses it.
    if (numbers::refusedPlace("createBoxRegion", "", {x, y}) ||
        numbers::refused("createBoxRegion", "", {width, height}, numbers::ANY, "the size"))
        return nullptr;
    if (!physicsWorld()) {
        auto region = Region::create(&engine, nullptr, x, y, {}, platform::display::Rectangle(0, 0, width, height));
        Region* r = region.get();
        addRegion(std::move(region));
        return r;
    }
    const float hx = static_cast<float>(width / Engine::physicsScale * 0.5);
    const float hy = static_cast<float>(height / Engine::physicsScale * 0.5);
    if (auto box = ShapeFactory::box(hx, hy, b2Vec2(0, 0), 0, "box region")) return createRegion(x, y, *box, true);
    // Refused (traced): a region that nothing enters, rather than none at all.
    auto region = Region::create(&engine, physicsWorld(), x, y, {}, std::nullopt);
    Region* r = region.get();
    addRegion(std::move(region));
    return r;
}

Region* RegionRegistry::createCircularRegion(double x, double y, double radius) {
    if (numbers::refusedPlace("createCircularRegion", "", {x, y}) ||
        numbers::refused("createCircularRegion", "", {radius}, numbers::ANY, "the radius"))
        return nullptr;
    if (!physicsWorld()) {
        auto region = Region::create(&engine, nullptr, x, y, {},
                                     platform::display::Rectangle(0, 0, radius * 2, radius * 2));
        Region* r = region.get();
        addRegion(std::move(region));
        return r;
    }
    const float rr = static_cast<float>(radius / Engine::physicsScale);
    if (auto circle = ShapeFactory::circle(b2Vec2(0, 0), rr, "circular region")) return createRegion(x, y, *circle, true);
    auto region = Region::create(&engine, physicsWorld(), x, y, {}, std::nullopt);
    Region* r = region.get();
    addRegion(std::move(region));
    return r;
}

void RegionRegistry::removeRegion(int ID) {
    auto it = regions_.find(ID);
    if (it == regions_.end()) return;
    std::shared_ptr<Region> region = std::move(it->second);
    regions_.erase(it);
    retire(std::move(region));
}

Region* RegionRegistry::getRegion(int ID) const {
    auto it = regions_.find(ID);
    return it == regions_.end() ? nullptr : it->second.get();
}

bool RegionRegistry::isInRegion(const Actor* actor, const Region* region) const {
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
        terrain->setX(terrain->regionWidth / 2 + def.x * Engine::physicsScale);
        terrain->setY(terrain->regionHeight / 2 + def.y * Engine::physicsScale);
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
    auto terrain = Terrain::create(&engine, physicsWorld(), x, y, {shape}, groupID);
    if (!terrain) return nullptr;
    if (offset) terrain->setXY(x + terrain->regionWidth / 2, y + terrain->regionHeight / 2);
    terrain->ID = nextTerrainRegionID();
    Terrain* t = terrain.get();
    terrain_[t->ID] = std::move(terrain);
    return t;
}

Terrain* RegionRegistry::createBoxTerrainRegion(double x, double y, double width, double height, int groupID) {
    if (!physicsWorld()) {
        b2PolygonShape unused;  // a whole shape: copying Box2D's bare default reads unset vertices
        unused.SetAsBox(0.5f, 0.5f);
        return createTerrainRegion(x, y, unused, false, groupID);  // refused, traced
    }
    const float hx = static_cast<float>(width / Engine::physicsScale * 0.5);
    const float hy = static_cast<float>(height / Engine::physicsScale * 0.5);
    auto box = ShapeFactory::box(hx, hy, b2Vec2(0, 0), 0, "box terrain region");
    if (!box) return nullptr;
    return createTerrainRegion(x, y, *box, true, groupID);
}

Terrain* RegionRegistry::createCircularTerrainRegion(double x, double y, double radius, int groupID) {
    if (!physicsWorld()) return createTerrainRegion(x, y, b2CircleShape(), false, groupID);  // refused, traced
    auto circle = ShapeFactory::circle(b2Vec2(0, 0), static_cast<float>(radius / Engine::physicsScale),
                                       "circular terrain region");
    if (!circle) return nullptr;
    return createTerrainRegion(x, y, *circle, true, groupID);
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
    snapshot_.clear();
    for (auto& [id, r] : regions_) snapshot_.push_back(r.get());
    for (Region* r : snapshot_)
        if (!r->destroyed) r->innerUpdate(elapsed, false);
}

}  // namespace velmora
