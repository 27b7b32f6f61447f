// A writer-made game of two scenes played through the game's own wiring on
// the headless engine: scene 1 (two heroes, a villain on its own atlas, a
// scene behaviour with a listener, a task and tweens) fades out, scene 2 (one
// hero, a row of solid tiles) fades in, and nothing of scene 1 survives the
// change. In simple physics a third scene's solid tiles carry a falling hero.
#include "engine/GameRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "behavior/ActorScript.h"
#include "behavior/SceneScript.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "graphics/transitions/FadeInTransition.h"
#include "graphics/transitions/FadeOutTransition.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/Group.h"
#include "models/actor/PhysicsMode.h"
#include "models/collision/Collision.h"
#include "models/collision/Grid.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "graphics/BitmapAnimation.h"
#include "models/resource/Sprite.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "engine/ActorRegistry.h"
#include "models/scene/TileLayer.h"
#include "physics/PhysicsWorld.h"
#include "physics/JointRegistry.h"
#include "physics/RegionRegistry.h"
#include "platform/display/Sprite.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"
#include "utils/ClassInfo.h"
#include "utils/motion/TweenFloat.h"
#include "utils/motion/TweenManager.h"

namespace velmora {
namespace {

using tools::MbsWriter;
using Bytes = std::vector<std::uint8_t>;

// These numbers tie the built files together: the same IDs appear in the atlas members, the
// resource records, the placed actors and the image names, so changing HERO_SPRITE from 11 also
// means renaming sprite-11-0.png in SetUp.
constexpr int HERO = 10, HERO_SPRITE = 11, VILLAIN = 17, VILLAIN_SPRITE = 19;
constexpr int KEEPER = 5, WATCHER = 6;
constexpr int GROUND = 20;  // the tileset: tile 0 is solid
constexpr int TERRAIN = 1;  // the built-in group of solid things

// Scene 1's behaviour: a step listener, a repeating task, its own tween and
// an attribute tween. Counts its live objects and the steps it hears.
class Keeper : public SceneScript {
public:
    // The counters are static so that the tests can read them after the script object is gone.
    // They outlive a test for the same reason, and SetUp has to zero them.
    static inline int live = 0;
    static inline int steps = 0;
    static inline int ticks = 0;
    // Registered as a field in record(), which lets tweenNumber in init() address it by the string
    // "_Level". Renaming it means changing both strings.
    double _Level = 0;
    TweenFloat glow;
    Keeper() { ++live; }
    ~Keeper() override { --live; }
    void init() override {
        // With no actor given, a scene script's listener lands in the engine's own list, where the
        // scene test expects exactly one entry. The lambda captures nothing and counts in a
        // static, so it holds no pointer to the script.
        addWhenUpdatedListener(nullptr, [](double, ListenerList<double>&) { ++steps; });
        // The first tick is due after 100 ms. Scene 1 runs for 10 steps of 10 ms before the
        // change, so the test expects exactly one tick, and a second would mean the task outlived
        // its scene.
        Script::engine->tasks.runPeriodically(100, [](TimedTask&) { ++ticks; });
        // Both tweens last far longer than the frames the test plays, so they are still running
        // when the scene is left. Their disappearance then shows that the change removed them, not
        // that they had finished.
        glow.tween(0, 1, nullptr, 60000);
        tweenNumber("_Level", 100, 60);
    }
    static const ClassRecord& record() {
        // The function-local static registers the class on the first call and returns the same
        // record afterwards, so SetUp can call this before every test.
        static const ClassRecord& r = ClassInfo<Keeper>("tests.Keeper")
                                          .base(SceneScript::record())
                                          .field("_Level", &Keeper::_Level)
                                          .registerClass();
        return r;
    }
};

// The heroes' behaviour: an engine mouse listener and one on its own actor.
class Watcher : public ActorScript {
public:
    static inline int live = 0;
    explicit Watcher(ActorBase* a) : ActorScript(a) { ++live; }
    ~Watcher() override { --live; }
    void init() override {
        addMousePressedListener([](ListenerList<>&) {});
        // Unlike the same call in Keeper, this one does not reach the engine's list: with two
        // Watchers alive the test still counts a single engine update listener. The mouse listener
        // above does, once per hero.
        addWhenUpdatedListener(nullptr, [](double, ListenerList<double>&) {});
    }
    static const ClassRecord& record() {
        // Watcher has no default constructor, so the record must name the one taking the actor for
        // the script to be built from its class name.
        static const ClassRecord& r = ClassInfo<Watcher>("tests.Watcher")
                                          .base(ActorScript::record())
                                          .constructor<ActorBase*>()
                                          .registerClass();
        return r;
    }
};

// Atlas 1 is marked for all scenes and atlas 2 is not, so atlas 2 is loaded just where a scene
// lists it. That gives loaded atlases {1, 2} in scene 1 and {1} in scene 2.
Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto always = game.list("atlases").add();
    always.set("id", 1).set("name", "Always").set("allScenes", true);
    always.list("members").add(HERO).add(HERO_SPRITE);
    auto level = game.list("atlases").add();
    level.set("id", 2).set("name", "Level").set("allScenes", false);
    level.list("members").add(VILLAIN).add(VILLAIN_SPRITE);
    game.list("groups").add().set("id", 4).set("name", "Cards");
    // Pairs the heroes' group 4 with the terrain group, the two groups that meet when the falling
    // hero lands on the tiles.
    game.list("cgroups").add().set("group1", 4).set("group2", TERRAIN);
    w.setRoot(game);
    return w.finish();
}

// Holds just the ID and name of each scene. The contents come from the scene-N files, whose IDs
// and names sceneFile() keeps in step with these.
Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "One");
    list.add().set("id", 2).set("name", "Two");
    list.add().set("id", 3).set("name", "Floor");
    w.setRoot(list);
    return w.finish();
}

