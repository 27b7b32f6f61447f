// The script API's actors, actor types, groups, regions, scenes and game
// attributes played against a writer-made game on the headless engine, with
// the game's own wiring: scene 1 has three layers (front, middle, back),
// scene 2 one; the resources are a hero (a dynamic body), a sound and a font.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include <box2d/box2d.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "behavior/Attribute.h"
#include "behavior/Script.h"
#include "graphics/G.h"
#include "models/actor/ActorLayer.h"
#include "platform/display/Sprite.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "graphics/transitions/FadeInTransition.h"
#include "graphics/transitions/Transition.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/actor/PhysicsMode.h"
#include "models/collision/Collision.h"
#include "models/resource/ActorType.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Resource.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/sound/Sound.h"
#include "physics/PhysicsWorld.h"
#include "physics/Region.h"
#include "platform/Application.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"

namespace velmora {
namespace {

using tools::MbsWriter;
using Bytes = std::vector<std::uint8_t>;

// These ids tie the files together: the atlas lists them, the resource records carry them and the
// tests look them up. They share one number space, so keep them distinct.
constexpr int HERO = 10, HERO_SPRITE = 11, CLICK = 30, TITLE_FONT = 31;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// The single atlas is flagged for all scenes and names each resource, so the hero type stays
// usable after a scene change. Group 4 is the one the hero's groupID points to.
Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto always = game.list("atlases").add();
    always.set("id", 1).set("name", "Always").set("allScenes", true);
    always.list("members").add(HERO).add(HERO_SPRITE).add(CLICK).add(TITLE_FONT);
    game.list("groups").add().set("id", 4).set("name", "Cards");
    w.setRoot(game);
    return w.finish();
}

// Holds headers only; the scenes themselves come from sceneFile, and the ids and names in both
// must agree.
Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "Board");
    list.add().set("id", 2).set("name", "Title");
    w.setRoot(list);
    return w.finish();
}

// Puts four kinds of record into one "dynamic" list: an actor type, its sprite, a sound and a
// font. The hero finds its sprite by id, so the two records may stand apart in the list.
Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    auto hero = w.record("MbsActorType");
    hero.set("id", HERO).set("atlasID", 1).set("name", "Hero").set("sprite", HERO_SPRITE).set("groupID", 4)
        .set("bodyType", 2).set("eventSnippetID", -1).set("physicsMode", 0).set("pausable", true);
    list.add(hero);
    auto s = w.record("MbsSprite");
    s.set("id", HERO_SPRITE).set("atlasID", 1).set("name", "Hero").set("defaultAnimation", 0);
    auto anim = s.list("animations").add();
    anim.set("id", 0).set("name", "still").set("width", 16).set("height", 16).set("numFrames", 1).set("across", 1)
        .set("down", 1).set("originX", 8).set("originY", 8);
    anim.list("durations").add(100);
    // The whole frame as the body's box, in the actor's own group.
    auto box = anim.list("shapes").add();
    // Group -1000 makes the shape inherit the group of the actor that owns the body. The collision
    // group test relies on this and puts the value back after changing it.
    box.set("id", 0).set("groupID", -1000).set("sensor", false);
    auto square = w.record("MbsPolygon");
    auto points = square.list("points");
    // The corners go round the 16 by 16 frame in order, starting at its top left; a change to the
    // animation's width or height needs the same change here.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {16, 0}, {16, 16}, {0, 16}})
        points.add().set("x", static_cast<double>(x)).set("y", static_cast<double>(y));
    box.set("shape", square);
    list.add(s);
    list.add(w.record("MbsMusic").set("id", CLICK).set("atlasID", 1).set("name", "Click").set("volume", 100)
                 .set("pan", 0).set("loop", false).set("stream", false));
    list.add(w.record("MbsFont").set("id", TITLE_FONT).set("atlasID", 1).set("name", "Title"));
    w.setRoot(list);
    return w.finish();
}

