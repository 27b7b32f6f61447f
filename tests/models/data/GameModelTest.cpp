/*
 * Checks what GameModel makes of the game file: groups and the collision map, atlases, shapes,
 * autotile formats, scene names and attributes. The fixture tests either load the small game
 * through Data and fetch the model with get(), or write a record of their own, read it with
 * MbsReader and pass it to the constructor. Both ways fill the static collision map, so the
 * statics have to be reset between tests. Settings that influence the build, such as
 * Engine::NO_PHYSICS, must be in place before the model is made.
 */
#include "models/GameModel.h"

#include "GameDataFixture.h"
#include "engine/Engine.h"
#include "io/Data.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsWriter.h"
#include "models/scene/AutotileFormat.h"
#include "support/TraceCapture.h"

using namespace velmora;
using datatest::DataFixture;

TEST_F(DataFixture, GroupsPairsAndTheCollisionMap) {
    addAll();
    Data::load(assets);
    test::TraceCapture trace;
    GameModel& model = GameModel::get();
    EXPECT_FALSE(Data::get().gameMbs) << "the game file is dropped once read";

    std::vector<std::pair<int, std::string>> groups;
    for (const auto& g : model.groups) groups.emplace_back(g.ID, g.name);
    // The two groups of the file come first, in file order, followed by the five that the model
    // adds itself.
    EXPECT_EQ(groups, (std::vector<std::pair<int, std::string>>{
                          {4, "Cards"}, {6, "Pills"}, {-2, "Regions"}, {0, "Players"}, {1, "Terrain"},
                          {2, "Doodads"}, {3, "Actors"}}));

    ASSERT_TRUE(GameModel::collisionMap);
    const auto& map = *GameModel::collisionMap;
    ASSERT_EQ(map.size(), 7u);  // groups 0 .. 6
    for (size_t a = 0; a < 7; ++a)
        for (size_t b = 0; b < 7; ++b) {
            // A pair is entered in both directions, so (4, 6) also sets [6][4]. Everything not
            // named by a pair must be false, including the groups that the model adds.
            bool expected = (a == 4 && b == 6) || (a == 6 && b == 4) || (a == 5 && b == 5);
            EXPECT_EQ(map[a][b], expected) << a << "," << b;
        }
    // The pair (4, 99) names a group outside the map: left out of it, kept in the lists.
    EXPECT_TRUE(trace.contains("(4, 99)"));
    // Each pair is written into the lists of both its groups. For (5, 5) both are the same list,
    // which therefore holds 5 twice.
    EXPECT_EQ(model.groupsCollidesWith.at(4), (std::vector<int>{6, 99}));
    EXPECT_EQ(model.groupsCollidesWith.at(5), (std::vector<int>{5, 5}));
    EXPECT_EQ(model.groupsCollidesWith.at(99), (std::vector<int>{4}));
    // An ID past the end of the map gives false and is not used as an index.
    EXPECT_FALSE(GameModel::collides(4, 99));
    EXPECT_TRUE(GameModel::collides(6, 4));
}

TEST_F(DataFixture, SimplePhysicsPairsEveryGroupWithTheRegions) {
    addAll();
    Data::load(assets);
    // Set before get(), because the pairs with the regions are added while the model is built.
    Engine::NO_PHYSICS = true;
    GameModel& model = GameModel::get();
    const auto& regions = model.groupsCollidesWith.at(GameModel::REGION_ID);
    // Every group, its own ID twice.
    EXPECT_EQ(regions, (std::vector<int>{4, 6, -2, -2, 0, 1, 2, 3}));
    EXPECT_EQ(model.groupsCollidesWith.at(3), (std::vector<int>{-2}));
    // The pairs with the regions appear in the lists only: their ID is -2, and the map has no row
    // for a negative ID.
    const auto& map = *GameModel::collisionMap;
    for (size_t a = 0; a < map.size(); ++a)
        for (size_t b = 0; b < map.size(); ++b)
            EXPECT_EQ(map[a][b], (a == 4 && b == 6) || (a == 6 && b == 4) || (a == 5 && b == 5)) << a << "," << b;
}