Bytes behaviorsFile() {
    MbsWriter w;
    auto list = w.list("MbsSnippetDef");
    // The classname must equal the string given to ClassInfo in record(), since it is the link
    // from the data to the C++ class. KEEPER is then attached by a scene and WATCHER by an actor
    // type.
    list.add().set("id", KEEPER).set("name", "Keeper").set("classname", "tests.Keeper").set("type", "scene");
    list.add().set("id", WATCHER).set("name", "Watcher").set("classname", "tests.Watcher").set("type", "actor");
    w.setRoot(list);
    return w.finish();
}

// Appends a square sprite with one animation of one frame. For size 32 the origin is (16, 16) and
// the collision box runs (0,0), (32,0), (32,32), (0,32), so the box fills the frame and a landed
// hero stands exactly 32 pixels above its contact line.
void sprite(MbsWriter& w, MbsWriter::List& list, int id, int atlas, const char* name, int size) {
    auto s = w.record("MbsSprite");
    s.set("id", id).set("atlasID", atlas).set("name", name).set("defaultAnimation", 0);
    auto anim = s.list("animations").add();
    anim.set("id", 0).set("name", "still").set("width", size).set("height", size).set("numFrames", 1)
        .set("across", 1).set("down", 1).set("originX", size / 2).set("originY", size / 2);
    anim.list("durations").add(100);
    // The whole frame as the simple-physics box, in the actor's own group.
    auto box = anim.list("shapes").add();
    box.set("id", 0).set("groupID", -1000).set("sensor", false);
    auto square = w.record("MbsPolygon");
    auto points = square.list("points");
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {size, 0}, {size, size}, {0, size}})
        points.add().set("x", static_cast<double>(x)).set("y", static_cast<double>(y));
    box.set("shape", square);
    list.add(s);
}

// One list holds records of different kinds: actor types, their sprites and the tileset. Hero and
// ground belong to atlas 1 because scenes 2 and 3 list no atlas of their own, while the villain
// sits alone in atlas 2 so that leaving scene 1 has an atlas to unload.
Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    auto hero = w.record("MbsActorType");
    // The hero is marked pausable and the villain record below leaves that out. The pause check in
    // the scene test depends on this difference.
    hero.set("id", HERO).set("atlasID", 1).set("name", "Hero").set("sprite", HERO_SPRITE).set("groupID", 4)
        .set("bodyType", 2).set("eventSnippetID", -1).set("physicsMode", 0).set("pausable", true);
    hero.list("snippets").add().set("enabled", true).set("id", WATCHER).list("properties");
    list.add(hero);
    sprite(w, list, HERO_SPRITE, 1, "Hero", 32);
    list.add(w.record("MbsActorType").set("id", VILLAIN).set("atlasID", 2).set("name", "Villain")
                 .set("sprite", VILLAIN_SPRITE).set("bodyType", 0).set("eventSnippetID", -1));
    sprite(w, list, VILLAIN_SPRITE, 2, "Villain", 8);
    auto ground = w.record("MbsTileset");
    ground.set("id", GROUND).set("atlasID", 1).set("name", "Ground").set("across", 1).set("down", 1)
        .set("tileWidth", 32).set("tileHeight", 32);
    ground.list("tiles").add().set("id", 0).set("collision", 0).set("frames", 1).set("autotile", -1)
        .list("durations").add(100);
    list.add(ground);
    w.setRoot(list);
    return w.finish();
}