// Builds a scene whose layers get ids from 20 and orders from 0. With three layers the orders 0, 1
// and 2 are Front, Middle and Back; with one, only Front exists. The name table has three entries,
// so layers must not exceed 3.
Bytes sceneFile(int id, int layers) {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", id).set("name", id == 1 ? "Board" : "Title").set("width", 1280).set("height", 960)
        .set("tileWidth", 32).set("tileHeight", 32).set("eventSnippetID", -1).set("depth", 0);
    static const char* names[] = {"Front", "Middle", "Back"};
    for (int i = 0; i < layers; ++i)
        s.list("layers").add(w.record("MbsInteractiveLayer").set("id", 20 + i).set("name", names[i]).set("order", i)
                                 .set("opacity", 100).set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    w.setRoot(s);
    return w.finish();
}

class ScriptActorsTest : public ::testing::Test {
protected:
    // The order matters: the assets are filled first, the harness is built without starting, then
    // the physics mode and the game wiring are set, and only then does the engine start and read
    // them.
    void SetUp() override {
        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        // An empty definition list: the game has no behaviours, which fits the event snippet ids
        // of -1 in the hero and the scenes.
        assets.addBytes("assets/data/behaviors.mbs", [] {
            MbsWriter w;
            w.setRoot(w.list("MbsSnippetDef"));
            return w.finish();
        }());
        assets.addBytes("assets/data/scene-1.mbs", sceneFile(1, 3));
        assets.addBytes("assets/data/scene-2.mbs", sceneFile(2, 1));
        // The name is built from the sprite id 11 and the animation id 0. The bitmap is exactly
        // one 16 by 16 frame, as the animation is one across and one down.
        assets.addImage("assets/graphics/1x/sprite-11-0.png", platform::display::BitmapData(16, 16, true, 0xFF00FF00));
        testing::EngineHarness::Options o;
        // Holds the start back until the mode and the wiring below are in place.
        o.start = false;
        o.minimalGame = false;
        o.assets = &assets;
        o.initSceneID = 1;
        harness = std::make_unique<testing::EngineHarness>(o);
        Config::physicsMode = PhysicsMode::NORMAL_PHYSICS;
        GameRuntime::install();
        harness->start();
        // Looked up last, as the type exists only once the started engine has loaded the
        // resources.
        hero = Script::getActorType(HERO);
    }
    // Much of the state is static and would leak into the next test of the process. The engine
    // goes before the data, model and animation statics are cleared, so it is never left running
    // on emptied resources.
    void TearDown() override {
        GameRuntime::resetStatics();
        harness.reset();
        Data::resetStatics();
        GameModel::resetStatics();
        Animation::resetStatics();
    }
    Engine& engine() { return harness->engine(); }
    // Trace lines holding the text.
    int tracedCount(const std::string& part) const {
        // Counts lines, not occurrences: a line that holds the text twice still adds 1.
        int n = 0;
        for (const std::string& line : harness->trace.texts()) n += line.find(part) != std::string::npos;
        return n;
    }
    bool traced(const std::string& part) const { return tracedCount(part) > 0; }
    // Gives "none" both for a null actor and for an actor without a layer, so a test expecting
    // "none" has to assert the actor first.
    static std::string layerOf(const Actor* a) { return a && a->layer ? a->layer->getLayerName() : "none"; }
    static bool isBullet(const Actor* a) { return a && a->getBody() && a->getBody()->IsBullet(); }
    // Also false when there is no physics world, so a false result alone does not prove that the
    // setting was switched off.
    static bool continuous() { return PhysicsWorld::current() && PhysicsWorld::current()->world().GetContinuousPhysics(); }

    // Declared before the harness, which keeps a pointer to it: members are destroyed in reverse
    // order, so the assets outlive their user.
    test::MemoryAssets assets;
    std::unique_ptr<testing::EngineHarness> harness;
    Value hero;
};

// The rows run on one engine, in sequence. A refused row therefore compares the last created actor
// with the one left by the row before it: after the order 7 row, both NaN and -INF must leave that
// actor in place.
TEST_F(ScriptActorsTest, CreateActorPutsEachOrderOnItsLayerRefusingBadOnes) {
    ASSERT_TRUE(hero.objectAs<ActorType>());
    struct Row {
        double order;
        const char* layer;  // null: refused
        bool warned;        // the layer stack's trace for an order that is not front, middle or back
    } rows[] = {{0, "Front", false}, {1, "Middle", false}, {2, "Back", false},
                {7, "Front", true},  {NaN, nullptr, false}, {-INF, nullptr, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.order);
        Actor* before = Script::getLastCreatedActor();
        // Cleared for each row; otherwise the -INF row would pass on the refusal line left by the
        // NaN row.
        harness->trace.clear();
        Actor* a = Script::createActor(hero, 100, 50, r.order);
        if (!r.layer) {
            EXPECT_EQ(a, nullptr);
            EXPECT_TRUE(traced("createActor refused: the layer order is"));
            EXPECT_EQ(Script::getLastCreatedActor(), before) << "a refused call changes nothing";
            continue;
        }
        ASSERT_TRUE(a);
        EXPECT_EQ(layerOf(a), r.layer);
        EXPECT_EQ(Script::getLastCreatedActor(), a);
        // Order 7 is a finite number without a layer of its own, so it is not refused: the actor
        // lands on Front and the trace tells of it.
        EXPECT_EQ(traced("is not FRONT, MIDDLE, or BACK"), r.warned);
    }

    // Coordinates: NaN refused, a huge one clamped (never a float-to-int
    // overflow); the hero's body cannot stand even at the clamped place,
    // beyond the physics range: refused with a trace, no actor made.
    harness->trace.clear();
    EXPECT_EQ(Script::createActor(hero, NaN, 0, 0), nullptr);
    EXPECT_TRUE(traced("createActor refused: x is NaN"));
    EXPECT_EQ(Script::createActor(hero, 1e300, -1e300, 0), nullptr);
    EXPECT_TRUE(traced("beyond the Int range and was clamped"));
    EXPECT_TRUE(traced("createActorOfType refused for Hero: the position"));

    // A null or wrong type: null, the engine's trace, and the last created actor is null.
    harness->trace.clear();
    EXPECT_EQ(Script::createActor(Value(), 0, 0, 0), nullptr);
    // A sound is a live object of the wrong class, so this covers the type check, where the call
    // above covers null. Both end in the same trace, hence the count of 2.
    EXPECT_EQ(Script::createActor(Script::getSound(CLICK), 0, 0, 0), nullptr);
    EXPECT_EQ(tracedCount("Tried to create actor with null or invalid type."), 2);
    // Differs from a refused layer order, which leaves the last created actor untouched: a bad
    // type resets it to null.
    EXPECT_EQ(Script::getLastCreatedActor(), nullptr);
}

// Follows one actor through the pool and back, then checks that the lists handed to scripts are
// snapshots whose entries do not own their actors.
TEST_F(ScriptActorsTest, ARecycledActorComesBackAndListsAreWeakCopies) {
    Actor* first = Script::createRecycledActor(hero, 10, 10, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(layerOf(first), "Middle");
    ValueList before = Script::getActorsOfType(hero);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].asObject(), first);

    Script::recycleActor(first);
    EXPECT_TRUE(first->recycled);
    // The engine's list of the type keeps pooled actors; callers skip them.
    ValueList pooled = Script::getActorsOfType(hero);
    ASSERT_EQ(pooled.size(), 1u);
    EXPECT_TRUE(pooled[0].objectAs<Actor>()->recycled);
    // The new layer order applies to a revived actor too: it was on Middle before and must now be
    // on Back, not where it was when recycled.
    Actor* again = Script::createRecycledActor(hero, 30, 40, 2);
    EXPECT_EQ(again, first) << "the pooled actor is revived, not a new one made";
    EXPECT_EQ(layerOf(again), "Back");
    EXPECT_EQ(Script::getLastCreatedActor(), again);
    // The pooled actor is in use again, so this call has to make a second one, which brings the
    // type's list to two.
    Actor* onLayer = Script::createRecycledActorOnLayer(hero, 0, 0, Engine::engine->layers.topLayer);
    ASSERT_TRUE(onLayer);
    EXPECT_EQ(layerOf(onLayer), "Front");

    // The walker's list does not grow or shrink under it; a removed actor reads as null.
    ValueList walk = Script::getActorsOfType(hero);
    ASSERT_EQ(walk.size(), 2u);
    // The engine's list goes from 2 to 3 here and back to 2 once onLayer is gone, while walk stays
    // at 2 throughout. Its second entry is onLayer, the one that later reads null.
    Script::createActor(hero, 0, 0, 0);
    EXPECT_EQ(walk.size(), 2u);
    onLayer->die();
    // The removal is checked only after the engine has run on, not straight after die().
    harness->frame(20);
    EXPECT_EQ(Script::getActorsOfType(hero).size(), 2u);
    EXPECT_TRUE(walk[1].isNull()) << "a list entry keeps no dead actor alive";

    harness->trace.clear();
    EXPECT_TRUE(Script::getActorsOfType(Value()).empty());
    EXPECT_TRUE(traced("Error: getActorsOfType was passed a null type"));
    EXPECT_EQ(Script::getActor(again->ID), again);
    EXPECT_EQ(Script::getActor(NaN), nullptr);
    EXPECT_EQ(Script::getActor(1e12), nullptr);  // clamped, no such actor

    // No layer object: the actor lives, on no layer, never drawn; the trace says which type.
    harness->trace.clear();
    Actor* nowhere = Script::createRecycledActorOnLayer(hero, 5, 5, nullptr);
    // Asserted first because layerOf would answer "none" for a null actor as well.
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(layerOf(nowhere), "none");
    EXPECT_TRUE(traced("createRecycledActorOnLayer: no layer given for actor type \"Hero\""));
}

