#pragma once
// The game as a whole, built once from "assets/data/game.mbs" and the scene
// list: collision groups (with the five every game has), the pairs that
// collide and the square group collision map, atlases, autotile formats,
// collision shapes, the game attributes' initial values and the scenes.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <box2d/b2_polygon_shape.h>

#include "models/Atlas.h"
#include "models/CollisionGroupDef.h"
#include "models/GroupDef.h"
#include "utils/Value.h"

namespace velmora {

class AutotileFormat;
class MbsGame;
class MbsMapElement;
class MbsReader;
class Scene;
template <class T>
class MbsList;

class GameModel {
public:
    static constexpr int INHERIT_ID = -1000;
    static constexpr int REGION_ID = -2;
    static constexpr int PLAYER_ID = 0;
    static constexpr int TERRAIN_ID = 1;
    static constexpr int DOODAD_ID = 2;
    static constexpr int ACTOR_ID = 3;
    // Group IDs are handed out one by one as groups are made, so a game has
    // tens of them; 4095 leaves room for thousands while the square collision
    // map (one bit per pair of IDs) stays at 2 MiB. A larger ID is a damaged
    // game file.
    static constexpr int MAX_GROUP_ID = 4095;

    // Reads the game record (the engine's simple-physics flag decides the
    // region pairs).
    explicit GameModel(MbsGame& game);
    // An empty game (no groups, atlases or scenes), filled in code.
    GameModel() = default;

    std::vector<GroupDef> groups;
    std::map<int, std::vector<int>> groupsCollidesWith;
    std::vector<CollisionGroupDef> collisionGroups;
    std::map<std::string, Value> gameAttributes;
    std::map<int, std::vector<b2PolygonShape>> shapes;  // convex pieces per shape ID
    std::map<int, Atlas> atlases;
    // Scene ID -> name, from the scene list.
    std::map<int, std::string> sceneNames;
    // One unloaded scene per scene header.
    std::map<int, std::shared_ptr<Scene>> scenes;
    std::map<int, std::shared_ptr<AutotileFormat>> autotileFormats;

    // Whether the game has that atlas and it is active.
    bool isAtlasActive(int atlasID) const;

    // The instance; built from the data loader's game file on first call.
    static GameModel& get();
    // Fills the scenes from the data loader's scene list, then drops that file.
    void loadScenes();
    // Fills the scenes from a scene list file.
    void loadScenes(MbsReader& sceneList);

    static std::unique_ptr<GameModel> instance;
    // Row a, column b: groups a and b may collide. Indexed 0 .. largest group ID.
    static std::optional<std::vector<std::vector<bool>>> collisionMap;
    static bool collides(int group1, int group2);

    // The game attributes' initial values from the game record's list (the constructor's own reading).
    static std::map<std::string, Value> readGameAttributes(MbsGame& game);

    // Drops the instance and the collision map.
    static void resetStatics();

private:
    void readShapes(MbsGame& game);
    void readAtlases(MbsGame& game);
    void readAutotileFormats(MbsGame& game);
    void readGroups(MbsGame& game);
    void readCollisionGroups(MbsGame& game);
};

}  // namespace velmora
