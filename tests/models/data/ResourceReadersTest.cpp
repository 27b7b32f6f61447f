/*
 * Checks that stored resource records become the right actor types, sprites, tilesets,
 * backgrounds, fonts and sounds. The fixture tests fill the assets with addAll, call Data::load,
 * then fetch each resource by ID and cast it to its concrete type. Where a test needs damaged or
 * unusual records, it writes its own list with MbsWriter and puts it at assets/data/resources.mbs
 * before the load. Refusals are checked through a TraceCapture opened after the load but before
 * the fetch. The last test needs no data at all and calls the ShapeReader functions directly.
 */
#include <cmath>

#include "GameDataFixture.h"
#include "behavior/BehaviorInstance.h"
#include "io/Data.h"
#include "io/readers/ShapeReader.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/background/ImageBackground.h"
#include "models/resource/ActorType.h"
#include "models/resource/Font.h"
#include "models/resource/Sprite.h"
#include "models/scene/Tileset.h"
#include "models/sound/Sound.h"
#include "support/TraceCapture.h"

using namespace velmora;
using datatest::DataFixture;

TEST_F(DataFixture, ActorTypeBodyDefinition) {
    addAll();
    Data::load(assets);
    Data& data = Data::get();
    // The cast gives null both for an absent resource and for one of another type, so the
    // assertion has to come before the first member is read.
    auto hero = std::dynamic_pointer_cast<ActorType>(data.resources.get(10));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->spriteID, 11);
    EXPECT_EQ(hero->groupID, 4);
    EXPECT_EQ(hero->bodyDef.type, b2_dynamicBody);
    EXPECT_FLOAT_EQ(hero->bodyDef.friction, 0.5f);
    EXPECT_FLOAT_EQ(hero->bodyDef.bounciness, 0.25f);
    EXPECT_FLOAT_EQ(hero->bodyDef.mass, 2.0f);
    EXPECT_FLOAT_EQ(hero->bodyDef.aMass, 3.0f);
    EXPECT_TRUE(hero->bodyDef.bullet);
    EXPECT_FALSE(hero->bodyDef.allowSleep);
    EXPECT_EQ(hero->bodyDef.groupID, 3);
    EXPECT_FALSE(hero->ignoreGravity);
    EXPECT_TRUE(hero->pausable);
    auto villain = std::dynamic_pointer_cast<ActorType>(data.resources.get(17));
    EXPECT_EQ(villain->bodyDef.type, b2_staticBody);
    EXPECT_TRUE(villain->ignoreGravity) << "a static body never falls";
}

// Writes one record per case and reads it back, to pin down how the body type overrides the
// gravity flag and when a type carries an event sheet of its own.
TEST_F(DataFixture, ActorTypeBodyKindsAndTheTypesOwnEventSheet) {
    struct Case {
        int bodyType;
        bool ignoreGravity;  // the record's flag
        // Negative means no event sheet; 0 is a valid ID and must give one.
        int eventSnippetID;
        b2BodyType expectType;
        bool expectIgnoreGravity;
    };
    // Types 0 and 1 ignore gravity even though their records say false. Type 2 follows the flag,
    // as does 3, which is out of range and falls back to dynamic; -1 falls back the same way with
    // the flag off.
    const Case cases[] = {
        {0, false, -1, b2_staticBody, true},    {1, false, 0, b2_kinematicBody, true},
        {2, false, 7, b2_dynamicBody, false},   {3, true, -1, b2_dynamicBody, true},
        {-1, false, -1, b2_dynamicBody, false},
    };
    tools::MbsWriter w;
    auto list = w.list("dynamic");
    // IDs are handed out by counting up in case order, so the reading loop finds its records by
    // restarting at the same number: case 2 is resource 52 in both loops.
    int id = 50;
    for (const Case& c : cases)
        list.add(w.record("MbsActorType").set("id", id++).set("name", "T").set("bodyType", c.bodyType)
                     .set("ignoreGravity", c.ignoreGravity).set("eventSnippetID", c.eventSnippetID));
    w.setRoot(list);
    addAll();
    // Added after addAll and before the load, so that this list is what Data::load finds at that
    // path.
    assets.addBytes("assets/data/resources.mbs", w.finish());
    Data::load(assets);
    id = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE("body type " + std::to_string(c.bodyType));
        auto type = std::dynamic_pointer_cast<ActorType>(Data::get().resources.get(id++));
        ASSERT_TRUE(type);
        EXPECT_EQ(type->bodyDef.type, c.expectType);
        EXPECT_EQ(type->ignoreGravity, c.expectIgnoreGravity);
        if (c.eventSnippetID < 0) {
            EXPECT_TRUE(type->behaviorValues.empty());
        } else {
            ASSERT_EQ(type->behaviorValues.size(), 1u);
            // The instance is looked up by the ID in decimal text, so snippet 7 is found under
            // "7".
            auto sheet = findBehaviorInstance(type->behaviorValues, std::to_string(c.eventSnippetID));
            ASSERT_TRUE(sheet);
            EXPECT_EQ(sheet->behaviorID, c.eventSnippetID);
        }
    }
}

