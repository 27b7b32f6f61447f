#pragma once
// The definition of one scene: size, tiles, gravity, layers and tile layers,
// placed actors, the scene's behaviours, regions, terrain regions and
// outlines, joints, animated tiles and the atlases it needs. Made unloaded
// from the scene list; load() reads "assets/data/scene-<ID>.mbs" and
// "assets/data/scene-<ID>.scn" again on every entry, unload() drops the content.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "models/background/ColorBackground.h"
#include "models/scene/RegularLayer.h"
#include "models/scene/SceneDefs.h"
#include "utils/Object.h"

namespace velmora {

class MbsActorInstance;
class MbsDynamic;
class MbsDynamicList;
class MbsIntList;
class MbsJoint;
class MbsRegion;
class MbsScene;
class MbsSnippet;
class MbsTerrainRegion;
class MbsWireframe;
class PolyDecompBayazit;
class ScnCursor;
class TileLayer;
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
    // Work fields of load: the shapes of the region being read and the size of
    // its polygon's box (they hold the last region's values after load).
    std::vector<RegionShape> shapeList;
    int currW = 0, currH = 0;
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

    // One placed actor; none when its actor type does not exist or its
    // position, scale or angle is not a finite number (traced).
    std::optional<ActorInstance> readActorInstance(MbsActorInstance& record);
    // One joint definition; none for a record that is not a joint (traced).
    std::optional<JointDef> readJoint(const MbsDynamic& record);
    // One region; none when its shape is missing or refused (traced).
    std::optional<RegionDef> readRegion(MbsRegion& record);
    // One terrain region (positions in physics units); none when its shape is missing or refused.
    std::optional<TerrainDef> readTerrainRegion(MbsTerrainRegion& record);
    // The atlases the scene loads besides the all-scenes atlases.
    std::vector<int> readAtlases(MbsIntList& list);
    // The scene's tile layers by layer ID, each knowing this scene, from the
    // bytes of its tile-layer file (null: the file is missing and no layer
    // has tiles); fills animatedTiles. A hostile file throws a ScnError naming it.
    std::map<int, std::shared_ptr<TileLayer>> readRawLayers(const std::vector<std::uint8_t>* bytes, int depth);
    // One tile layer of this scene from the next layer block, of `size` bytes.
    std::shared_ptr<TileLayer> readRawLayer(ScnCursor& bytes, int size);
    // The background of an MbsColorBackground or MbsGradientBackground record; null for anything else.
    static std::shared_ptr<ColorBackground> readColorBackground(const MbsDynamic& record);
    // Callbacks of the polygon decomposition: one convex piece of the polygon
    // being read (in the currW x currH box) appended to shapeList.
    void addPolygonRegion(const PolyDecompBayazit& piece);
    void addPolygonTerrain(const PolyDecompBayazit& piece);

private:
    void readActors(MbsList<MbsActorInstance>& list);
    void readJoints(MbsDynamicList& list);
    void readRegions(MbsList<MbsRegion>& list);
    void readTerrainRegions(MbsList<MbsTerrainRegion>& list);
    void readWireframes(MbsList<MbsWireframe>& list);
    // The shape of a region or terrain region into shapeList; false when it
    // is neither a polygon nor a circle, or its circle is refused.
    bool readRegionShape(MbsRegion& record, const std::string& what, bool physics, std::optional<double>& circleRadius);
    void addPolygonPiece(const PolyDecompBayazit& piece, const std::string& what);
    void readAllLayers(MbsDynamicList& list, std::map<int, std::shared_ptr<TileLayer>>& tileLayers);
};

}  // namespace velmora
