// A physics scene on the headless engine: the engine's own frame loop steps
// the world, the scene's terrain, regions and a static actor stop or watch
// falling crates, and the collisions reach the engine's listeners.
#include "physics/JointRegistry.h"
#include "physics/RegionRegistry.h"

#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "io/readers/ShapeReader.h"
#include "models/actor/Group.h"
#include "models/scene/Scene.h"
#include "physics/PhysicsFixture.h"
#include "physics/RegionRegistry.h"
#include "engine/ActorRegistry.h"
#include "support/EngineHarness.h"
#include "support/DataInMemory.h"

namespace velmora::testing {
namespace {

constexpr int SPRITE_ID = 61;
constexpr int CRATE = 5, FLOOR = 6, BALL = 7;

class ScenePhysicsTest : public ::testing::Test, protected PhysicsSprite {
protected:
    ScenePhysicsTest() : PhysicsSprite(SPRITE_ID) {}

    void SetUp() override {
        Config::pixelsnap = false;
        GroupCollisionMap::setCollisionMap(std::vector<std::vector<bool>>(8, std::vector<bool>(8, true)));
        addAnimation(0, "idle", 32, 32, {boxFixture(1.6f, 1.6f)});
        addAnimation(1, "wide", 200, 20, {boxFixture(10, 1)});
        crate = &type(CRATE, 3, b2_dynamicBody);
        floor = &type(FLOOR, 4, b2_staticBody);
        ball = &type(BALL, 3, b2_dynamicBody);
        ball->bodyDef.bounciness = 0.5f;

        // The scene: a 400 x 20 terrain floor of group 1 with its top-left
        // corner at (0, 300) (its definition is in physics units), and a
        // 100 x 50 region at (80, 150) that the crate falls through.
        b2PolygonShape ground;
        ground.SetAsBox(20, 1);
        TerrainDef t;
        t.ID = 0;
        t.name = "Ground";
        t.x = 0;
        t.y = 30;
        t.groupID = 1;
        t.shapes.emplace_back(ground);
        scene.terrainRegions[0] = t;
        b2PolygonShape area;
        area.SetAsBox(5, 2.5f);
        RegionDef r;
        r.ID = 3;
        r.name = "Chute";
        r.x = 80;
        r.y = 150;
        r.shapes.emplace_back(area);
        scene.regions[3] = r;
    }

    void TearDown() override {
        Actor::resetStatics();
        GroupCollisionMap::resetStatics();
        Collision::resetStatics();
        PhysicsWorld::resetStatics();
        Config::pixelsnap = false;
    }

    // The scene's content, put into the engine's own tables after each load
    // (its definition is made in memory, not read from a record file).
    void addContent(Engine& e) {
        ++loads;
        e.gravityY = 10;
        e.world->world().SetGravity(b2Vec2(0, 10));
        registry = e.actors.get();
        testLayers.add(layer);
        registry->setLayers(&testLayers);
        // The game data is in place now: the test's sprite stands in for resource SPRITE_ID.
        Data::get().resources.set(SPRITE_ID, velmora::testing::lent(*sprite));
        // Every group collides with every other (the scene load took the game model's empty map).
        GroupCollisionMap::setCollisionMap(std::vector<std::vector<bool>>(8, std::vector<bool>(8, true)));
        for (int g = 0; g < 8; ++g)
            if (!registry->getGroup(g)) registry->addGroup(g, "G" + std::to_string(g));
        e.loadOutlines(scene);
        e.regions->loadRegions(scene.regions);
        e.regions->loadTerrainRegions(scene.terrainRegions);
        falling = registry->createActorOfType(crate, 100, 100, 1);
        Actor* f = registry->createActorOfType(floor, 420, 300, 1);
        f->switchAnimation("wide");
        f->setXY(420, 300);
        bouncer = registry->createActorOfType(ball, 500, 100, 1);
        e.joints->loadJoints(scene.joints);
    }

