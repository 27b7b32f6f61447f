/*
 * Exercises Scene by writing scene records in memory, loading them and checking the actors,
 * joints, regions, layers, atlases and behaviours that come out. Most tests take a base record
 * from Fixture::scene(), override or add fields, and pass it to Fixture::load(), which serialises
 * it, reads it back and hands the record to Scene::load(). Damaged entries are expected to be
 * dropped or replaced with a trace line, while an impossible scene size must end the whole load
 * with ScnError. Fixture installs global Data and GameModel state that actor types and atlases are
 * looked up in, so it has to exist before a scene is loaded and must outlive the checks.
 */
#include "models/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "io/mbs/MbsReader.h"
#include "io/mbs/MbsRecords.h"
#include "io/mbs/Typedefs.h"
#include "mbs/MbsWriter.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/ScnReader.h"
#include "models/scene/TileLayer.h"
#include "support/MemoryAssets.h"
#include "support/TraceCapture.h"
#include "support/DataInMemory.h"

using namespace velmora;
using tools::MbsWriter;

namespace {

// Actor types 10 (group 3) and 11 (group 4); every other ID names nothing.
struct Fixture {
    ActorType hero{10, -1, "Hero", 3, -1, {}, {}, 0, false, true, false};
    ActorType card{11, -1, "Card", 4, -1, {}, {}, 0, false, true, false};
    // The flag as it stood before the test. NO_PHYSICS is static, so a test that switches it would
    // otherwise change the mode of the tests that run after it.
    bool noPhysics = Engine::NO_PHYSICS;
    test::TraceCapture trace;
    std::unique_ptr<MbsReader> reader;

    // Hands out the addresses of hero and card, which is why tests can compare a loaded actor's
    // type with &f.hero. Both members are built before this body runs.
    Fixture() {
        velmora::testing::dataWith({&hero, &card});
        // Atlas 1 is used by every scene, 2 and 5 by some; no other is in the game.
        velmora::testing::gameWithAtlases({{1, true}, {2, false}, {5, false}});
    }
    // A destructor's body runs before the members are destroyed, so the statics are reset while
    // hero and card still exist.
    ~Fixture() {
        Engine::NO_PHYSICS = noPhysics;
        Data::resetStatics();
        GameModel::resetStatics();
    }

    // Nested records such as shapes, joints and layers are made through this same writer, so that
    // they end up in the one buffer that load() finishes.
    MbsWriter w;
    // Starts a record with the fields a plain scene needs. 96 x 64 pixels in tiles of 32 x 32 make
    // 3 columns and 2 rows, which later column and row checks rely on. A test may set a field
    // again, as the zero tile size test does with tileWidth.
    MbsWriter::Record scene() {
        auto s = w.record("MbsScene");
        s.set("id", 3).set("name", "Board").set("width", 96).set("height", 64).set("tileWidth", 32).set("tileHeight", 32);
        s.set("eventSnippetID", -1).set("gravityY", 9.5);
        return s;
    }
    // Fills in one placed actor. Position, z and orderInLayer are the same for each actor; the z
    // of 1 comes back as layerID 1.
    static void actor(MbsWriter::Record a, int aid, int type, double scaleX, double scaleY, int group, double angle) {
        a.set("aid", aid).set("id", type).set("scaleX", scaleX).set("scaleY", scaleY).set("groupID", group);
        a.set("angle", angle).set("x", 5).set("y", 6).set("z", 1).set("orderInLayer", 2);
    }
    // Reads the written scene into a fresh Scene 3.
    Scene load(MbsWriter::Record root, const std::vector<std::uint8_t>* tiles = nullptr) {
        // The root has to be set before finish() turns the records into bytes, so a test must
        // complete its record before it calls load().
        w.setRoot(root);
        auto bytes = w.finish();
        reader = std::make_unique<MbsReader>(&Typedefs::get(), false, true);
        // Tests look for this path in trace lines and error texts, so changing it here breaks
        // those expectations.
        reader->readData(std::span<const std::uint8_t>(bytes), "assets/data/scene-3.mbs");
        MbsScene record = reader->getRoot().as<MbsScene>();
        Scene s(3, "Board");
        // With a null tiles pointer the scene loads as if it had no tile layer file. Errors thrown
        // here pass through load() to the test.
        s.load(record, tiles);
        return s;
    }
};

}  // namespace