// Continuous collision is one setting for the whole world, while the bullet flag belongs to each
// body. Two actors are needed to show that clearing one flag leaves the world's setting alone
// until no bullet is left.
TEST_F(ScriptActorsTest, PassingTerrainEndsBulletModeOnlyWithTheLastBullet) {
    Actor* a = Script::createActor(hero, 0, 0, 0);
    Actor* b = Script::createActor(hero, 100, 0, 0);
    ASSERT_TRUE(a && b && a->getBody() && b->getBody());
    // The starting state is off, so the later true comes from the calls below.
    EXPECT_FALSE(continuous());
    Script::makeActorNotPassThroughTerrain(a);
    Script::makeActorNotPassThroughTerrain(b);
    EXPECT_TRUE(isBullet(a) && isBullet(b));
    EXPECT_TRUE(continuous());
    Script::makeActorPassThroughTerrain(a);
    EXPECT_FALSE(isBullet(a));
    EXPECT_TRUE(continuous()) << "b still needs it";
    Script::makeActorPassThroughTerrain(b);
    EXPECT_FALSE(continuous());
    Script::makeActorNotPassThroughTerrain(nullptr);  // turns it on even without an actor
    EXPECT_TRUE(continuous());
    Script::enableContinuousCollisions();
    EXPECT_TRUE(continuous());
}