TEST_F(DataFixture, SpriteAnimationsShapesAndMasks) {
    addAll();
    Data::load(assets);
    GameModel::get();
    // Opened before the sprite is fetched, because the refusal checked at the end is expected
    // while the sprite is being read, not during Data::load.
    test::TraceCapture trace;
    auto sprite = std::dynamic_pointer_cast<Sprite>(Data::get().resources.get(11));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width(), 32);
    EXPECT_EQ(sprite->height(), 32);
    Animation* walk = sprite->getAnimation(0);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->durations, (std::vector<int>{90, 100})) << "rounded down to 10 ms";
    EXPECT_TRUE(walk->looping);
    EXPECT_EQ(walk->frames.size(), 2u);
    EXPECT_EQ(walk->frames[0]->width(), 32);

    // The box listed from its bottom-right corner: the mask starts at its smallest corner.
    ASSERT_EQ(walk->simpleShapes.count(1), 1u);
    // The box spans x 2 to 30 and y 4 to 30, in frame pixels, which gives a width of 30 - 2 = 28
    // and a height of 30 - 4 = 26.
    const Hitbox& mask = walk->simpleShapes.at(1);
    EXPECT_EQ(mask.x(), 2);
    EXPECT_EQ(mask.y(), 4);
    EXPECT_EQ(mask.width(), 28);
    EXPECT_EQ(mask.height(), 26);
    EXPECT_TRUE(mask.solid);
    EXPECT_EQ(mask.groupID, 4);
    EXPECT_EQ(walk->simpleShapes.size(), 1u) << "circles and other polygons give no mask";

    // Physics shapes in physics units, centred on the 32 x 32 frame.
    const FixtureDef& box = walk->physicsShapes.at(1);
    ASSERT_EQ(box.shapes.size(), 1u);
    // The plain pointer is an alias of the first owned shape, so it is valid only as long as the
    // shapes list keeps that shape.
    EXPECT_EQ(box.shape, box.shapes[0].get());
    EXPECT_FLOAT_EQ(box.density, 1.0f);
    EXPECT_EQ(box.groupID, 4);
    auto* poly = static_cast<const b2PolygonShape*>(box.shape);
    // Box2D may reorder a polygon's vertices when it builds the hull, so the test compares the
    // extent instead of fixed indices. The start values lie far outside the box, so the first
    // vertex replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < poly->m_count; ++i) {
        minX = std::min(minX, poly->m_vertices[i].x);
        maxX = std::max(maxX, poly->m_vertices[i].x);
    }
    EXPECT_NEAR(minX, -1.4f, 1e-5f);  // (2 - 16) / 10
    EXPECT_NEAR(maxX, 1.4f, 1e-5f);   // (30 - 16) / 10

    const FixtureDef& circle = walk->physicsShapes.at(2);
    EXPECT_TRUE(circle.isSensor);
    auto* c = static_cast<const b2CircleShape*>(circle.shape);
    // Ten pixels make one physics unit: a radius of 10 becomes 1.0, and the diameter of 20 is what
    // the centre below is worked out from.
    EXPECT_NEAR(c->m_radius, 1.0f, 1e-6f);
    EXPECT_NEAR(c->m_p.x, -0.6f, 1e-6f);  // (0 - (32 - 20) / 2) / 10

    EXPECT_EQ(walk->physicsShapes.count(3), 0u) << "the collinear polygon is refused";
    EXPECT_TRUE(trace.contains("Shape refused (sprite 11,Hero, animation 0, shape 3)"));
}