TEST(SceneTest, PlacedActorsKeepTheirTypesGroupScaleAndAngle) {
    Fixture f;
    auto s = f.scene();
    auto list = s.list("actorInstances");
    Fixture::actor(list.add(), 1, 10, 0, 2, 5, 45.9);     // scale (0, 2) -> (1, 1); group 5 -> the type's 3
    Fixture::actor(list.add(), 2, 11, 2, 0.5, 4, -45.9);  // kept as stored; angle -45
    Fixture::actor(list.add(), 3, 77, 1, 1, 3, 0);        // no such actor type: dropped
    Scene scene = f.load(s);
    // Two of three: the actor of type 77 is gone, and the other two are found under their own aid.
    ASSERT_EQ(scene.actors.size(), 2u);
    const ActorInstance& a = scene.actors.at(1);
    // A single zero is enough to reset both factors: the stored 2 for scaleY is given up together
    // with the zero for scaleX.
    EXPECT_EQ(a.scaleX, 1);
    EXPECT_EQ(a.scaleY, 1);
    EXPECT_EQ(a.groupID, 3);
    EXPECT_EQ(a.angle, 45);
    EXPECT_EQ(a.actorType, &f.hero);
    EXPECT_EQ(a.layerID, 1);
    EXPECT_EQ(a.orderInLayer, 2);
    const ActorInstance& b = scene.actors.at(2);
    EXPECT_EQ(b.scaleX, 2);
    EXPECT_EQ(b.scaleY, 0.5);
    // The fraction is cut off towards zero. Rounding down would turn -45.9 into -46, and rounding
    // to nearest would as well.
    EXPECT_EQ(b.angle, -45);
    EXPECT_EQ(b.groupID, 4);
    EXPECT_TRUE(f.trace.contains("placed actor 3 names actor type 77"));
    EXPECT_EQ(scene.gravityY, 9.5);
}

TEST(SceneTest, DamagedNumbersOfPlacedActorsAndRegionsAreDroppedWithATrace) {
    // HUGE_VAL is positive infinity as a double, so together with the negated value below both
    // infinities and NaN are covered.
    const double nan = std::nan(""), inf = HUGE_VAL;
    Fixture f;
    auto s = f.scene();
    auto list = s.list("actorInstances");
    Fixture::actor(list.add(), 1, 10, 1, 1, 3, 1e38);     // whole turns: 1e38 mod 360
    Fixture::actor(list.add(), 2, 10, 1, 1, 3, nan);      // no angle at all: dropped
    Fixture::actor(list.add(), 3, 10, inf, 1, 3, 0);      // dropped
    Fixture::actor(list.add(), 4, 10, 1, 1, 3, 0);
    Fixture::actor(list.add(), 5, 10, 1, -inf, 3, 0);     // dropped
    auto regions = s.list("regions");
    // Regions 1 to 4 take these in order and only region 4 is expected to stay. 1e300 is a finite
    // double, but it lies far beyond the largest float, about 3.4e38.
    const double radii[] = {nan, -4, 1e300, 16};
    int id = 1;
    for (double radius : radii)
        regions.add().set("id", id++).set("name", "Round").set("shape", f.w.record("MbsCircle").set("radius", radius));
    // Scroll factors that would place a layer at no pixel: 1 instead.
    s.set("depth", 3);
    auto layers = s.list("layers");
    // One bad factor resets the pair: layer 1 loses its good 0.5 for y and layer 2 its good 0.5
    // for x. Layer 3 is the control, whose 0.25 must come through unchanged.
    const std::pair<double, double> factors[] = {{nan, 0.5}, {0.5, 1e38}, {0.5, 0.25}};
    id = 1;
    for (auto [x, y] : factors) {
        layers.add(f.w.record("MbsInteractiveLayer").set("id", id).set("name", "L").set("order", id - 1)
                       .set("opacity", 100).set("scrollFactorX", x).set("scrollFactorY", y));
        ++id;
    }
    Scene scene = f.load(s);
    for (int layer : {1, 2}) {
        auto* l = dynamic_cast<Layer*>(scene.layers.at(layer).get());
        // Fatal on purpose, since the next lines go through the pointer.
        ASSERT_TRUE(l);
        EXPECT_EQ(l->scrollFactorX, 1);
        EXPECT_EQ(l->scrollFactorY, 1);
        EXPECT_TRUE(f.trace.contains("assets/data/scene-3.mbs: layer " + std::to_string(layer) + " has scroll factors"));
    }
    EXPECT_EQ(dynamic_cast<Layer*>(scene.layers.at(3).get())->scrollFactorY, 0.25);
    ASSERT_EQ(scene.actors.size(), 2u);
    // 1e38 has no exact float form, and at that size the rounding error spans many whole turns.
    // The expected remainder must therefore be taken from the float, not from the double that was
    // written.
    EXPECT_EQ(scene.actors.at(1).angle, int(std::fmod(double(1e38f), 360.0)));  // stored as a float
    EXPECT_EQ(scene.actors.count(4), 1u);
    // The trace has to name each dropped actor by its aid, so that one general message for the
    // scene would not pass.
    for (int aid : {2, 3, 5})
        EXPECT_TRUE(f.trace.contains("placed actor " + std::to_string(aid) +
                                     " has a position, scale or angle that is not a finite number; dropped"))
            << aid;
    ASSERT_EQ(scene.regions.size(), 1u);
    EXPECT_EQ(scene.regions.count(4), 1u);
    for (int region : {1, 2, 3}) EXPECT_TRUE(f.trace.contains("region " + std::to_string(region) + " has no shape")) << region;
}