// Covers making, finding and removing regions, and what a script sees when a region still holds an
// actor the engine has let go.
TEST_F(ScriptActorsTest, RegionsAndTheActorsTheyHold) {
    Region* box = Script::createBoxRegion(0, 0, 200, 200);
    ASSERT_TRUE(box);
    EXPECT_EQ(Script::getLastCreatedRegion(), box);
    Region* circle = Script::createCircularRegion(500, 500, 20);
    ASSERT_TRUE(circle);
    EXPECT_EQ(Script::getLastCreatedRegion(), circle);
    EXPECT_EQ(Script::getRegion(box->ID), box);
    ValueList all = Script::getAllRegions();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].asObject(), box);

    harness->trace.clear();
    EXPECT_EQ(Script::createBoxRegion(0, NaN, 10, 10), nullptr);
    EXPECT_EQ(Script::createCircularRegion(0, 0, INF), nullptr);
    EXPECT_EQ(tracedCount("refused"), 2);
    // A refused region leaves the last created one as it was, so it is still the circle.
    EXPECT_EQ(Script::getLastCreatedRegion(), circle);

    // An actor inside the box is held by it; once removed, its entry reads null.
    Actor* inside = Script::createActor(hero, 50, 50, 0);
    // Containment is found while the engine runs, so steps have to pass before the region can
    // report the actor.
    harness->run(100, 10);
    ASSERT_TRUE(Script::isInRegion(inside, box));
    ValueList held = Script::getActorsInRegion(box);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].asObject(), inside);
    // Copied out before recycling so that the same entry can be put back by hand below.
    Ref<Actor> keep = box->containedActors.begin()->second;
    const int id = inside->ID;
    engine().recycleActor(inside);  // leaves the registry...
    box->containedActors[id] = keep;  // ...as if the region had not heard of it yet
    held = Script::getActorsInRegion(box);
    // The entry is counted but null: the list has one slot per held actor, and a walker must check
    // each slot before using it.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].isNull());

    Script::removeRegion(circle->ID);
    EXPECT_EQ(Script::getRegion(circle->ID), nullptr);
    EXPECT_EQ(Script::getAllRegions().size(), 1u);
}