    ActorType *crate = nullptr, *floor = nullptr, *ball = nullptr;
    Scene scene{1, "Physics"};
    TestLayer layer{1, "Main", 0};
    TestLayers testLayers;
    ActorRegistry* registry = nullptr;  // the engine's
    Actor* falling = nullptr;
    Actor* bouncer = nullptr;
    int loads = 0;
};

TEST_F(ScenePhysicsTest, CratesFallOntoTerrainAndAStaticActorAndReportIt) {
    EngineHarness::Options o;
    o.start = false;
    o.initSceneID = 1;
    EngineHarness h(o);
    Engine& e = h.start();
    addContent(e);
    ASSERT_TRUE(e.world);
    ASSERT_NE(Engine::engine->regions.get(), nullptr);
    Terrain* ground = Engine::engine->regions.get()->getTerrainRegion(0);
    Region* chute = Engine::engine->regions.get()->getRegion(3);
    ASSERT_NE(ground, nullptr);
    ASSERT_NE(chute, nullptr);

    std::vector<std::string> heard;
    int onTerrain = 0, onFloor = 0, byGroups = 0;
    bool landedOnTop = false, terrainKind = false;
    e.collisionListeners[CRATE].at(-1).add([&](Collision* c, ListenerList<Collision*>&) {
        ++onTerrain;
        terrainKind = c->thisCollidedWithTerrain && !c->thisCollidedWithActor;
        landedOnTop = c->thisFromBottom && !c->points->empty();
    });
    bool bounced = false;
    e.collisionListeners[BALL].at(FLOOR).add([&](Collision* c, ListenerList<Collision*>&) {
        ++onFloor;
        bounced = bounced || bouncer->getYVelocity() < -1;
        EXPECT_EQ(c->thisActor, bouncer);
        EXPECT_TRUE(c->thisCollidedWithActor);
    });
    // Ball (group 3) on the floor actor (group 4), by groups.
    e.collisionListeners[Engine::GROUP_OFFSET + 3].at(Engine::GROUP_OFFSET + 4).add(
        [&](Collision*, ListenerList<Collision*>&) { ++byGroups; });
    chute->whenActorEntersListeners.add([&](ActorBase* a, auto&) { heard.push_back(a == falling ? "in" : "?"); });
    chute->whenActorExitsListeners.add([&](ActorBase* a, auto&) { heard.push_back(a == falling ? "out" : "?"); });

    h.run(6000, 10);
    // The crate fell through the region onto the terrain and rests there.
    EXPECT_EQ(heard, (std::vector<std::string>{"in", "out"}));
    EXPECT_GT(onTerrain, 10);
    EXPECT_TRUE(terrainKind);
    EXPECT_TRUE(landedOnTop);
    EXPECT_NEAR(falling->getY(), 300 - 32, 1.5);
    EXPECT_NEAR(falling->getYVelocity(), 0, 0.05);
    // The ball rests on the static actor, reported by type and by group once per step each.
    EXPECT_GT(onFloor, 10);
    EXPECT_EQ(byGroups, onFloor);
    EXPECT_TRUE(bounced);  // its type's bounciness sent it up again before it came to rest
    EXPECT_NEAR(bouncer->getY(), 300 - 32, 1.5);

    // A new scene load: the old tables and bodies go once each, new ones come.
    e.switchScene(1);
    h.frame(10);
    EXPECT_EQ(e.regions->getTerrainRegion(0), nullptr);  // the cleanup took the old scene's
    EXPECT_EQ(e.world->world().GetBodyCount(), 0);
    addContent(e);
    EXPECT_EQ(loads, 2);
    EXPECT_NE(Engine::engine->regions.get()->getTerrainRegion(0), nullptr);
    EXPECT_EQ(e.world->world().GetBodyCount(), 5);  // terrain, region, three actors
}

TEST_F(ScenePhysicsTest, TerrainOutlinesAreStaticEdgeBodiesOfTheTerrainGroup) {
    // The scene's floor is an outline this time: a 400 x 20 loop of edges
    // whose top-left corner is at (0, 300), read as the scene reader does.
    scene.terrainRegions.clear();
    auto read = ShapeReader::createPolygon("MbsWireframe", {{0, 0}, {400, 0}, {400, 20}, {0, 20}}, 0, 0, "test");
    auto* outline = std::get_if<ShapeReader::TerrainOutline>(&read);
    ASSERT_NE(outline, nullptr);
    Wireframe w;
    w.x = 0;
    w.y = 300;
    w.width = outline->width;
    w.height = outline->height;
    w.shape = outline->edges;
    scene.wireframes.push_back(w);

    EngineHarness::Options o;
    o.start = false;
    o.initSceneID = 1;
    EngineHarness h(o);
    Engine& e = h.start();
    addContent(e);
    // The outline as the load makes it: the terrain actor of the tile grid,
    // alone in its group, a static body of four edges of that group in the
    // running world, each edge's neighbours recorded as ghost vertices.
    std::vector<b2Vec2> placed;
    auto expectTheOutline = [&](const char* load) {
        SCOPED_TRACE(load);
        ASSERT_EQ(Engine::engine->outlines.size(), 1u);
        Actor& t = *Engine::engine->outlines.front();
        EXPECT_EQ(t.ID, Actor::TILE_GRID_ACTOR_ID);
        EXPECT_EQ(t.getName(), "Terrain");
        EXPECT_EQ(t.typeID, -1);
        EXPECT_FALSE(t.visible());
        ASSERT_NE(registry->getGroup(1), nullptr);
        EXPECT_EQ(registry->getGroup(1)->list, std::vector<Actor*>{&t});
        ASSERT_NE(t.body, nullptr);
        EXPECT_EQ(t.body->GetWorld(), &e.world->world());
        EXPECT_EQ(t.body->GetType(), b2_staticBody);
        placed.push_back(t.body->GetPosition());
        int edges = 0;
        for (const b2Fixture* f = t.body->GetFixtureList(); f; f = f->GetNext()) {
            ++edges;
            ASSERT_EQ(f->GetType(), b2Shape::e_edge);
            EXPECT_EQ(PhysicsWorld::groupOf(f), 1);
            const auto* edge = static_cast<const b2EdgeShape*>(f->GetShape());
            EXPECT_NE(edge->m_vertex0, edge->m_vertex2);
            EXPECT_NE(edge->m_vertex3, edge->m_vertex1);
        }
        EXPECT_EQ(edges, 4);
    };
    expectTheOutline("the first load");

    int hits = 0;
    bool tile = false;
    e.collisionListeners[CRATE].at(-1).add([&](Collision* c, ListenerList<Collision*>&) {
        ++hits;
        tile = c->thisCollidedWithTile && c->thisFromBottom;
    });
    h.run(3000, 10);
    EXPECT_GT(hits, 10);
    EXPECT_TRUE(tile);
    EXPECT_NEAR(falling->getY(), 300 - 32, 1.5);

    // The cleanup takes the outline out of its group and its body out of the world, once.
    e.switchScene(1);
    h.frame(10);
    EXPECT_TRUE(e.outlines.empty());
    EXPECT_EQ(e.world->world().GetBodyCount(), 0);
    addContent(e);
    // A new outline, made by the new load: what it is, not where it lives
    // (the allocator may well give it the old one's place).
    expectTheOutline("the load after the scene change");
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1], placed[0]) << "where the first load put it";
    // The outline, the region and the three actors: no body of the last load is left.
    EXPECT_EQ(e.world->world().GetBodyCount(), 5);
}

}  // namespace
}  // namespace velmora::testing