// The field aid identifies the placed instance, and is what getActor(0) looks up, while type is
// the resource ID of the actor type. Two heroes share a type but need different aids.
struct Placed {
    int aid, type, x, y;
};

// Writes one scene with a single interactive layer. When tiles is true the depth becomes 1 and
// SetUp must also supply a matching scene-N.scn from floorFile(). Scene 1 has depth 0 and no such
// file.
Bytes sceneFile(int id, const std::vector<Placed>& placed, bool keeper, std::vector<int> atlases,
                bool ground = false, bool tiles = false, double gravityY = 0) {
    MbsWriter w;
    auto s = w.record("MbsScene");
    // The size of 1280 x 960 with tiles of 32 gives the 40 x 30 cells that floorFile() hard-codes,
    // so the two must change together.
    s.set("id", id).set("name", id == 1 ? "One" : id == 2 ? "Two" : "Floor").set("width", 1280).set("height", 960)
        .set("tileWidth", 32).set("tileHeight", 32).set("eventSnippetID", -1).set("depth", tiles ? 1 : 0)
        .set("gravityY", gravityY);
    s.list("layers").add(w.record("MbsInteractiveLayer").set("id", 0).set("name", "Main").set("order", 0)
                             .set("opacity", 100).set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    auto actors = s.list("actorInstances");
    for (const Placed& p : placed)
        actors.add().set("aid", p.aid).set("id", p.type).set("x", p.x).set("y", p.y).set("z", 0)
            .set("scaleX", 1.0).set("scaleY", 1.0).set("customized", false);
    if (ground) {
        // A terrain outline along the bottom of the scene.
        auto outline = s.list("terrain").add();
        // The points are relative to this position, so the outline covers y 900 to 940 over the
        // full width. It accounts for the fourth body in scene 1.
        outline.embed("position").set("x", 0.0).set("y", 900.0);
        auto points = outline.list("points");
        for (auto [x, y] : std::vector<std::pair<double, double>>{{0, 0}, {1280, 0}, {1280, 40}, {0, 40}})
            points.add().set("x", x).set("y", y);
    }
    if (keeper) s.list("snippets").add().set("enabled", true).set("id", KEEPER).list("properties");
    auto members = s.list("atlasMembers");
    for (int a : atlases) members.add(a);
    w.setRoot(s);
    return w.finish();
}

// The tile-layer file of a 1280 x 960 scene of 32 x 32 tiles (40 x 30 cells):
// layer 0 is empty but for a solid row of ground tiles across row `row`.
Bytes floorFile(int row) {
    struct Run {
        int tileset, tile, length;
    };
    // The runs fill the grid row by row and must add up to 1200 cells. Row 20 gives 800 empty, 40
    // solid and 360 empty; row 12 gives 480, 40 and 680. The row has to lie in 0..29, or a length
    // turns negative.
    const std::vector<Run> runs = {{-1, -1, row * 40}, {GROUND, 0, 40}, {-1, -1, (29 - row) * 40}};
    Bytes b;
    // Writes the most significant byte first, as does i16 below, so the bytes do not depend on the
    // machine's own order.
    auto i32 = [&b](std::int32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    // The masks keep the low 16 bits, so the -1 of an empty run is stored as FF FF.
    auto i16 = [&b](int v) {
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    };
    // Counts what follows this field: two 32-bit values and four 16-bit values per run. Three runs
    // give 8 + 24 = 32, and the whole array is 36 bytes.
    i32(8 + 8 * static_cast<std::int32_t>(runs.size()));  // the block's size
    i32(0);                                               // layer ID
    i32(0);
    for (const Run& r : runs) {
        i16(0);
        i16(r.tileset);
        i16(r.tile);
        i16(r.length);
    }
    return b;
}

// Each test gets a freshly started game built from in-memory files. A derived fixture changes the
// start scene and physics mode by overriding the two virtual functions, which works because SetUp
// runs after construction is complete.
class GameRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The classes must be registered before the engine starts, because the first scene creates
        // its behaviours by class name.
        Keeper::record();
        Watcher::record();
        Keeper::live = Keeper::steps = Keeper::ticks = 0;
        Watcher::live = 0;
        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        assets.addBytes("assets/data/behaviors.mbs", behaviorsFile());
        // Two heroes with aids 0 and 1, a villain with aid 2, the Keeper, atlas 2 and the terrain
        // outline. The counts in the scene test follow from this line: three actors, two Watchers,
        // four bodies.
        assets.addBytes("assets/data/scene-1.mbs",
                        sceneFile(1, {{0, HERO, 100, 100}, {1, HERO, 300, 100}, {2, VILLAIN, 200, 300}}, true, {2}, true));
        // Scene 2 has one hero, no Keeper, no extra atlas and no outline, so nearly everything
        // scene 1 set up should drop to zero or one after the change. Its floor in row 20 starts
        // at y 640.
        assets.addBytes("assets/data/scene-2.mbs", sceneFile(2, {{0, HERO, 50, 50}}, false, {}, false, true));
        assets.addBytes("assets/data/scene-2.scn", floorFile(20));
        // Scene 3: a hero high above a floor at y 384..416 (on screen), with gravity.
        assets.addBytes("assets/data/scene-3.mbs", sceneFile(3, {{0, HERO, 100, 0}}, false, {}, false, true, 100));
        assets.addBytes("assets/data/scene-3.scn", floorFile(12));
        assets.addImage("assets/graphics/1x/sprite-11-0.png", platform::display::BitmapData(32, 32, true, 0xFF00FF00));
        assets.addImage("assets/graphics/1x/sprite-19-0.png", platform::display::BitmapData(8, 8, true, 0xFFFF0000));
        assets.addImage("assets/graphics/1x/tileset-20.png", platform::display::BitmapData(32, 32, true, 0xFF808080));

        testing::EngineHarness::Options o;
        // Starting is held back so that the physics mode and the game's own wiring are in place
        // before the first scene is built.
        o.start = false;
        o.minimalGame = false;  // the game data above
        o.assets = &assets;
        o.initSceneID = initSceneID();
        harness = std::make_unique<testing::EngineHarness>(o);
        Config::physicsMode = physicsMode();
        GameRuntime::install();
        harness->start();
    }
    virtual int initSceneID() const { return 1; }
    virtual int physicsMode() const { return PhysicsMode::NORMAL_PHYSICS; }
    void TearDown() override {
        // The scene's actors and layers go before the engine they belong to.
        GameRuntime::resetStatics();
        // The engine is destroyed before the data, game model and animation statics are cleared,
        // so nothing it still holds is torn down after the definitions it came from.
        harness.reset();
        Data::resetStatics();
        GameModel::resetStatics();
        Animation::resetStatics();
    }
    Engine& engine() { return harness->engine(); }
    // Weak references to every live actor of the scene.
    static std::vector<std::weak_ptr<platform::display::DisplayObject>> liveActors() {
        // Weak references let the test ask later whether an actor is gone without keeping it
        // alive. Collect them before moving an actor to the HUD, since just the interactive layers
        // are walked.
        std::vector<std::weak_ptr<platform::display::DisplayObject>> out;
        for (Layer* layer : Engine::engine->layers.interactiveLayers)
            for (const auto& child : layer->actorContainer->children()) out.push_back(child);
        return out;
    }
    // Returns -1 when there is no physics world, which keeps that case apart from a world with no
    // bodies.
    static int bodies() {
        PhysicsWorld* w = PhysicsWorld::current();
        return w ? w->world().GetBodyCount() : -1;
    }

    // Declared before the harness, which is given a pointer to it. Members are destroyed in
    // reverse order, so the assets outlast the harness.
    test::MemoryAssets assets;
    std::unique_ptr<testing::EngineHarness> harness;
};