TEST_F(ScriptActorsTest, ResourcesScenesAndGroupsAsScriptValues) {
    Value click = Script::getSound(CLICK);
    ASSERT_TRUE(click.objectAs<Sound>());
    EXPECT_TRUE(Script::getFont(TITLE_FONT).objectAs<Font>());
    EXPECT_TRUE(Script::getSound(HERO).isNull()) << "an actor type is not a sound";
    EXPECT_TRUE(Script::getActorType(CLICK).isNull());
    EXPECT_TRUE(Script::getSound(NaN).isNull());
    // The look-up by name has to give the same object as the look-up by id, as the comparison is
    // with the hero value from SetUp.
    EXPECT_EQ(Script::getActorTypeByName("Hero"), hero);
    EXPECT_EQ(Script::getSoundByName("Click"), click);
    ASSERT_EQ(Script::getAllActorTypes().size(), 1u);

    // Behaviour attributes resolve through the same look-up.
    Attribute sound(1, "_Sound", "Sound", Value(CLICK), "sound", nullptr, false);
    // The attribute stores only the number 30; its type "sound" decides that the number is looked
    // up as a resource. In the same way, 2 with the type "scene" becomes the scene named Title.
    EXPECT_EQ(sound.getRealValue(), click);
    Attribute scene(2, "_Scene", "Scene", Value(2), "scene", nullptr, false);
    ASSERT_TRUE(scene.getRealValue().objectAs<Scene>());
    EXPECT_EQ(scene.getRealValue().objectAs<Scene>()->name, "Title");

    ASSERT_TRUE(Script::getScene().objectAs<Scene>());
    EXPECT_EQ(Script::getScene().objectAs<Scene>()->ID, 1);
    EXPECT_EQ(Script::getCurrentScene(), 1);
    EXPECT_EQ(Script::getCurrentSceneName(), "Board");
    EXPECT_EQ(Script::getSceneWidth(), 1280);
    EXPECT_EQ(Script::getSceneHeight(), 960);
    EXPECT_EQ(Script::getIDForScene("Title"), 2);
    // An unknown name gives 0, which is no scene here, as the ids are 1 and 2.
    EXPECT_EQ(Script::getIDForScene("Nowhere"), 0);
    EXPECT_EQ(Script::getStepSize(), 10);

    ASSERT_TRUE(Script::getActorGroup(4));
    EXPECT_EQ(Script::getActorGroup(4)->name, "Cards");
    EXPECT_EQ(Script::getGroupByName("Cards")->ID, 4);
    // An unknown group name does not give null but falls back to group 3, whereas a NaN id below
    // does give null. Callers cannot use null to detect a misspelt name.
    ASSERT_TRUE(Script::getGroupByName("Nobody"));
    EXPECT_EQ(Script::getGroupByName("Nobody")->ID, 3);
    EXPECT_EQ(Script::getActorGroup(NaN), nullptr);

    EXPECT_TRUE(Script::atlasIsLoaded(1));
    EXPECT_FALSE(Script::atlasIsLoaded(999));
    // These calls only note a request. Atlas 7 is in no file, yet its id ends up in both sets, so
    // asking to unload does not cancel the earlier request to load.
    Script::loadAtlas(7);
    Script::unloadAtlas(7);
    EXPECT_EQ(engine().atlasesToLoad.count(7), 1u);
    EXPECT_EQ(engine().atlasesToUnload.count(7), 1u);
}