// A joint is kept only if the actors it names were themselves kept, so actors have to be read
// before joints. Of the five joints written, 7, 9 and 10 remain.
TEST(SceneTest, JointsNeedBothPlacedActors) {
    Fixture f;
    auto s = f.scene();
    auto list = s.list("actorInstances");
    Fixture::actor(list.add(), 1, 10, 1, 1, 3, 0);
    Fixture::actor(list.add(), 2, 10, 1, 1, 3, 0);
    Fixture::actor(list.add(), 3, 99, 1, 1, 3, 0);  // dropped, so joint 8 loses a body
    auto joints = s.list("joints");
    joints.add(f.w.record("MbsHingeJoint").set("id", 7).set("actor1", 1).set("actor2", 2).set("collide", true)
                   .set("limit", true).set("lower", -0.5).set("upper", 0.5).set("torque", 30.0).set("speed", 2.0));
    joints.add(f.w.record("MbsStickJoint").set("id", 8).set("actor1", 1).set("actor2", 3));
    joints.add(f.w.record("MbsSlidingJoint").set("id", 9).set("actor1", 2).set("actor2", 1).set("force", 4.0)
                   .set("x", 0.0).set("y", 1.0));
    // A hinge may hold its actor to the ground (-1); a stick may not.
    joints.add(f.w.record("MbsHingeJoint").set("id", 10).set("actor1", 2).set("actor2", -1));
    joints.add(f.w.record("MbsStickJoint").set("id", 11).set("actor1", 2).set("actor2", -1));
    Scene scene = f.load(s);
    // Joint 8 fails because actor 3 was dropped, and joint 11 because a stick cannot use -1 as an
    // actor.
    ASSERT_EQ(scene.joints.size(), 3u);
    // The ground keeps its stored -1 and is not replaced by another marker.
    EXPECT_EQ(scene.joints.at(10).actor2, -1);
    const JointDef& hinge = scene.joints.at(7);
    EXPECT_EQ(hinge.kind, JointDef::Kind::HINGE);
    EXPECT_TRUE(hinge.collideConnected);
    EXPECT_TRUE(hinge.enableLimit);
    EXPECT_FLOAT_EQ(hinge.lower, -0.5);
    // The record's torque field arrives as the motor's limit. For the sliding joint the same holds
    // for force, and its x and y become the axis.
    EXPECT_FLOAT_EQ(hinge.maxMotorTorque, 30);
    const JointDef& slide = scene.joints.at(9);
    EXPECT_EQ(slide.kind, JointDef::Kind::SLIDING);
    EXPECT_FLOAT_EQ(slide.maxMotorForce, 4);
    EXPECT_FLOAT_EQ(slide.axisY, 1);
    EXPECT_TRUE(f.trace.contains("joint 8 joins actors 1 and 3"));
}

