#pragma once
// The definition of one scene: size, tiles, gravity, layers and tile layers,
// placed actors, the scene's behaviours, regions, terrain regions and
// outlines, joints, animated tiles and the atlases it needs. Made unloaded
// from the scene list; load() reads "assets/data/scene-<ID>.mbs" and
// "assets/data/scene-<ID>.scn" again on every entry, unload() drops the content.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "models/background/ColorBackground.h"
#include "models/scene/RegularLayer.h"
#include "models/scene/SceneDefs.h"
#include "utils/Object.h"

namespace velmora {

class MbsActorInstance;
class MbsDynamicList;
class MbsJoint;
class MbsRegion;
class MbsScene;
class MbsSnippet;
class Tile;
template <class T>
class MbsList;

// An Object so that behaviour attributes and scripts hold scenes as (weak) values.
class Scene : public Object {
public:
    Scene(int ID, std::string name);

    int ID;
    std::string name;
    int sceneWidth = 0, sceneHeight = 0;
    int tileWidth = 0, tileHeight = 0;
    double gravityX = 0, gravityY = 0;
    std::shared_ptr<ColorBackground> colorBackground;
    std::map<int, std::shared_ptr<RegularLayer>> layers;
    std::map<int, ActorInstance> actors;
    ActorType::BehaviorValues behaviorValues;
    std::vector<int> atlases;
    bool retainsAtlases = false;
    std::vector<Wireframe> wireframes;
    std::map<int, JointDef> joints;
    std::map<int, RegionDef> regions;
    std::map<int, TerrainDef> terrainRegions;
    std::vector<Tile*> animatedTiles;
    bool loaded = false;

    int getID() const { return ID; }
    std::string recordPath() const { return "assets/data/scene-" + std::to_string(ID) + ".mbs"; }
    std::string tilePath() const { return "assets/data/scene-" + std::to_string(ID) + ".scn"; }

    // A missing record file, a corrupt one or a hostile tile-layer file throws,
    // naming the file; nothing of a failed load stays.
    void load();
    // Reads the content from an opened scene record (tileBytes null: no tile file).
    void load(MbsScene& record, const std::vector<std::uint8_t>* tileBytes);
    void unload();

private:
    void readActors(MbsList<MbsActorInstance>& list);
    void readJoints(MbsDynamicList& list);
    void readRegions(MbsList<MbsRegion>& list);
    void readTerrainRegions(MbsScene& record);
    void readWireframes(MbsScene& record);
    void readAllLayers(MbsDynamicList& list, std::map<int, std::shared_ptr<class TileLayer>>& tileLayers);
    Resource* find(int ID) const;
};

}  // namespace velmora