// Tries the sources a group can come from in turn: the fixture, the actor owning its body, the
// actor given and, without physics, the collision event. Each step changes one number so that only
// one source can explain the result.
TEST_F(ScriptActorsTest, TheGroupOfAnActorsSideOfACollision) {
    Actor* a = Script::createActor(hero, 0, 0, 0);
    Actor* b = Script::createActor(hero, 100, 0, 0);
    ASSERT_TRUE(a && b && a->getBody());
    b2Fixture* fixture = a->getBody()->GetFixtureList();
    ASSERT_TRUE(fixture);
    FixtureData* data = PhysicsWorld::data(fixture);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->groupID, -1000) << "the frame's box takes its actor's group";
    Group* cards = Script::getActorGroup(4);
    ASSERT_TRUE(cards);

    // With physics: the fixture's group, or its body's actor's when it inherits.
    EXPECT_EQ(Script::internalGetGroup(a, fixture, nullptr), cards);
    // Actor b is still in group 4, so an answer of 3 can only come from a, the owner of the
    // fixture's body.
    a->groupID = 3;
    EXPECT_EQ(Script::internalGetGroup(b, fixture, nullptr)->ID, 3) << "the body's owner, not the actor given";
    a->groupID = 4;
    // Now the actor is in 4 and the fixture in 3: a group set on the shape itself wins over its
    // actor's.
    data->groupID = 3;
    EXPECT_EQ(Script::internalGetGroup(a, fixture, nullptr)->ID, 3);
    data->groupID = -1000;
    harness->trace.clear();
    // Without a shape the given actor's own group is used, and a warning is traced.
    EXPECT_EQ(Script::internalGetGroup(a, nullptr, nullptr), cards);
    EXPECT_TRUE(traced("internalGetGroup - Warning - null shape passed in"));

    // Without physics: the event's group of the actor's side.
    Engine::NO_PHYSICS = true;
    Collision event;
    // The two sides get different groups, so mixing them up would show: a must give 4 and b must
    // give 3.
    event.actorA = a;
    event.actorB = b;
    event.groupA = 4;
    event.groupB = 3;
    EXPECT_EQ(Script::internalGetGroup(a, nullptr, &event), cards);
    EXPECT_EQ(Script::internalGetGroup(b, nullptr, &event)->ID, 3);
    EXPECT_EQ(Script::internalGetGroup(a, fixture, &event), cards) << "a shape changes nothing there";
    // The flag is static and outlives this test's engine, so it is put back by hand.
    Engine::NO_PHYSICS = false;
}

TEST_F(ScriptActorsTest, SceneChangeWithTransitionsAndAnActorForTheNext) {
    harness->trace.clear();
    EXPECT_EQ(Script::createFadeOut(NaN), nullptr);
    EXPECT_TRUE(traced("createFadeOut refused: the duration is NaN"));
    Script::switchScene(NaN);
    // The NaN scene id was refused before any transition began; otherwise the real switch below
    // would start in the middle of another.
    EXPECT_FALSE(Script::isTransitioning());

    Script::createActorInNextScene(hero, 5, 6, 7);  // order 7: the next scene's top layer
    auto leave = Script::createFadeOut(0.1);
    ASSERT_TRUE(leave);
    Script::switchScene(2, leave, Script::createFadeIn(0.1, Value(0)));
    EXPECT_TRUE(Script::isTransitioning());
    // Long enough for both fades, since the new scene is checked only after the whole change is
    // over.
    harness->run(300, 10);
    EXPECT_EQ(Script::getCurrentScene(), 2);
    ValueList arrived = Script::getActorsOfType(hero);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(layerOf(arrived[0].objectAs<Actor>()), "Front");

    // The hero in scene 2 came from a request made in scene 1 and is not in the scene's file. A
    // reload builds the scene from its file, and the request is not served twice, so no hero is
    // left.
    Script::reloadCurrentScene();
    harness->run(100, 10);
    EXPECT_EQ(Script::getCurrentScene(), 2);
    EXPECT_TRUE(Script::getActorsOfType(hero).empty());
}

