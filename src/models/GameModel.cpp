#include "models/GameModel.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Engine.h"
#include "io/AttributeValues.h"
#include "io/Data.h"
#include "io/mbs/MbsRecords.h"
#include "io/readers/ShapeReader.h"
#include "models/scene/AutotileFormat.h"
#include "models/scene/Scene.h"
#include "physics/ShapeFactory.h"
#include "platform/Trace.h"

namespace velmora {

std::unique_ptr<GameModel> GameModel::instance;
std::optional<std::vector<std::vector<bool>>> GameModel::collisionMap;

GameModel::GameModel(MbsGame& game) {
    readShapes(game);
    readAtlases(game);
    readAutotileFormats(game);
    readGroups(game);
    groups.emplace_back(REGION_ID, "Regions");
    groups.emplace_back(PLAYER_ID, "Players");
    groups.emplace_back(TERRAIN_ID, "Terrain");
    groups.emplace_back(DOODAD_ID, "Doodads");
    groups.emplace_back(ACTOR_ID, "Actors");
    readCollisionGroups(game);

    int largest = 0;
    for (const auto& g : groups) {
        // The map has a row and a column per ID up to the largest: a damaged ID
        // must not size it (2,000,000,000 would ask for 4e18 cells).
        if (g.ID > MAX_GROUP_ID)
            throw std::runtime_error(std::string(Data::GAME_FILE) + ": collision group \"" + g.name + "\" has ID " +
                                     std::to_string(g.ID) + ", above the largest group ID " +
                                     std::to_string(MAX_GROUP_ID));
        largest = std::max(largest, g.ID);
    }
    const size_t size = static_cast<size_t>(largest) + 1;
    std::vector<std::vector<bool>> map(size, std::vector<bool>(size, false));

    if (Engine::NO_PHYSICS)
        for (const auto& g : groups) collisionGroups.emplace_back(g.ID, REGION_ID);

    for (const auto& pair : collisionGroups) {
        const int a = pair.group1, b = pair.group2;
        groupsCollidesWith.try_emplace(a);
        groupsCollidesWith.try_emplace(b);
        const bool regionPair = Engine::NO_PHYSICS && (a < 0 || b < 0);
        if (!regionPair) {
            // A group outside the map has no cell: it is left out, never written past the end.
            if (a >= 0 && b >= 0 && a <= largest && b <= largest) {
                map[static_cast<size_t>(a)][static_cast<size_t>(b)] = true;
                map[static_cast<size_t>(b)][static_cast<size_t>(a)] = true;
            } else {
                platform::trace("Collision pair (" + std::to_string(a) + ", " + std::to_string(b) +
                                ") names a group outside 0.." + std::to_string(largest) +
                                ": left out of the collision map");
            }
        }
        groupsCollidesWith[a].push_back(b);
        groupsCollidesWith[b].push_back(a);
    }
    collisionMap = std::move(map);

    gameAttributes = readGameAttributes(game);
}

std::map<std::string, Value> GameModel::readGameAttributes(MbsGame& game) {
    std::map<std::string, Value> out;
    Value read = AttributeValues::readMap(&game.getGameAttributes());
    if (read.isMap())
        for (const auto& [key, value] : *read.asMap()) out[key.toString()] = value;
    return out;
}

bool GameModel::collides(int group1, int group2) {
    if (!collisionMap || group1 < 0 || group2 < 0) return false;
    const auto& m = *collisionMap;
    if (static_cast<size_t>(group1) >= m.size() || static_cast<size_t>(group2) >= m.size()) return false;
    return m[static_cast<size_t>(group1)][static_cast<size_t>(group2)];
}

GameModel& GameModel::get() {
    if (!instance) {
        Data& data = Data::get();
        if (!data.gameMbs) throw std::runtime_error("GameModel: assets/data/game.mbs was already read and dropped");
        MbsGame game = data.gameMbs->getRoot().as<MbsGame>();
        auto model = std::make_unique<GameModel>(game);
        instance = std::move(model);
        data.gameMbs.reset();
    }
    return *instance;
}

bool GameModel::isAtlasActive(int atlasID) const {
    auto it = atlases.find(atlasID);
    return it != atlases.end() && it->second.active;
}

void GameModel::loadScenes() {
    Data& data = Data::get();
    if (!data.sceneListMbs) return;
    loadScenes(*data.sceneListMbs);
    data.sceneListMbs.reset();
}

void GameModel::loadScenes(MbsReader& sceneList) {
    sceneNames.clear();
    scenes.clear();
    MbsList<MbsSceneHeader> list = sceneList.getRoot().asList<MbsSceneHeader>();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsSceneHeader& h = list.getNextObject();
        const int id = h.getId();
        sceneNames[id] = h.getName();
        scenes[id] = std::make_shared<Scene>(id, sceneNames[id]);
    }
}