// The kept count is the smaller of numFrames and the number of durations, with an empty duration
// list counting as one. So 7 frames with no durations keep 1, and 0 frames with one duration keep
// 0. Only a count that had to be lowered is traced.
TEST_F(DataFixture, AFrameCountBeyondTheDurationsIsHeldToThemWithATrace) {
    struct Case {
        int numFrames;
        std::vector<int> durations;
        int frames;          // what the animation keeps
        const char* traced;  // null: nothing said
    };
    const Case cases[] = {
        {2000000000, {100, 100}, 2,
         "assets/data/resources.mbs: sprite 60,Damaged, animation 0 \"walk\" has 2000000000 frames but 2 durations "
         "(one per frame); it keeps 2"},
        {3, {100, 100}, 2, "sprite 61,Damaged, animation 0 \"walk\" has 3 frames but 2 durations"},
        {7, {}, 1, "sprite 62,Damaged, animation 0 \"walk\" has 7 frames but 0 durations (one per frame); it keeps 1"},
        {2, {100, 100}, 2, nullptr},
        {1, {}, 1, nullptr},
        {0, {100}, 0, nullptr},
    };
    tools::MbsWriter w;
    auto list = w.list("dynamic");
    int id = 60;
    for (const Case& c : cases) {
        auto sprite = w.record("MbsSprite");
        sprite.set("id", id++).set("atlasID", 2).set("name", "Damaged");
        auto anim = sprite.list("animations").add();
        anim.set("id", 0).set("name", "walk").set("width", 64).set("height", 32).set("numFrames", c.numFrames)
            .set("across", 2).set("down", 1);
        // The list is created even when the case has no durations, so the record then holds an
        // empty list.
        auto durations = anim.list("durations");
        for (int d : c.durations) durations.add(d);
        list.add(sprite);
    }
    w.setRoot(list);
    addAll();
    assets.addBytes("assets/data/resources.mbs", w.finish());
    Data::load(assets);
    id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        // A fresh capture for each case, so that a message about an earlier sprite cannot affect
        // the cases that expect silence.
        test::TraceCapture trace;
        auto sprite = std::dynamic_pointer_cast<Sprite>(Data::get().resources.get(id++));
        ASSERT_TRUE(sprite);
        Animation* walk = sprite->getAnimation(0);
        ASSERT_TRUE(walk);
        EXPECT_EQ(walk->frameCount, c.frames);
        EXPECT_EQ(walk->frames.size(), static_cast<size_t>(c.frames));
        if (c.traced) EXPECT_TRUE(trace.contains(c.traced));
        else EXPECT_FALSE(trace.contains("durations (one per frame)"));
    }
}