// Every shaped-effect creator makes its effect, refuses a NaN duration, and
// each one carries a scene change through to its end.
TEST_F(ScriptActorsTest, ShapedTransitionCreatorsRefuseBadDurations) {
    using Make = std::function<std::shared_ptr<Transition>(double)>;
    // Pairs each creator with the class name it should produce. The lambdas take only the
    // duration, so creators with further parameters fit the same table.
    const std::pair<const char*, Make> creators[] = {
        {"BlindsTransition", [](double s) { return Script::createBlindsIn(s); }},
        {"BlindsTransition", [](double s) { return Script::createBlindsOut(s, Value(0xFF336699)); }},
        {"BubblesTransition", [](double s) { return Script::createBubblesIn(s); }},
        {"BubblesTransition", [](double s) { return Script::createBubblesOut(s); }},
        {"CircleTransition", [](double s) { return Script::createCircleIn(s); }},
        {"CircleTransition", [](double s) { return Script::createCircleOut(s); }},
        {"RectangleTransition", [](double s) { return Script::createRectangleIn(s); }},
        {"RectangleTransition", [](double s) { return Script::createRectangleOut(s); }},
        {"PixelizeTransition", [](double s) { return Script::createPixelizeIn(s); }},
        {"PixelizeTransition", [](double s) { return Script::createPixelizeOut(s); }},
        {"SlideTransition", [](double s) { return Script::createSlideTransition(s, "up"); }},
        {"SlideTransition", [](double s) { return Script::createSlideDownTransition(s); }},
        {"SlideTransition", [](double s) { return Script::createSlideLeftTransition(s); }},
        {"SlideTransition", [](double s) { return Script::createSlideRightTransition(s); }},
        {"SlideTransition", [](double s) { return Script::createSlideUpTransition(s); }},
    };
    // Starts at 2 because the engine begins in scene 1. The target then alternates 2, 1, 2 and so
    // on, so each switch goes to the other scene.
    int scene = 2;
    for (const auto& [type, make] : creators) {
        SCOPED_TRACE(type);
        EXPECT_EQ(make(NaN), nullptr);
        auto t = make(0.05);
        ASSERT_TRUE(t);
        // The text of type_info::name() depends on the compiler and may be mangled or carry the
        // namespace, so the class name is searched for, not compared whole.
        EXPECT_NE(std::string(typeid(*t).name()).find(type), std::string::npos);
        // Each effect, the In ones included, is passed as the leaving transition, with none given
        // for entering. It has to finish for the change to complete.
        Script::switchScene(scene, t, nullptr);
        harness->run(200, 10);
        EXPECT_FALSE(Script::isTransitioning());
        EXPECT_EQ(Script::getCurrentScene(), scene);
        scene = scene == 2 ? 1 : 2;
    }
}

TEST_F(ScriptActorsTest, TheDrawingLayerFollowsTheActorOrSitsAboveTheHud) {
    ASSERT_TRUE(engine().g);
    Actor* a = Script::createActor(hero, 0, 0, 1);
    ASSERT_TRUE(a && a->layer);
    Script::setDrawingLayerToActorLayer(a);
    // Compares pointers: drawing must go to the very graphics object of the actor's layer, not to
    // an equal one.
    EXPECT_EQ(engine().g->graphics, a->layer->getOverlayGraphics());
    Script::setDrawingLayerToSceneLayer();
    EXPECT_EQ(engine().g->graphics, &engine().transitionLayer->graphics());
    Script::setDrawingLayerToActorLayer(nullptr);
    EXPECT_EQ(engine().g->graphics, &engine().transitionLayer->graphics()) << "no actor: unchanged";
}

// Pairs calls with similar names but different reach: pauseAll only sets the engine's flag, while
// pause also pauses the actors and tells the listeners.
TEST_F(ScriptActorsTest, GameAttributesPauseTimeScaleAndTheEndOfTheGame) {
    Script::setGameAttribute("Level", Value(3));
    EXPECT_EQ(Script::getGameAttribute("Level"), Value(3));
    EXPECT_TRUE(Script::getGameAttribute("Missing").isNull());

    Actor* a = Script::createActor(hero, 0, 0, 0);
    int pauses = 0;
    engine().whenPausedListeners.add([&](bool, ListenerList<bool>&) { ++pauses; });
    Script::pauseAll();
    EXPECT_TRUE(Engine::paused);
    EXPECT_FALSE(a->paused) << "pauseAll pauses no actor";
    EXPECT_EQ(pauses, 0);
    Script::unpauseAll();
    Script::pause();
    EXPECT_TRUE(a->paused);
    // Still 1 after pauseAll, unpauseAll and pause, so just one of the three calls notified the
    // listener.
    EXPECT_EQ(pauses, 1);
    Script::unpause();
    EXPECT_FALSE(Engine::paused);

    Script::setTimeScale(0.5);
    Script::setTimeScale(NaN);
    // The NaN was refused and the scale set before it stays.
    EXPECT_EQ(Engine::timeScale, 0.5);

    harness->trace.clear();
    Script::exitGame();  // no application: nothing to end, and the process goes on
    EXPECT_TRUE(traced("exitGame: no application is running"));
    {
        // Lives in its own block so that it is gone before TearDown. exitGame only marks it as
        // exiting with code 0; the process goes on, which lets the test read both.
        platform::Application app("headless");
        Script::exitGame();
        EXPECT_TRUE(app.exiting());
        EXPECT_EQ(app.exitCode(), 0);
    }
}

}  // namespace
}  // namespace velmora
