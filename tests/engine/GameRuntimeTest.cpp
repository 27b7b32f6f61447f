// A writer-made game of two scenes played through the game's own wiring on
// the headless engine: scene 1 (two heroes, a villain on its own atlas, a
// scene behaviour with a listener, a task and tweens) fades out, scene 2 (one
// hero) fades in, and nothing of scene 1 survives the change.
#include "engine/GameRuntime.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "behavior/ActorScript.h"
#include "behavior/SceneScript.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Engine.h"
#include "graphics/transitions/FadeInTransition.h"
#include "graphics/transitions/FadeOutTransition.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/SceneRuntime.h"
#include "physics/PhysicsWorld.h"
#include "physics/ScenePhysics.h"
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

constexpr int HERO = 10, HERO_SPRITE = 11, VILLAIN = 17, VILLAIN_SPRITE = 19;
constexpr int KEEPER = 5, WATCHER = 6;

// Scene 1's behaviour: a step listener, a repeating task, its own tween and
// an attribute tween. Counts its live objects and the steps it hears.
class Keeper : public SceneScript {
public:
    static inline int live = 0;
    static inline int steps = 0;
    static inline int ticks = 0;
    double _Level = 0;
    TweenFloat glow;
    Keeper() { ++live; }
    ~Keeper() override { --live; }
    void init() override {
        addWhenUpdatedListener(nullptr, [](double, ListenerList<double>&) { ++steps; });
        Script::engine->tasks.runPeriodically(100, [](TimedTask&) { ++ticks; });
        glow.tween(0, 1, nullptr, 60000);
        tweenNumber("_Level", 100, 60);
    }
    static const ClassRecord& record() {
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
        addWhenUpdatedListener(nullptr, [](double, ListenerList<double>&) {});
    }
    static const ClassRecord& record() {
        static const ClassRecord& r = ClassInfo<Watcher>("tests.Watcher")
                                          .base(ActorScript::record())
                                          .constructor<ActorBase*>()
                                          .registerClass();
        return r;
    }
};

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
    w.setRoot(game);
    return w.finish();
}

Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "One");
    list.add().set("id", 2).set("name", "Two");
    w.setRoot(list);
    return w.finish();
}

Bytes behaviorsFile() {
    MbsWriter w;
    auto list = w.list("MbsSnippetDef");
    list.add().set("id", KEEPER).set("name", "Keeper").set("classname", "tests.Keeper").set("type", "scene");
    list.add().set("id", WATCHER).set("name", "Watcher").set("classname", "tests.Watcher").set("type", "actor");
    w.setRoot(list);
    return w.finish();
}

void sprite(MbsWriter& w, MbsWriter::List& list, int id, int atlas, const char* name, int size) {
    auto s = w.record("MbsSprite");
    s.set("id", id).set("atlasID", atlas).set("name", name).set("defaultAnimation", 0);
    auto anim = s.list("animations").add();
    anim.set("id", 0).set("name", "still").set("width", size).set("height", size).set("numFrames", 1)
        .set("across", 1).set("down", 1);
    anim.list("durations").add(100);
    list.add(s);
}

Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    auto hero = w.record("MbsActorType");
    hero.set("id", HERO).set("atlasID", 1).set("name", "Hero").set("sprite", HERO_SPRITE).set("groupID", 4)
        .set("bodyType", 2).set("eventSnippetID", -1).set("physicsMode", 0).set("pausable", true);
    hero.list("snippets").add().set("enabled", true).set("id", WATCHER).list("properties");
    list.add(hero);
    sprite(w, list, HERO_SPRITE, 1, "Hero", 32);
    list.add(w.record("MbsActorType").set("id", VILLAIN).set("atlasID", 2).set("name", "Villain")
                 .set("sprite", VILLAIN_SPRITE).set("bodyType", 0).set("eventSnippetID", -1));
    sprite(w, list, VILLAIN_SPRITE, 2, "Villain", 8);
    w.setRoot(list);
    return w.finish();
}