TEST(SceneTest, RegionsInPhysicsAndSimplePhysicsModes) {
    // Both modes run through the same record. The fixture is made anew in each pass, so traces
    // from the first mode cannot satisfy or spoil a check in the second.
    for (bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple physics" : "physics");
        Fixture f;
        // Set after the fixture has saved the old value and before load(), because the mode
        // decides which form a region's shape takes.
        Engine::NO_PHYSICS = simple;
        auto s = f.scene();
        // Asks for the "regions" list on each call and adds to it, so the regions made by separate
        // calls end up in the same list.
        auto region = [&](int id, const char* name, int x, int y, MbsWriter::Record shape) {
            s.list("regions").add().set("id", id).set("name", name).set("x", x).set("y", y).set("shape", shape);
        };
        // A box given by its points, all at one spot when the size is 0 x 0.
        auto box = [&](int w, int h) {
            // The corners go once around the box from the origin. For 64 x 32 they are (0,0),
            // (64,0), (64,32) and (0,32).
            auto poly = f.w.record("MbsPolyRegion").set("width", w).set("height", h);
            for (auto [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}})
                poly.list("points").add().set("x", double(x)).set("y", double(y));
            return poly;
        };
        region(1, "Round", 100, 50, f.w.record("MbsCircle").set("radius", 16.0));
        region(2, "Box", 0, 0, box(64, 32));
        auto terrain = s.list("terrainRegions").add();
        terrain.set("id", 4).set("name", "Floor").set("x", 100).set("y", 50).set("groupID", 1).set("color", 0x336699);
        terrain.set("shape", f.w.record("MbsCircle").set("radius", 16.0));
        // A spawn point or a trigger at a spot: a circle of radius 0 and a box of 0 x 0.
        region(5, "Spawn", 40, 24, f.w.record("MbsCircle").set("radius", 0.0));
        region(6, "Spot", 8, 8, box(0, 0));
        Scene scene = f.load(s);

        // Points are found by their ID in both modes, without a fixture (nothing can enter a point).
        for (int id : {5, 6}) {
            ASSERT_EQ(scene.regions.count(id), 1u) << id;
            const RegionDef& d = scene.regions.at(id);
            EXPECT_TRUE(d.shapes.empty()) << id;
            // The fallback rectangle has width -1, so one comparison tells three states apart: no
            // bounds at all gives -1, a point gives 0, and a real area would give more.
            EXPECT_EQ(d.simpleBounds.value_or(platform::display::Rectangle(0, 0, -1, -1)).width, simple ? 0 : -1) << id;
        }
        EXPECT_EQ(scene.regions.at(5).x, 40);
        // A size of zero is valid for a point and must not be reported like a damaged shape.
        EXPECT_FALSE(f.trace.contains("has no shape"));

        const RegionDef& round = scene.regions.at(1);
        // Regions keep their position in pixels in both modes, unlike the terrain below at the
        // same spot.
        EXPECT_EQ(round.x, 100);
        EXPECT_EQ(round.y, 50);
        const RegionDef& rect = scene.regions.at(2);
        if (simple) {
            EXPECT_TRUE(round.shapes.empty());
            ASSERT_TRUE(round.simpleBounds);
            // The width is the diameter: radius 16 gives 32.
            EXPECT_EQ(round.simpleBounds->width, 32);
            ASSERT_TRUE(rect.simpleBounds);
            EXPECT_EQ(rect.simpleBounds->width, 64);
            EXPECT_EQ(rect.simpleBounds->height, 32);
            // In simple mode a region has bounds only, so asking for its shape must give null and
            // not a stale or empty shape.
            EXPECT_EQ(rect.shape(), nullptr);
        } else {
            ASSERT_EQ(round.shapes.size(), 1u);
            // Ten pixels make one physics unit, so a radius of 16 pixels becomes 1.6.
            EXPECT_FLOAT_EQ(std::get<b2CircleShape>(round.shapes[0]).m_radius, 1.6f);
            EXPECT_FALSE(round.simpleBounds);
            EXPECT_FALSE(rect.shapes.empty());
        }
        // Terrain regions are in physics units and always have shapes.
        const TerrainDef& floor = scene.terrainRegions.at(4);
        // Terrain at pixel (100, 50) is stored at (10, 5), also when simple physics is on.
        EXPECT_DOUBLE_EQ(floor.x, 10);
        EXPECT_DOUBLE_EQ(floor.y, 5);
        EXPECT_EQ(floor.groupID, 1);
        EXPECT_EQ(floor.fillColor, 0x336699);
        EXPECT_EQ(floor.shapes.size(), 1u);
    }
}

// Blend names are read through the data's name map: "layer" and "shader"
// are not in it and keep the normal mode, as an unknown name does.
TEST(SceneTest, LayerBlendNamesOutsideTheDataMapKeepTheDefault) {
    Fixture f;
    auto s = f.scene();
    // The four layers differ only in ID, order and blend name, so a difference in mode can come
    // only from the name.
    auto layers = s.list("layers");
    const char* names[] = {"layer", "shader", "no such mode", "screen"};
    for (int i = 0; i < 4; ++i)
        layers.add(f.w.record("MbsInteractiveLayer").set("id", i + 1).set("name", names[i]).set("order", i)
                       .set("opacity", 100).set("blendmode", names[i]));
    Scene scene = f.load(s);
    ASSERT_EQ(scene.layers.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(scene.layers.at(i + 1)->blendMode(), platform::display::BlendMode::NORMAL) << names[i];
    // The control case: a known name does change the mode, which shows that the blendmode field is
    // read and that NORMAL above is a real fallback.
    EXPECT_EQ(scene.layers.at(4)->blendMode(), platform::display::BlendMode::SCREEN);
}

TEST(SceneTest, LayersBackgroundsTileLayersAndAtlases) {
    Fixture f;
    auto s = f.scene();
    // Counts the layers in the tile layer file, which holds layer 4 alone, and not the interactive
    // layers in the record, of which there are two.
    s.set("depth", 1);
    auto layers = s.list("layers");
    layers.add(f.w.record("MbsColorBackground").set("color", 0x112233));
    layers.add(f.w.record("MbsGradientBackground").set("color1", 0x000000).set("color2", 0xFFFFFF));
    layers.add(f.w.record("MbsInteractiveLayer").set("id", 4).set("name", "Cards").set("order", 0).set("opacity", 35)
                   .set("scrollFactorX", 1.0).set("scrollFactorY", 1.0).set("blendmode", "multiply"));
    layers.add(f.w.record("MbsInteractiveLayer").set("id", 6).set("name", "Empty").set("order", 1).set("opacity", 100));
    layers.add(f.w.record("MbsImageBackground").set("id", 8).set("name", "Sky").set("order", 2).set("opacity", 100)
                   .set("resourceID", 50).set("customScroll", true).set("scrollFactorX", 0.5));
    s.list("atlasMembers").add(1).add(2).add(3).add(5);
    // Tile layer file: layer 4 only, one empty run.
    std::vector<std::uint8_t> tiles = {0, 0, 0, 16, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 2};
    // Passes the tile bytes directly, so no asset file is needed for the layers to get their
    // tiles.
    Scene scene = f.load(s, &tiles);
    ASSERT_TRUE(scene.colorBackground);
    auto* gradient = dynamic_cast<GradientBackground*>(scene.colorBackground.get());
    ASSERT_TRUE(gradient);  // the later of the two
    EXPECT_EQ(gradient->bottomColor, 0xFFFFFF);
    // The two colour backgrounds go to colorBackground and take no place among the layers. Layers
    // are found by their record ID, so the keys are 4, 6 and 8.
    ASSERT_EQ(scene.layers.size(), 3u);
    auto* cards = dynamic_cast<Layer*>(scene.layers.at(4).get());
    ASSERT_TRUE(cards);
    // Opacity is stored in percent: 35 becomes an alpha of 0.35.
    EXPECT_DOUBLE_EQ(cards->alpha(), 0.35);
    EXPECT_EQ(cards->blendMode(), platform::display::BlendMode::MULTIPLY);
    ASSERT_TRUE(cards->tiles);
    EXPECT_TRUE(cards->tiles->grid);  // from the file
    EXPECT_EQ(cards->tiles->name(), "Cards");
    auto* empty = dynamic_cast<Layer*>(scene.layers.at(6).get());
    ASSERT_TRUE(empty && empty->tiles);
    EXPECT_FALSE(empty->tiles->grid);  // not in the file: an empty tile layer without a grid
    // Columns come from the scene's size, 96 / 32 = 3, so even a layer without stored tiles has
    // its full dimensions.
    EXPECT_EQ(empty->tiles->numCols, 3);
    auto* sky = dynamic_cast<BackgroundLayer*>(scene.layers.at(8).get());
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->resourceID, 50);
    EXPECT_TRUE(sky->customScroll);
    EXPECT_EQ(scene.atlases, (std::vector<int>{2, 5}));  // all-scenes and unknown atlases left out
}