TEST_F(DataFixture, AtlasesShapesAutotilesAndScenes) {
    addAll();
    Data::load(assets);
    GameModel& model = GameModel::get();
    EXPECT_TRUE(model.atlases.at(1).active) << "an all-scenes atlas starts active";
    EXPECT_FALSE(model.atlases.at(2).active);
    EXPECT_EQ(model.atlases.at(2).members, (std::vector<int>{13, 14, 19}));

    // Shape points are scaled by 3.1: (10, -4) becomes (31, -12.4).
    ASSERT_EQ(model.shapes.at(1).size(), 1u);
    const b2PolygonShape& shape = model.shapes.at(1)[0];
    // The vertex is searched for and not read at a fixed index, because Box2D builds a convex hull
    // from the points and may reorder them.
    bool found = false;
    for (int i = 0; i < shape.m_count; ++i)
        if (std::abs(shape.m_vertices[i].x - 31.0f) < 1e-4f && std::abs(shape.m_vertices[i].y + 12.4f) < 1e-4f)
            found = true;
    EXPECT_TRUE(found);

    // Flags [2, 0, 7] over three corner sets: third set, first set, none.
    const auto& format = *model.autotileFormats.at(3);
    // Only the flags 2 and 0 find a corner set, which makes two variants. Variant 0 comes from set
    // 2, whose left edge is at x = 2, and variant 1 from set 0, at x = 0.
    EXPECT_EQ(format.autotileArrayLength, 2);
    EXPECT_EQ(format.animCorners[0]->tl.x, 2);
    EXPECT_EQ(format.animCorners[1]->tl.x, 0);
    EXPECT_EQ(format.animIndex[0], 0);
    EXPECT_EQ(format.animIndex[1], 1);
    // A flag set without a corner set (past the list too) shows the default
    // variant; 255 has none, so the default is the first variant.
    EXPECT_EQ(format.defaultAnimationIndex, 0);
    EXPECT_EQ(format.animIndex[2], 0);
    EXPECT_EQ(format.animIndex[255], 0);

    model.loadScenes();
    EXPECT_EQ(model.sceneNames, (std::map<int, std::string>{{0, "Title"}, {1, "Board"}}));
    EXPECT_FALSE(Data::get().sceneListMbs);
}

// The collision map is square in the largest group ID: a damaged ID is
// refused by name before anything is sized by it.
TEST_F(DataFixture, AGroupIDAboveTheLargestIsAnErrorNamingTheFileAndTheGroup) {
    struct Case {
        int id;
        const char* error;  // null: loads
    };
    // The first two cases sit on either side of the limit: 4095 still loads, 4096 is refused.
    const Case cases[] = {
        {GameModel::MAX_GROUP_ID, nullptr},
        {GameModel::MAX_GROUP_ID + 1,
         "assets/data/game.mbs: collision group \"Damaged\" has ID 4096, above the largest group ID 4095"},
        {2000000000,
         "assets/data/game.mbs: collision group \"Damaged\" has ID 2000000000, above the largest group ID 4095"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tools::MbsWriter w;
        auto game = w.record("MbsGame");
        game.list("groups").add().set("id", 4).set("name", "Cards");
        game.list("groups").add().set("id", c.id).set("name", "Damaged");
        game.list("cgroups").add().set("group1", 4).set("group2", c.id);
        w.setRoot(game);
        // Reads the record without Data, so each case can have a game file of its own.
        MbsReader reader(&Typedefs::get(), false, true);
        reader.readData(w.finish(), "assets/data/game.mbs");
        MbsGame record = reader.getRoot().as<MbsGame>();
        if (!c.error) {
            GameModel model(record);
            // The map has a row for every ID from 0 up, so the largest ID 4095 needs 4096 rows.
            ASSERT_EQ(GameModel::collisionMap->size(), static_cast<size_t>(c.id) + 1);
            EXPECT_TRUE(GameModel::collides(c.id, 4));
            continue;
        }
        try {
            GameModel model(record);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            // The whole text is compared, so the message must name the file, the group, its ID and
            // the limit.
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
}

TEST(GameModelAttributes, ReadGameAttributesGivesTheMapTheConstructorKeeps) {
    tools::MbsWriter w;
    auto game = w.record("MbsGame");
    auto attrs = game.list("gameAttributes");
    // One attribute each of text, whole number and fraction, to show that the type of a value
    // survives writing and reading.
    attrs.add().set("key", "Language").set("value", "en");
    attrs.add().set("key", "Level").set("value", 3);
    attrs.add().set("key", "Ratio").set("value", 0.5);
    w.setRoot(game);
    MbsReader reader(&Typedefs::get(), false, true);
    reader.readData(w.finish(), "game.mbs");
    MbsGame record = reader.getRoot().as<MbsGame>();
    const std::map<std::string, Value> read = GameModel::readGameAttributes(record);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read.at("Language"), Value("en"));
    EXPECT_EQ(read.at("Level"), Value(3));
    EXPECT_EQ(read.at("Ratio"), Value(0.5));
    GameModel model(record);
    EXPECT_EQ(model.gameAttributes, read);
    // Building a model fills static state, and a plain TEST has no fixture that clears it.
    GameModel::resetStatics();
}