TEST_F(DataFixture, AMaskWithPointsOutOfRangeIsRefusedWithATrace) {
    // Damaged coordinates would overflow the mask's integer size.
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    struct Case {
        double x, y;
        bool kept;
    };
    // The first case would need a width of 30 + 2147483648, more than an int holds. The second
    // would span only 2147483645, which fits, yet it is refused too, so checking the width alone
    // is not enough. NaN compares false with everything, so a test for "too small or too large"
    // would let it through. The -40 case shows that merely lying outside the frame is allowed.
    const Case cases[] = {{-2147483648.0, 4, false}, {2147483647.0, 4, false}, {nan, 4, false},
                          {2, inf, false},           {2, -1e300, false},       {-40, 4, true}};
    tools::MbsWriter w;
    auto list = w.list("dynamic");
    int id = 70;
    for (const Case& c : cases) {
        auto sprite = w.record("MbsSprite");
        sprite.set("id", id++).set("atlasID", 2).set("name", "Damaged");
        auto anim = sprite.list("animations").add();
        anim.set("id", 0).set("name", "walk").set("width", 32).set("height", 32).set("numFrames", 1);
        auto shape = anim.list("shapes").add();
        auto box = w.record("MbsPolygon");
        auto points = box.list("points");
        // Three corners are fixed and only the second varies, so each outcome depends on that one
        // point.
        const std::pair<double, double> corners[] = {{30, 30}, {c.x, c.y}, {2, 4}, {30, 4}};
        for (auto [x, y] : corners) points.add().set("x", x).set("y", y);
        shape.set("id", 1).set("shape", box);
        list.add(sprite);
    }
    w.setRoot(list);
    addAll();
    assets.addBytes("assets/data/resources.mbs", w.finish());
    Data::load(assets);
    id = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE("sprite " + std::to_string(id));
        test::TraceCapture trace;
        auto sprite = std::dynamic_pointer_cast<Sprite>(Data::get().resources.get(id++));
        ASSERT_TRUE(sprite);
        Animation* walk = sprite->getAnimation(0);
        ASSERT_TRUE(walk);
        EXPECT_EQ(walk->simpleShapes.count(1), c.kept ? 1u : 0u);
        // The fetch above has already advanced id, hence the - 1. Comparing for equality also
        // checks that a kept mask leaves no refusal message.
        EXPECT_EQ(trace.contains("Hitbox refused (sprite " + std::to_string(id - 1) + ",Damaged, animation 0, shape 1)"),
                  !c.kept);
        if (c.kept) {
            // From x -40 to 30: the mask is not clipped to the 32 pixel frame.
            EXPECT_EQ(walk->simpleShapes.at(1).width(), 70);
        }
    }
}

TEST_F(DataFixture, TilesetsBackgroundsFontsAndSounds) {
    addAll();
    Data::load(assets);
    GameModel::get();
    Data& data = Data::get();
    test::TraceCapture trace;
    auto tileset = std::dynamic_pointer_cast<Tileset>(data.resources.get(13));
    ASSERT_TRUE(tileset);
    EXPECT_EQ(tileset->framesAcross, 1) << "across 0 counts as 1";
    // Tiles are indexed by their ID, so the highest kept ID, 2, gives three slots. An ID of
    // 2000000000 taken as an index would demand a huge list.
    ASSERT_EQ(tileset->tiles.size(), 3u) << "tiles with IDs outside 0..32767 are left out";
    EXPECT_TRUE(trace.contains("Tileset 13,Ground: a tile with ID 2000000000 is left out"));
    EXPECT_TRUE(trace.contains("Tileset 13,Ground: a tile with ID -1 is left out"));
    // No tile has ID 1; its slot stays null, so code walking the list must check each entry.
    EXPECT_FALSE(tileset->tiles[1]);
    ASSERT_TRUE(tileset->tiles[0]);
    EXPECT_EQ(tileset->tiles[0]->autotileFormat, GameModel::get().autotileFormats.at(3));
    EXPECT_EQ(tileset->tiles[0]->autotiles.size(), 2u) << "one variant per distinct corner set";
    EXPECT_EQ(tileset->tiles[0]->autotileMergeSet, (std::map<int, int>{{1, 1}, {2, 2}}));
    ASSERT_TRUE(tileset->tiles[2]);
    EXPECT_EQ(tileset->tiles[2]->durations, (std::vector<int>{100, 0}));
    EXPECT_EQ(tileset->tiles[2]->metadata, "wall");
    EXPECT_FALSE(tileset->graphicsLoaded) << "atlas 2 is not active";

    auto sky = std::dynamic_pointer_cast<ScrollingBackground>(data.resources.get(14));
    ASSERT_TRUE(sky);
    // Unlike sprite durations, which are rounded down to 10 ms, 95 stays 95.
    EXPECT_EQ(sky->durations, (std::vector<int>{95})) << "background durations are kept as stored";
    EXPECT_DOUBLE_EQ(sky->yVelocity, 0.5);
    EXPECT_DOUBLE_EQ(sky->parallaxX, 0.5);

    auto font = std::dynamic_pointer_cast<Font>(data.resources.get(12));
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->isDefault);

    auto sound = std::dynamic_pointer_cast<Sound>(data.resources.get(15));
    ASSERT_TRUE(sound);
    EXPECT_DOUBLE_EQ(sound->panning, -20);
    EXPECT_TRUE(sound->looping);
    EXPECT_FALSE(sound->streaming);
}