TEST_F(GameRuntimeTest, ReloadedSpriteGraphicsReachTheLiveActorsShowingThem) {
    Engine& e = engine();
    auto* sprite = dynamic_cast<Sprite*>(Data::get().resources.get(HERO_SPRITE).get());
    ASSERT_TRUE(sprite);
    Actor* hero = e.actors->getActor(0);
    ASSERT_TRUE(hero && hero->currAnimation);
    // Holding the old bitmap also stops a new one from being allocated at the same address, which
    // would make the inequality below fail for the wrong reason.
    std::shared_ptr<platform::display::BitmapData> before = hero->currAnimation->bitmapData();  // kept alive
    sprite->reloadGraphics(0);
    Animation* still = sprite->getAnimation(0);
    ASSERT_TRUE(still && still->graphicsLoaded);
    EXPECT_NE(hero->currAnimation->bitmapData(), before);
    // The actor must show the very bitmap the reloaded animation holds, not merely a different
    // one.
    EXPECT_EQ(hero->currAnimation->bitmapData(), still->frames[0]);
}

TEST_F(GameRuntimeTest, TwoScenesWithFadesAndNothingOfTheFirstSurvives) {
    Engine& e = engine();
    ASSERT_TRUE(Engine::engine->scene);
    EXPECT_EQ(Engine::engine->scene->ID, 1);
    ASSERT_TRUE(Engine::engine->actors.get());
    EXPECT_EQ(Engine::engine->actors.get()->liveCount(), 3u);
    EXPECT_EQ(Keeper::live, 1);
    EXPECT_EQ(Watcher::live, 2);
    EXPECT_EQ(e.whenUpdatedListeners.size(), 1u);
    EXPECT_EQ(e.whenMousePressedListeners.size(), 2u);
    EXPECT_EQ(e.tasks.size(), 1u);
    EXPECT_EQ(TweenManager::activeObjects().size(), 2u);
    EXPECT_EQ(e.loadedAtlases, (std::map<int, int>{{1, 1}, {2, 2}}));
    ASSERT_EQ(Engine::engine->outlines.size(), 1u);
    std::weak_ptr<Actor> terrain = Engine::engine->outlines[0];
    EXPECT_EQ(bodies(), 4);  // three actors and the terrain outline
    auto oldActors = liveActors();
    ASSERT_EQ(oldActors.size(), 3u);
    auto* oldLayer = Engine::engine->layers.topLayer;
    // The shared pointer made here is a temporary that ends with the statement, so just the weak
    // reference remains and the test does not prolong the layer's life.
    std::weak_ptr<platform::display::DisplayObject> oldLayerRef = oldLayer->shared_from_this();

    // The game pauses its pausable actors.
    e.pause();
    for (auto& a : oldActors) {
        auto* actor = dynamic_cast<Actor*>(a.lock().get());
        ASSERT_TRUE(actor);
        EXPECT_EQ(actor->paused, actor->typeID == HERO) << actor->getName();
    }
    e.unpause();
    EXPECT_FALSE(dynamic_cast<Actor*>(oldActors[0].lock().get())->paused);

    // A hero anchored to the screen sits on the engine's HUD layer.
    auto* anchored = dynamic_cast<Actor*>(oldActors[0].lock().get());
    // Moving the actor takes it off the scene's layer. The change must therefore clean the HUD
    // layer as well, which the later check for zero children covers.
    Engine::engine->actors.get()->moveActorToHUD(*anchored);
    EXPECT_TRUE(anchored->isHUD);
    EXPECT_EQ(anchored->layer, e.hudLayer.get());
    EXPECT_EQ(e.hudLayer->actorContainer->numChildren(), 1);

    auto leave = std::make_shared<FadeOutTransition>(0.1);
    auto enter = std::make_shared<FadeInTransition>(0.1);
    e.switchScene(2, leave, enter);
    e.switchScene(1);  // ignored: the leave effect runs
    e.pause();         // refused likewise
    EXPECT_FALSE(Engine::paused);

    // Scene 1 plays on under the leave effect for its 10 steps.
    harness->frame(9);
    // Together with the 9 ms frame before it this makes 109 ms, or ten whole steps of 10 ms,
    // exactly the length of the 0.1 s fade.
    for (int i = 0; i < 10; ++i) harness->frame(10);
    EXPECT_TRUE(leave->isComplete());
    // The completed fade does not change the scene by itself; that happens in the next frame.
    EXPECT_EQ(Engine::engine->scene->ID, 1);
    EXPECT_EQ(Keeper::steps, 10);

    harness->frame(10);  // the change
    ASSERT_TRUE(Engine::engine->scene);
    EXPECT_EQ(Engine::engine->scene->ID, 2);
    EXPECT_EQ(e.sceneID, 2);
    EXPECT_TRUE(GameModel::get().scenes.at(1)->layers.empty()) << "scene 1's definition is unloaded";
    for (auto& a : oldActors) EXPECT_TRUE(a.expired()) << "an actor of scene 1 survived";
    EXPECT_TRUE(terrain.expired()) << "scene 1's terrain outline survived";
    EXPECT_TRUE(oldLayerRef.expired()) << "a layer of scene 1 survived";
    EXPECT_EQ(e.hudLayer->actorContainer->numChildren(), 0) << "the HUD kept an actor of scene 1";
    EXPECT_EQ(Engine::engine->actors.get()->liveCount(), 1u);
    // Scene 2's solid tiles make a grid actor; in normal physics it has no body.
    ASSERT_TRUE(Engine::engine->layers.topLayer && Engine::engine->layers.topLayer->tiles);
    // Kept weak so that the return to scene 1 can show that this actor went with scene 2.
    std::weak_ptr<Actor> gridActor = Engine::engine->layers.topLayer->tiles->gridActor;
    ASSERT_FALSE(gridActor.expired());
    EXPECT_EQ(gridActor.lock()->body, nullptr);
    EXPECT_EQ(Keeper::live, 0);
    EXPECT_EQ(Watcher::live, 1);
    // Still 10 after the frame that made the change, so scene 1's listener was not called once
    // more on its way out.
    EXPECT_EQ(Keeper::steps, 10);
    EXPECT_TRUE(e.whenUpdatedListeners.empty());
    EXPECT_EQ(e.whenMousePressedListeners.size(), 1u);
    EXPECT_EQ(e.tasks.size(), 0u);
    // Of the tweens only the enter effect's runs.
    ASSERT_EQ(TweenManager::activeObjects().size(), 1u);
    EXPECT_EQ(TweenManager::activeObjects()[0], enter->rectAlpha.get());
    // Just the hero has a body here: the grid actor has none in normal physics and this scene has
    // no outline.
    EXPECT_EQ(bodies(), 1);
    EXPECT_EQ(e.loadedAtlases, (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(e.master->numChildren(), 1);
    EXPECT_FALSE(leave->isActive());
    EXPECT_EQ(leave->rect, nullptr) << "the leave effect's rectangle stays over the new scene";
    EXPECT_TRUE(enter->isActive());

    // The enter effect plays over scene 2 and is retired.
    for (int i = 0; i < 10; ++i) harness->frame(10);
    EXPECT_TRUE(enter->isComplete());
    // The finished effect is still held when its last step ends. One more frame is needed before
    // the engine lets go of it and empties the transition layer.
    harness->frame(10);
    EXPECT_EQ(e.enter, nullptr);
    EXPECT_EQ(e.transitionLayer->numChildren(), 0);
    EXPECT_EQ(Keeper::ticks, 1);  // scene 1's task ran once (at 100 ms) and never again

    // And back: scene 1 is read again from its files, with fresh objects.
    e.switchScene(1);
    // Without transitions the change happens within this one frame, and 16 ms is enough for a 10
    // ms step of the new scene.
    harness->frame(16);
    EXPECT_EQ(Engine::engine->scene->ID, 1);
    EXPECT_GT(Keeper::steps, 10) << "the frame that loads the scene also steps it";
    EXPECT_EQ(Engine::engine->actors.get()->liveCount(), 3u);
    EXPECT_EQ(Keeper::live, 1);
    EXPECT_EQ(Watcher::live, 2);
    EXPECT_EQ(bodies(), 4);
    EXPECT_EQ(e.loadedAtlases, (std::map<int, int>{{1, 1}, {2, 2}}));
    EXPECT_TRUE(gridActor.expired()) << "scene 2's grid actor survived";
}

// The same game without a physics world, starting on scene 3.
class GameRuntimeSimplePhysicsTest : public GameRuntimeTest {
protected:
    int initSceneID() const override { return 3; }
    int physicsMode() const override { return PhysicsMode::SIMPLE_PHYSICS; }
};

TEST_F(GameRuntimeSimplePhysicsTest, AHeroLandsOnTilesWhoseGridEndsWithTheScene) {
    Engine& e = engine();
    ASSERT_TRUE(Engine::NO_PHYSICS);
    ASSERT_EQ(Engine::engine->scene->ID, 3);
    Layer* layer = Engine::engine->layers.topLayer;
    ASSERT_TRUE(layer && layer->tiles && layer->tiles->grid);
    // This strong reference would keep the grid actor alive through a scene change, so it has to
    // be released before the expiry check further down.
    std::shared_ptr<Actor> grid = layer->tiles->gridActor;
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->ID, Actor::TILE_GRID_ACTOR_ID);
    EXPECT_EQ(grid->groupID, TERRAIN);
    EXPECT_EQ(grid->name(), "Terrain");
    EXPECT_EQ(grid->typeID, -1);
    EXPECT_FALSE(grid->visible());
    EXPECT_TRUE(grid->ignoreGravity);
    EXPECT_TRUE(grid->isTerrain);
    EXPECT_EQ(grid->physicsMode, PhysicsMode::SIMPLE_PHYSICS);
    EXPECT_EQ(grid->body, nullptr);
    EXPECT_EQ(grid->shape(), layer->tiles->grid.get());
    EXPECT_EQ(grid->cacheWidth, 1280);
    EXPECT_EQ(grid->cacheHeight, 960);
    // A member of the terrain group, but in no registry: never stepped or paused.
    Group* terrain = Engine::engine->actors.get()->getGroup(TERRAIN);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->list, std::vector<Actor*>{grid.get()});
    EXPECT_EQ(Engine::engine->actors.get()->liveCount(), 1u);
    EXPECT_EQ(e.getActor(Actor::TILE_GRID_ACTOR_ID), nullptr);

    Actor* hero = Engine::engine->actors.get()->getActor(0);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->physicsMode, PhysicsMode::SIMPLE_PHYSICS);
    // Copies the values the test looks at later, so it need not hold the Collision itself beyond
    // the callback.
    struct Heard {
        CollisionActor* other;
        bool withTile, fromBottom;
    };
    std::vector<Heard> heard;
    hero->collisionListeners.add([&heard](Collision* c, auto&) {
        heard.push_back({c->otherActor, c->thisCollidedWithTile, c->thisFromBottom});
    });
    // The listener was put straight into the list, so the count kept beside it has to be raised by
    // hand to agree with it.
    ++hero->collisionListenerCount;

    e.pause();
    EXPECT_TRUE(hero->paused);
    EXPECT_FALSE(grid->paused);
    e.unpause();

    // 352 pixels down take less than a second.
    harness->run(2000, 16);
    // Floor row 12 starts at 12 * 32 = 384 and the hero's box is 32 high, so its top edge comes to
    // rest at 352.
    EXPECT_EQ(hero->getY(), 384 - 32) << "the hero stands flush on the tiles";
    EXPECT_EQ(hero->getX(), 100);
    EXPECT_EQ(hero->ySpeed, 0);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].other, grid.get());
    EXPECT_EQ(static_cast<Actor*>(heard[0].other)->ID, Actor::TILE_GRID_ACTOR_ID);
    EXPECT_TRUE(heard[0].withTile);
    EXPECT_TRUE(heard[0].fromBottom);
    // The grid stayed where it was made.
    EXPECT_EQ(grid->colX, 0);
    EXPECT_EQ(grid->colY, 0);

    // Scene 2 (tiles too) replaces scene 3: the old grid actor goes, a new one comes.
    std::weak_ptr<Actor> oldGrid = grid;
    // Drops the test's own reference; otherwise oldGrid could not expire however well the scene
    // cleaned up.
    grid.reset();
    e.switchScene(2);
    harness->frame(16);
    ASSERT_EQ(Engine::engine->scene->ID, 2);
    EXPECT_TRUE(oldGrid.expired()) << "scene 3's grid actor survived";
    ASSERT_TRUE(Engine::engine->layers.topLayer->tiles->gridActor);
    // The group is looked up again because the earlier pointer came from scene 3's actors. Its
    // list must hold the new grid actor alone, with no leftover entry for the old one.
    terrain = Engine::engine->actors.get()->getGroup(TERRAIN);
    ASSERT_TRUE(terrain);
    EXPECT_EQ(terrain->list, std::vector<Actor*>{Engine::engine->layers.topLayer->tiles->gridActor.get()});
}

}  // namespace
}  // namespace velmora