// A scene that retains atlases lists none of its own, even though its record names atlas 2, which
// another scene would list. The flag has to outlast unload(), while layers and the loaded state do
// not.
TEST(SceneTest, RetainedAtlasesAndUnload) {
    Fixture f;
    auto s = f.scene();
    s.set("retainAtlases", true);
    s.list("atlasMembers").add(2);
    Scene scene = f.load(s);
    EXPECT_TRUE(scene.retainsAtlases);
    EXPECT_TRUE(scene.atlases.empty());
    EXPECT_TRUE(scene.loaded);
    scene.unload();
    EXPECT_FALSE(scene.loaded);
    EXPECT_TRUE(scene.layers.empty());
    EXPECT_TRUE(scene.retainsAtlases);  // survives the unload
}

TEST(SceneTest, ZeroTileSizeFailsNamingTheFileAndLeavesNothing) {
    Fixture f;
    auto s = f.scene();
    s.set("tileWidth", 0);
    Fixture::actor(s.list("actorInstances").add(), 1, 10, 1, 1, 3, 0);
    // The failure line is reached only if load() returns. An exception of another type is not
    // caught here and fails the test as well.
    try {
        f.load(s);
        ADD_FAILURE() << "no error";
    } catch (const ScnError& e) {
        // Only the width was set to zero. The message must show both sides, so that the reader of
        // the error sees which one is bad.
        EXPECT_NE(std::string(e.what()).find("assets/data/scene-3.mbs: tile size 0 x 32"), std::string::npos) << e.what();
    }
}

