#pragma once
// RegionRegistry: the engine's tables of the running scene's regions and
// terrain regions, by ID. It makes them from the scene's definitions and on
// script request, hands out IDs (one more than the largest in use; past
// the top of the Int range the smallest free one from 0), looks them up,
// removes them, and updates every region once per step.
//
// It owns the regions and terrain it holds. A removed one is destroyed at
// once (body and listeners go) but freed only at the next region update or
// scene cleanup, so a walk that still holds it (a region listener removing
// its own region) never reaches freed memory.
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "models/scene/SceneDefs.h"
#include "physics/Region.h"
#include "physics/Terrain.h"

class b2World;

namespace velmora {

class ActorRegistry;
class Engine;

class RegionRegistry {
public:
    // `actors` (may be null) holds the run-time groups: without physics
    // every region joins group -2, where moving actors find it.
    RegionRegistry(Engine& engine, ActorRegistry* actors);
    ~RegionRegistry();
    RegionRegistry(const RegionRegistry&) = delete;
    RegionRegistry& operator=(const RegionRegistry&) = delete;

    Engine& engine;
    ActorRegistry* actors;
    // The scene's physics world (null without physics): regions and terrain get their bodies there.
    b2World* world = nullptr;

    // ---- scene lifecycle
    void loadRegions(const std::map<int, RegionDef>& defs);
    void loadTerrainRegions(const std::map<int, TerrainDef>& defs);
    // Destroys every region and terrain region (their bodies first, while the world exists).
    void clearScene();

    // ---- regions (pixels; shapes in physics units)
    // Every creation is refused whole (traced, null, nothing made) for a
    // place that is no number or, with physics, whose body would sit beyond
    // the physics range; for a size the box or circle rule refuses
    // (RegionShapes); for a shape that gives no fixture. One rule in both
    // physics modes.
    Region* createRegion(double x, double y, const RegionShape& shape, bool offset = false);
    Region* createBoxRegion(double x, double y, double width, double height);
    Region* createCircularRegion(double x, double y, double radius);
    void addRegion(std::shared_ptr<Region> region);
    void removeRegion(int ID);
    Region* getRegion(int ID) const;
    const std::map<int, std::shared_ptr<Region>>& getRegions() const { return regions_; }
    // Traces "Region does not exist." for a null or unregistered region.
    bool isInRegion(const Actor* actor, const Region* region) const;
    int nextRegionID() const;

    // ---- terrain regions (null, traced, without a physics world)
    Terrain* createTerrainRegion(double x, double y, const RegionShape& shape, bool offset = false, int groupID = 1);
    Terrain* createBoxTerrainRegion(double x, double y, double width, double height, int groupID = 1);
    Terrain* createCircularTerrainRegion(double x, double y, double radius, int groupID = 1);
    void removeTerrainRegion(int ID);
    Terrain* getTerrainRegion(int ID) const;
    const std::map<int, std::shared_ptr<Terrain>>& getTerrainRegions() const { return terrain_; }
    int nextTerrainRegionID() const;

    // ---- the step: every region's update, in ID order
    void updateRegions(double elapsed);

private:
    b2World* physicsWorld() const;
    // The shape entries' common body, refusals traced under `operation`.
    Region* makeRegion(std::string_view operation, double x, double y, const RegionShape& shape, bool offset);
    Terrain* makeTerrain(std::string_view operation, double x, double y, const RegionShape& shape, bool offset,
                         int groupID);
    void retire(std::shared_ptr<Actor> actor);
    void addToRegionGroup(Region& region);
    void leaveRegionGroup(Region& region);

    std::map<int, std::shared_ptr<Region>> regions_;
    std::map<int, std::shared_ptr<Terrain>> terrain_;
    std::vector<Region*> snapshot_;
    std::vector<std::shared_ptr<Actor>> graveyard_;
};

}  // namespace velmora