TEST(ShapeReaderTest, WindingCirclesAndTerrainOutlines) {
    // Winding: the first non-zero turn decides; collinear points stay as they are.
    std::vector<b2Vec2> ccw = {{0, 0}, {1, 0}, {1, 1}};
    std::vector<b2Vec2> cw = {{0, 0}, {1, 1}, {1, 0}};
    std::vector<b2Vec2> line = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_TRUE(ShapeReader::CheckVertexDirection(ccw));
    // The return value tells the order that was found, while the points are reversed in place:
    // (0,0), (1,1), (1,0) becomes (1,0), (1,1), (0,0).
    EXPECT_FALSE(ShapeReader::EnsureCorrectVertexDirection(cw));
    EXPECT_FLOAT_EQ(cw[0].x, 1.0f);
    EXPECT_FLOAT_EQ(cw[1].y, 1.0f);
    EXPECT_TRUE(ShapeReader::EnsureCorrectVertexDirection(line));
    EXPECT_FLOAT_EQ(line[0].x, 0.0f);

    // A circle of radius 10 at (0, 0) in a 40 x 40 frame is centred at (-1, -1).
    auto c = ShapeReader::createCircle(10, 0, 0, 40, 40);
    ASSERT_TRUE(c);
    // The position is the top-left corner of the circle's box: (0 - (40 - 20) / 2) / 10 = -1.
    EXPECT_NEAR(c->m_p.x, -1.0f, 1e-6f);
    EXPECT_NEAR(c->m_p.y, -1.0f, 1e-6f);

    // A wireframe of 4 points gives 4 edges closing the loop, with ghost vertices.
    std::vector<platform::display::Point> square = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    auto result = ShapeReader::createPolygon("MbsWireframe", square);
    // The result is a variant; get_if gives null when it holds another alternative, so the pointer
    // is asserted before use.
    auto* outline = std::get_if<ShapeReader::TerrainOutline>(&result);
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->edges.size(), 4u);
    // The size is the outline's extent in physics units: 100 / 10 and 50 / 10.
    EXPECT_DOUBLE_EQ(outline->width, 10);
    EXPECT_DOUBLE_EQ(outline->height, 5);
    // Edge 0 runs from point 0 to point 1. Its ghost vertices are the neighbours on either side,
    // which Box2D uses to keep bodies from catching on the joints between edges.
    const b2EdgeShape& first = outline->edges[0];
    EXPECT_FLOAT_EQ(first.m_vertex1.x, 0);
    EXPECT_FLOAT_EQ(first.m_vertex2.x, 10);
    EXPECT_FLOAT_EQ(first.m_vertex0.y, 5);   // point 3
    EXPECT_FLOAT_EQ(first.m_vertex3.y, 5);   // point 2
    EXPECT_FLOAT_EQ(first.m_vertex3.x, 10);
    // The closing edge runs from point 3 at (0, 5) back to point 0 at (0, 0).
    const b2EdgeShape& last = outline->edges[3];
    EXPECT_FLOAT_EQ(last.m_vertex1.y, 5);
    EXPECT_FLOAT_EQ(last.m_vertex2.x, 0);
    EXPECT_FLOAT_EQ(last.m_vertex2.y, 0);

    // A polygon 33 wide is offset by -16; unknown type names give nothing.
    std::vector<platform::display::Point> tri = {{0, 0}, {33, 0}, {33, 20}};
    auto poly = ShapeReader::createPolygon("MbsPolygon", tri, 33, 20);
    ASSERT_TRUE(std::get_if<ShapeReader::Polygon>(&poly));
    // An unknown name yields the empty alternative and not an exception, so callers have to check
    // which alternative they hold.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(ShapeReader::createPolygon("MbsCircle", tri)));
}