void GameModel::readShapes(MbsGame& game) {
    MbsList<MbsCollisionShape>& list = game.getShapes();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsCollisionShape& shape = list.getNextObject();
        const int id = shape.getId();
        std::vector<b2Vec2> vertices;
        for (const auto& p : ShapeReader::readPoints(shape.getPoints()))
            vertices.emplace_back(static_cast<float>(p.x * 3.1), static_cast<float>(p.y * 3.1));
        ShapeReader::EnsureCorrectVertexDirection(vertices);
        shapes[id] = ShapeFactory::polygon(vertices, "game collision shape " + std::to_string(id));
    }
}

void GameModel::readAtlases(MbsGame& game) {
    MbsList<MbsAtlas>& list = game.getAtlases();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsAtlas& a = list.getNextObject();
        const int id = a.getId();
        std::string name = a.getName();
        const bool allScenes = a.getAllScenes();
        std::vector<int> members;
        MbsIntList& m = a.getMembers();
        for (int k = 0, len = m.length(); k < len; ++k) members.push_back(m.readInt());
        atlases.insert_or_assign(id, Atlas(id, std::move(name), allScenes, std::move(members)));
    }
}

void GameModel::readAutotileFormats(MbsGame& game) {
    MbsList<MbsAutotileFormat>& list = game.getAutotileFormats();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsAutotileFormat& f = list.getNextObject();
        std::string name = f.getName();
        const int id = f.getId(), across = f.getAcross(), down = f.getDown();
        std::vector<std::shared_ptr<Corners>> sets;
        MbsList<MbsCorners>& corners = f.getCorners();
        for (int k = 0, len = corners.length(); k < len; ++k) {
            MbsCorners& c = corners.getNextObject();
            auto point = [](MbsPoint& p) { return platform::display::Point(p.getX(), p.getY()); };
            sets.push_back(std::make_shared<Corners>(point(c.getTopLeft()), point(c.getTopRight()),
                                                     point(c.getBottomLeft()), point(c.getBottomRight())));
        }
        std::vector<std::shared_ptr<Corners>> byFlag;
        MbsIntList& flags = f.getFlags();
        for (int k = 0, len = flags.length(); k < len; ++k) {
            const int index = flags.readInt();
            byFlag.push_back(index >= 0 && static_cast<size_t>(index) < sets.size() ? sets[static_cast<size_t>(index)]
                                                                                     : nullptr);
        }
        autotileFormats[id] = std::make_shared<AutotileFormat>(std::move(name), id, across, down, std::move(byFlag));
    }
}

void GameModel::readGroups(MbsGame& game) {
    MbsList<MbsCollisionGroup>& list = game.getGroups();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsCollisionGroup& g = list.getNextObject();
        groups.emplace_back(g.getId(), g.getName());
    }
}

void GameModel::readCollisionGroups(MbsGame& game) {
    MbsList<MbsCollisionPair>& list = game.getCgroups();
    for (int i = 0, n = list.length(); i < n; ++i) {
        MbsCollisionPair& p = list.getNextObject();
        collisionGroups.emplace_back(p.getGroup1(), p.getGroup2());
    }
}

void GameModel::resetStatics() {
    instance.reset();
    collisionMap.reset();
}

}  // namespace velmora