struct Placed {
    int aid, type, x, y;
};

Bytes sceneFile(int id, const std::vector<Placed>& placed, bool keeper, std::vector<int> atlases,
                bool ground = false) {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", id).set("name", id == 1 ? "One" : "Two").set("width", 1280).set("height", 960)
        .set("tileWidth", 32).set("tileHeight", 32).set("eventSnippetID", -1).set("depth", 0);
    s.list("layers").add(w.record("MbsInteractiveLayer").set("id", 0).set("name", "Main").set("order", 0)
                             .set("opacity", 100).set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    auto actors = s.list("actorInstances");
    for (const Placed& p : placed)
        actors.add().set("aid", p.aid).set("id", p.type).set("x", p.x).set("y", p.y).set("z", 0)
            .set("scaleX", 1.0).set("scaleY", 1.0).set("customized", false);
    if (ground) {
        // A terrain outline along the bottom of the scene.
        auto outline = s.list("terrain").add();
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

class GameRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Keeper::record();
        Watcher::record();
        Keeper::live = Keeper::steps = Keeper::ticks = 0;
        Watcher::live = 0;
        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        assets.addBytes("assets/data/behaviors.mbs", behaviorsFile());
        assets.addBytes("assets/data/scene-1.mbs",
                        sceneFile(1, {{0, HERO, 100, 100}, {1, HERO, 300, 100}, {2, VILLAIN, 200, 300}}, true, {2}, true));
        assets.addBytes("assets/data/scene-2.mbs", sceneFile(2, {{0, HERO, 50, 50}}, false, {}));
        assets.addImage("assets/graphics/1x/sprite-11-0.png", platform::display::BitmapData(32, 32, true, 0xFF00FF00));
        assets.addImage("assets/graphics/1x/sprite-19-0.png", platform::display::BitmapData(8, 8, true, 0xFFFF0000));

        testing::EngineHarness::Options o;
        o.start = false;
        o.initSceneID = 1;
        harness = std::make_unique<testing::EngineHarness>(o);
        GameRuntime::install();
        harness->start();
    }
    void TearDown() override {
        // The scene's actors and layers go before the engine they belong to.
        GameRuntime::resetStatics();
        harness.reset();
        SceneRuntime::resetStatics();
        Scene::resetStatics();
        BackgroundLayer::resetStatics();
        Data::resetStatics();
        GameModel::resetStatics();
        Resource::resetStatics();
        Animation::resetStatics();
    }
    Engine& engine() { return harness->engine(); }
    // Weak references to every live actor of the scene.
    static std::vector<std::weak_ptr<platform::display::DisplayObject>> liveActors() {
        std::vector<std::weak_ptr<platform::display::DisplayObject>> out;
        for (Layer* layer : SceneRuntime::layers.interactiveLayers)
            for (const auto& child : layer->actorContainer->children()) out.push_back(child);
        return out;
    }
    static int bodies() {
        PhysicsWorld* w = PhysicsWorld::current();
        return w ? w->world().GetBodyCount() : -1;
    }

    test::MemoryAssets assets;
    std::unique_ptr<testing::EngineHarness> harness;
};

TEST_F(GameRuntimeTest, TwoScenesWithFadesAndNothingOfTheFirstSurvives) {
    Engine& e = engine();
    ASSERT_TRUE(SceneRuntime::scene);
    EXPECT_EQ(SceneRuntime::scene->ID, 1);
    ASSERT_TRUE(GameRuntime::actors());
    EXPECT_EQ(GameRuntime::actors()->liveCount(), 3u);
    EXPECT_EQ(Keeper::live, 1);
    EXPECT_EQ(Watcher::live, 2);
    EXPECT_EQ(e.whenUpdatedListeners.size(), 1u);
    EXPECT_EQ(e.whenMousePressedListeners.size(), 2u);
    EXPECT_EQ(e.tasks.size(), 1u);
    EXPECT_EQ(TweenManager::activeObjects().size(), 2u);
    EXPECT_EQ(e.loadedAtlases, (std::map<int, int>{{1, 1}, {2, 2}}));
    ASSERT_EQ(ScenePhysics::outlines().size(), 1u);
    std::weak_ptr<Actor> terrain = ScenePhysics::outlines()[0];
    EXPECT_EQ(bodies(), 4);  // three actors and the terrain outline
    auto oldActors = liveActors();
    ASSERT_EQ(oldActors.size(), 3u);
    auto* oldLayer = SceneRuntime::layers.topLayer;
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
    GameRuntime::actors()->moveActorToHUD(*anchored);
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
    for (int i = 0; i < 10; ++i) harness->frame(10);
    EXPECT_TRUE(leave->isComplete());
    EXPECT_EQ(SceneRuntime::scene->ID, 1);
    EXPECT_EQ(Keeper::steps, 10);

    harness->frame(10);  // the change
    ASSERT_TRUE(SceneRuntime::scene);
    EXPECT_EQ(SceneRuntime::scene->ID, 2);
    EXPECT_EQ(e.sceneID, 2);
    EXPECT_TRUE(GameModel::get().scenes.at(1)->layers.empty()) << "scene 1's definition is unloaded";
    for (auto& a : oldActors) EXPECT_TRUE(a.expired()) << "an actor of scene 1 survived";
    EXPECT_TRUE(terrain.expired()) << "scene 1's terrain outline survived";
    EXPECT_TRUE(oldLayerRef.expired()) << "a layer of scene 1 survived";
    EXPECT_EQ(e.hudLayer->actorContainer->numChildren(), 0) << "the HUD kept an actor of scene 1";
    EXPECT_EQ(GameRuntime::actors()->liveCount(), 1u);
    EXPECT_EQ(Keeper::live, 0);
    EXPECT_EQ(Watcher::live, 1);
    EXPECT_EQ(Keeper::steps, 10);
    EXPECT_TRUE(e.whenUpdatedListeners.empty());
    EXPECT_EQ(e.whenMousePressedListeners.size(), 1u);
    EXPECT_EQ(e.tasks.size(), 0u);
    // Of the tweens only the enter effect's runs.
    ASSERT_EQ(TweenManager::activeObjects().size(), 1u);
    EXPECT_EQ(TweenManager::activeObjects()[0], enter->rectAlpha.get());
    EXPECT_EQ(bodies(), 1);
    EXPECT_EQ(e.loadedAtlases, (std::map<int, int>{{1, 1}}));
    EXPECT_EQ(e.master->numChildren(), 1);
    EXPECT_FALSE(leave->isActive());
    EXPECT_EQ(leave->rect, nullptr) << "the leave effect's rectangle stays over the new scene";
    EXPECT_TRUE(enter->isActive());

    // The enter effect plays over scene 2 and is retired.
    for (int i = 0; i < 10; ++i) harness->frame(10);
    EXPECT_TRUE(enter->isComplete());
    harness->frame(10);
    EXPECT_EQ(e.enter, nullptr);
    EXPECT_EQ(e.transitionLayer->numChildren(), 0);
    EXPECT_EQ(Keeper::ticks, 1);  // scene 1's task ran once (at 100 ms) and never again

    // And back: scene 1 is read again from its files, with fresh objects.
    e.switchScene(1);
    harness->frame(16);
    EXPECT_EQ(SceneRuntime::scene->ID, 1);
    EXPECT_GT(Keeper::steps, 10) << "the frame that loads the scene also steps it";
    EXPECT_EQ(GameRuntime::actors()->liveCount(), 3u);
    EXPECT_EQ(Keeper::live, 1);
    EXPECT_EQ(Watcher::live, 2);
    EXPECT_EQ(bodies(), 4);
    EXPECT_EQ(e.loadedAtlases, (std::map<int, int>{{1, 1}, {2, 2}}));
}

}  // namespace
}  // namespace velmora