// The size limits must be applied before memory is reserved; otherwise the first case would try to
// allocate cells by the billion instead of failing with a message.
TEST(SceneTest, ASceneOfEndlessCellsFailsNamingTheRecord) {
    struct Case {
        int width, height, tileSize, layers;
        const char* error;
    };
    // 2048 x 2048 is 4194304 cells, which one layer may have, but five such layers make 20971520.
    // In the last case 2048 pixels in tiles of 32 give 64 x 64 = 4096 cells, and 4097 layers make
    // 16781312, just one layer above the limit of 16777216.
    const Case cases[] = {
        {2000000000, 2000000000, 1, 1,
         "assets/data/scene-3.mbs: scene size 2000000000 x 2000000000 in tiles of 1 x 1 makes 2000000000 x "
         "2000000000 cells"},
        // Each interactive layer holds every cell: they are counted before any is made.
        {2048, 2048, 1, 5,
         "assets/data/scene-3.mbs: 5 tile layers of 4194304 cells make more than the 16777216 cells a scene may "
         "have"},
        {32 * 64, 32 * 64, 32, 4097, "4097 tile layers of 4096 cells make more than the 16777216"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Fixture f;
        auto s = f.scene();
        s.set("width", c.width).set("height", c.height).set("tileWidth", c.tileSize).set("tileHeight", c.tileSize);
        auto layers = s.list("layers");
        // IDs start at 0 and do not repeat, so each record counts as a layer of its own.
        for (int id = 0; id < c.layers; ++id)
            layers.add(f.w.record("MbsInteractiveLayer").set("id", id).set("name", "Layer").set("opacity", 100));
        try {
            f.load(s);
            ADD_FAILURE() << "no error";
        } catch (const ScnError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

// Uses Scene::load() without arguments, which finds its files through the scene's ID, instead of
// the fixture's load(). The same Scene object goes through a failed load, a good one, an unload
// and another good one, so no step may leave state behind that harms the next.
TEST(SceneTest, LoadsFromItsFilesAgainOnEveryEntryAndNamesAMissingFile) {
    Fixture f;
    test::MemoryAssets assets;
    // Installs the data a second time, now with the in-memory assets, which are still empty at
    // this point. The first load therefore has nothing to find.
    velmora::testing::dataWith({&f.hero, &f.card}, assets);
    Scene scene(3, "Board");
    try {
        scene.load();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("assets/data/scene-3.mbs"), std::string::npos) << e.what();
    }
    auto s = f.scene();
    s.set("depth", 1);
    Fixture::actor(s.list("actorInstances").add(), 1, 10, 1, 1, 3, 0);
    s.list("layers").add(f.w.record("MbsInteractiveLayer").set("id", 4).set("name", "Cards").set("opacity", 100));
    // The bytes are finished by hand because they have to be placed among the assets, where
    // scene.load() will look for them.
    f.w.setRoot(s);
    assets.addBytes("assets/data/scene-3.mbs", f.w.finish());
    assets.addBytes("assets/data/scene-3.scn", {0, 0, 0, 16, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 2});
    scene.load();
    // Fatal, because the lookup of layer 4 below would throw on an empty map.
    ASSERT_EQ(scene.layers.size(), 1u);
    // Kept alive here, so that the allocator cannot hand its address to the new one.
    std::shared_ptr<RegularLayer> first = scene.layers.at(4);
    scene.unload();
    EXPECT_TRUE(scene.actors.empty());
    EXPECT_TRUE(scene.layers.empty());
    scene.load();
    ASSERT_EQ(scene.layers.size(), 1u);
    EXPECT_NE(scene.layers.at(4), first);  // new objects, equal content
    EXPECT_EQ(scene.layers.at(4)->layerName, first->layerName);
    EXPECT_EQ(scene.actors.size(), 1u);
    // An interactive layer that is not in the tile file has no grid, so the grid here shows that
    // the second load read the .scn file again too.
    EXPECT_TRUE(dynamic_cast<Layer&>(*scene.layers.at(4)).tiles->grid);
}

TEST(SceneTest, SimpleCircleRegionsKeepTheirWholeDiameterAndAPoint) {
    Fixture f;
    // Set after the fixture is made, whose destructor puts the old value back.
    Engine::NO_PHYSICS = true;
    auto s = f.scene();
    auto regions = s.list("regions");
    // radius -> bounds width and height (negative: no region)
    const std::pair<double, double> cases[] = {{0, 0}, {10.25, 20.5}, {16, 32}, {-1, -1}, {std::nan(""), -1}};
    int id = 1;
    for (auto [radius, width] : cases)
        regions.add().set("id", id++).set("name", "Round").set("shape", f.w.record("MbsCircle").set("radius", radius));
    Scene scene = f.load(s);
    id = 1;
    for (auto [radius, width] : cases) {
        SCOPED_TRACE("radius " + std::to_string(radius));
        const int region = id++;
        // A negative expected width marks the cases in which the region must be missing. NaN could
        // not serve as that mark, since a comparison with it is false.
        if (width < 0) {
            EXPECT_EQ(scene.regions.count(region), 0u);
            EXPECT_TRUE(f.trace.contains("region " + std::to_string(region) + " has no shape; dropped"));
            continue;
        }
        ASSERT_EQ(scene.regions.count(region), 1u);
        const RegionDef& d = scene.regions.at(region);
        // In simple mode the circle is kept as bounds alone, even when its radius is 0.
        EXPECT_TRUE(d.shapes.empty());
        ASSERT_TRUE(d.simpleBounds);
        EXPECT_EQ(d.simpleBounds->x, 0);
        EXPECT_EQ(d.simpleBounds->y, 0);
        // Exact comparison is possible because 20.5 has an exact binary form. A reader that cut
        // the radius or the diameter to whole pixels would give 20 here.
        EXPECT_EQ(d.simpleBounds->width, width);
        EXPECT_EQ(d.simpleBounds->height, width);
    }
    // The number is printed with six decimals, so -1 must appear as -1.000000.
    EXPECT_TRUE(f.trace.contains("a circle's radius -1.000000 is negative or not a finite number"));
}

TEST(SceneTest, PlacedActorsFindTheirTypeAndTileLayersReadBlockByBlock) {
    Fixture f;
    // A placed actor made by hand finds its type by ID, as the reader's do.
    ActorInstance known(1, 5, 6, 1, 1, 2, 0, 45, 9, 10, std::nullopt, false);
    // The constructor itself looks the type up in the global data, so the fixture has to exist
    // before an ActorInstance is made.
    EXPECT_EQ(known.actorType, &f.hero);
    EXPECT_EQ(known.groupID, 9) << "as given: the scene reader replaces it with the type's";
    EXPECT_EQ(known.angle, 45);
    // An ID that names no type gives a null pointer and no exception. It is the scene reader, not
    // this constructor, that drops such actors.
    EXPECT_EQ(ActorInstance(2, 0, 0, 1, 1, 0, 0, 0, 0, 77, std::nullopt, false).actorType, nullptr);

    // The scene's own block readers: 96 x 64 pixels of 32 x 32 tiles, 3 x 2 cells.
    Scene scene = f.load(f.scene());
    const std::vector<std::uint8_t> blocks = {0, 0, 0, 7, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 3,
                                              0, 0, 0, 8, 0, 0, 0, 0};
    // The cursor keeps its position between calls, so the blocks below have to be read in the
    // order in which they are stored.
    ScnCursor at(blocks, scene.tilePath());
    // The caller passes the block's size, because a block does not carry it; in a whole file the
    // sizes stand in the header. 16 is 8 bytes of head and one run of 8.
    auto first = scene.readRawLayer(at, 16);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->layerID, 7);
    EXPECT_EQ(first->numCols, 3);
    EXPECT_EQ(first->numRows, 2);
    EXPECT_EQ(first->scene, &scene);
    EXPECT_TRUE(first->grid);
    // The cursor has moved exactly one block on and now stands at the head of layer 8.
    EXPECT_EQ(at.pos(), 16u);
    // A size of 8 is a head without runs, which is still a valid layer. It uses up the last bytes,
    // so the next read has none left and must throw.
    EXPECT_EQ(scene.readRawLayer(at, 8)->layerID, 8);
    EXPECT_THROW(scene.readRawLayer(at, 8), ScnError) << "past the end of the file";

    // Header then blocks, appended one by one: g++ 12 at -O3 misreads a range insert here.
    std::vector<std::uint8_t> file = {0, 0, 0, 16, 0, 0, 0, 8};
    for (std::uint8_t b : blocks) file.push_back(b);
    // The two header sizes, 16 and 8, split the rest into the same blocks as above. Layers made
    // this way must also point back to the scene that read them.
    auto layers = scene.readRawLayers(&file, 2);
    ASSERT_EQ(layers.size(), 2u);
    for (int id : {7, 8}) EXPECT_EQ(layers.at(id)->scene, &scene) << id;
    EXPECT_TRUE(scene.readRawLayers(nullptr, 2).empty()) << "no file: no tile layers";
}

// Box2D polygons have to be convex, so a concave outline must be cut into several shapes. Regions
// and terrain regions are both checked, with the same outline.
TEST(SceneTest, ConcaveRegionsAreDecomposedPieceByPieceWithATraceOfEachPiece) {
    Fixture f;
    auto s = f.scene();
    auto region = s.list("regions").add();
    region.set("id", 1).set("name", "Ell").set("x", 0).set("y", 0);
    // An L of 64 x 32: two convex pieces.
    auto poly = f.w.record("MbsPolyRegion").set("width", 64).set("height", 32);
    for (auto [x, y] : {std::pair{0.0, 0.0}, {64.0, 0.0}, {64.0, 16.0}, {32.0, 16.0}, {32.0, 32.0}, {0.0, 32.0}})
        poly.list("points").add().set("x", x).set("y", y);
    region.set("shape", poly);
    auto terrain = s.list("terrainRegions").add();
    terrain.set("id", 2).set("name", "Step").set("groupID", 1);
    // Reuses the record already given to the region, so both must yield the same two pieces.
    terrain.set("shape", poly);
    Scene scene = f.load(s);
    const RegionDef& ell = scene.regions.at(1);
    ASSERT_EQ(ell.shapes.size(), 2u);
    EXPECT_EQ(scene.terrainRegions.at(2).shapes.size(), 2u);
    // Two pieces for the region and two for the terrain region make four lines.
    EXPECT_EQ(f.trace.count("THE POLY: ["), 4) << "one line per convex piece, regions and terrain regions";
    EXPECT_TRUE(f.trace.contains("64, 32"));
    // The outline's size stays on the scene after loading, in pixels.
    EXPECT_EQ(scene.currW, 64);
    EXPECT_EQ(scene.currH, 32);
    // Two and not four: the list starts anew for each region and does not gather the pieces of all
    // of them.
    EXPECT_EQ(scene.shapeList.size(), 2u) << "the last region's shapes";
    // Every piece lies in the region's box, centred on its middle (physics units).
    for (const auto& piece : ell.shapes) {
        // std::get throws if a piece is not a polygon, which would fail the test too.
        const auto& p = std::get<b2PolygonShape>(piece);
        for (int k = 0; k < p.m_count; ++k) {
            // 64 x 32 pixels are 6.4 x 3.2 physics units, so around the middle x runs from -3.2 to
            // 3.2 and y from -1.6 to 1.6. The small margin allows for float rounding.
            EXPECT_GE(p.m_vertices[k].x, -3.2f - 1e-5f);
            EXPECT_LE(p.m_vertices[k].x, 3.2f + 1e-5f);
            EXPECT_GE(p.m_vertices[k].y, -1.6f - 1e-5f);
            EXPECT_LE(p.m_vertices[k].y, 1.6f + 1e-5f);
        }
    }
}

// Three entries that are no known joint: the plain joint type, a record of a quite different type
// and a bare number. Each must be skipped with its own line, without ending the load.
TEST(SceneTest, AJointOfAnotherTypeIsTracedByItsTypeName) {
    Fixture f;
    auto s = f.scene();
    Fixture::actor(s.list("actorInstances").add(), 1, 10, 1, 1, 3, 0);
    auto joints = s.list("joints");
    // Both ends name the one actor that exists, so a missing actor cannot be the reason why this
    // joint is rejected.
    joints.add(f.w.record("MbsJoint").set("id", 3).set("actor1", 1).set("actor2", 1));
    joints.add(f.w.record("MbsPoint"));
    joints.add(5);
    Scene scene = f.load(s);
    EXPECT_TRUE(scene.joints.empty());
    // std::count compares whole lines, so anything added before or after the type name would make
    // these counts 0.
    EXPECT_EQ(std::count(f.trace.lines.begin(), f.trace.lines.end(), "Error: unsuppported joint type:MbsJoint"), 1);
    EXPECT_EQ(std::count(f.trace.lines.begin(), f.trace.lines.end(), "Error: unsuppported joint type:MbsPoint"), 1);
    EXPECT_EQ(std::count(f.trace.lines.begin(), f.trace.lines.end(), "Error: unsuppported joint type:integer"), 1);
    EXPECT_EQ(f.trace.count("unsuppported joint type:"), 3) << "no file address in the line";
}

// The scene names snippet 7 as its event sheet while 7 is also an ordinary snippet. The sheet must
// take over that entry instead of being added as a fourth.
TEST(SceneTest, TheEventSheetReplacesTheSameBehavioursSnippet) {
    Fixture f;
    auto s = f.scene();
    auto snippets = s.list("snippets");
    snippets.add().set("enabled", true).set("id", 4).list("properties");
    // Placed between 4 and 9, so that removing the entry and appending the sheet at the end would
    // show up as a wrong order.
    auto seven = snippets.add().set("enabled", true).set("id", 7);
    seven.list("properties").add().set("id", 0).set("type", "number").set("value", 12.0);
    snippets.add().set("enabled", true).set("id", 9).list("properties");
    s.set("eventSnippetID", 7);
    Scene scene = f.load(s);
    ASSERT_EQ(scene.behaviorValues.size(), 3u);
    EXPECT_EQ(scene.behaviorValues[0].first, "4");
    EXPECT_EQ(scene.behaviorValues[1].first, "7") << "in the snippet's place";
    EXPECT_EQ(scene.behaviorValues[2].first, "9");
    const auto& sheet = scene.behaviorValues[1].second;
    EXPECT_EQ(sheet->behaviorID, 7);
    // The snippet had one stored property with value 12. An empty set of values shows that the
    // sheet really replaced it and was not merged with it.
    EXPECT_EQ(sheet->values->size(), 0u);
    EXPECT_TRUE(sheet->enabled);
}

TEST(SceneTest, ColorBackgroundRecordsAndOthers) {
    // Builds its own writer and reader without a Fixture, since readColorBackground() is called on
    // the class and this test installs no game data.
    MbsWriter w;
    // This list holds values of mixed types, which lets the test put a layer record and a plain
    // number beside the backgrounds.
    auto list = w.list("dynamic");
    list.add(w.record("MbsColorBackground").set("color", 0xFF202020u));
    list.add(w.record("MbsGradientBackground").set("color1", 0x112233).set("color2", 0x445566));
    list.add(w.record("MbsLayer").set("id", 1));
    list.add(3);
    w.setRoot(list);
    MbsReader reader(&Typedefs::get(), false, true);
    reader.readData(w.finish(), "scene.mbs");
    MbsDynamicList values = reader.getRoot().asDynamicList();
    // Each readObject() call takes the next value, so the checks must stay in the order in which
    // the values were added.
    auto plain = Scene::readColorBackground(values.readObject());
    ASSERT_TRUE(plain);
    // A gradient is also a colour background, so the type has to be ruled out explicitly.
    EXPECT_FALSE(dynamic_cast<GradientBackground*>(plain.get()));
    // 0xFF202020 does not fit into a positive 32-bit int. The cast compares the bits and leaves
    // the sign out of it.
    EXPECT_EQ(static_cast<std::uint32_t>(plain->bgColor), 0xFF202020u);
    auto gradient = std::dynamic_pointer_cast<GradientBackground>(Scene::readColorBackground(values.readObject()));
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->topColor, 0x112233);
    EXPECT_EQ(gradient->bottomColor, 0x445566);
    // The layer record and then the number 3: both give null, so a caller must check the result
    // before using it.
    EXPECT_FALSE(Scene::readColorBackground(values.readObject()));
    EXPECT_FALSE(Scene::readColorBackground(values.readObject()));
}
