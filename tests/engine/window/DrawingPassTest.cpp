// The engine's drawing pass on a writer-made scene, drawn by the renderer of
// the offscreen application backend: a scene behaviour that draws a gauge
// every frame above the HUD, an actor's drawing on its layer's overlay
// (above its own layer's actors, below the next layer) and the camera's
// effect on an ordinary actor's drawing and not on a HUD actor's.
//
// Back layer: actors 0 (at 100, 100) and 2 (at 200, 50, moved to the HUD);
// front layer: actor 1 (at 140, 100). Actors are orange 16 x 16 squares.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "behavior/SceneScript.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/PhysicsDebugDraw.h"
#include "graphics/G.h"
#include "graphics/fonts/BitmapFont.h"
#include "graphics/fonts/Label.h"
#include "io/Data.h"
#include "mbs/MbsWriter.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/actor/PhysicsMode.h"
#include "models/resource/Animation.h"
#include "models/resource/Resource.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Scene.h"
#include "physics/JointRegistry.h"
#include "physics/PhysicsWorld.h"
#include "platform/Application.h"
#include "platform/Window.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Stage.h"
#include "platform/gl/Renderer.h"
#include "support/EngineHarness.h"
#include "support/MemoryAssets.h"
#include "utils/ClassInfo.h"

namespace velmora {
namespace {

using platform::display::BitmapData;
using tools::MbsWriter;
using Bytes = std::vector<std::uint8_t>;

// The scene is twice the screen in both directions, so the camera's corner has room to move to
// (50, 30) in the tests below. With 32-pixel tiles it is 20 by 15 cells.
constexpr int SCREEN_W = 320, SCREEN_H = 240, SCENE_W = 640, SCENE_H = 480, TILE = 32, SIZE = 16;
// The sprite's id is also spelled out in the image path "sprite-11-0.png" in SetUp, so the two
// must change together.
constexpr int HERO = 10, HERO_SPRITE = 11;
// Colours are 0xRRGGBB without alpha. The check in is() allows 3 steps per channel, so a new
// colour must differ from the others by more than that in at least one channel.
constexpr std::uint32_t ORANGE = 0xFF8000, GAUGE = 0x00C000, BLUE = 0x0000FF, MAGENTA = 0xE000E0, CYAN = 0x00E0E0,
                        BACKGROUND = 0xFFFFFF;  // the stage: the scene has no colour of its own

// The scene's behaviour: the syringe gauge, a column filled every frame at the screen's bottom left.
class Gauge : public SceneScript {
public:
    void init() override {
        addWhenDrawingListener(nullptr, [](G* g, double, double, ListenerList<G*, double, double>&) {
            // A fatal assertion returns from this listener alone, not from the test: it records
            // the failure and skips the drawing below, which would dereference the pointer.
            ASSERT_NE(g, nullptr);
            g->fillColor = static_cast<int>(GAUGE);
            // Covers x 10 to 29 and y 200 to 229 of the screen, so (11, 201) and (29, 229) lie
            // just inside, and (9, 215) and (20, 231) just outside. The tests' probes depend on
            // these numbers.
            g->fillRect(10, 200, 20, 30);
        });
    }
    // The function-local static registers the class on the first call and returns the same record
    // afterwards. SetUp calls it before the engine starts, and the name has to equal the
    // "classname" written by behaviorsFile().
    static const ClassRecord& record() {
        static const ClassRecord& r = ClassInfo<Gauge>("tests.Gauge").base(SceneScript::record()).registerClass();
        return r;
    }
};

// One atlas, id 1, marked for all scenes, lists both the actor type and its sprite as members. The
// "atlasID" values in resourcesFile() refer to it.
Bytes gameFile() {
    MbsWriter w;
    auto game = w.record("MbsGame");
    auto always = game.list("atlases").add();
    always.set("id", 1).set("name", "Always").set("allScenes", true);
    always.list("members").add(HERO).add(HERO_SPRITE);
    w.setRoot(game);
    return w.finish();
}

// The id 1 here is the same one used for initSceneID and in the names of the two "scene-1" assets;
// a different number in one place would break the link.
Bytes scenesFile() {
    MbsWriter w;
    auto list = w.list("MbsSceneHeader");
    list.add().set("id", 1).set("name", "Drawn");
    w.setRoot(list);
    return w.finish();
}

// The id 5 ties this definition to the snippet entry in sceneFile(), which is how the gauge gets
// attached to the scene.
Bytes behaviorsFile() {
    MbsWriter w;
    auto list = w.list("MbsSnippetDef");
    list.add().set("id", 5).set("name", "Gauge").set("classname", "tests.Gauge").set("type", "scene");
    w.setRoot(list);
    return w.finish();
}

// The list mixes two record types, hence "dynamic": the actor type, and the sprite it points to
// through HERO_SPRITE.
Bytes resourcesFile() {
    MbsWriter w;
    auto list = w.list("dynamic");
    list.add(w.record("MbsActorType").set("id", HERO).set("atlasID", 1).set("name", "Hero").set("sprite", HERO_SPRITE)
                 .set("bodyType", 0).set("eventSnippetID", -1).set("physicsMode", PhysicsMode::SIMPLE_PHYSICS));
    auto s = w.record("MbsSprite");
    s.set("id", HERO_SPRITE).set("atlasID", 1).set("name", "Hero").set("defaultAnimation", 0);
    auto anim = s.list("animations").add();
    // A single frame in a 1 by 1 sheet, so the actors look the same at any time; the still-frame
    // test could not hold with an animation that changes its picture. The origin is the middle of
    // the square, (8, 8).
    anim.set("id", 0).set("name", "still").set("width", SIZE).set("height", SIZE).set("numFrames", 1)
        .set("across", 1).set("down", 1).set("originX", SIZE / 2).set("originY", SIZE / 2);
    anim.list("durations").add(100);
    list.add(s);
    w.setRoot(list);
    return w.finish();
}

Bytes sceneFile() {
    MbsWriter w;
    auto s = w.record("MbsScene");
    s.set("id", 1).set("name", "Drawn").set("width", SCENE_W).set("height", SCENE_H).set("tileWidth", TILE)
        .set("tileHeight", TILE).set("eventSnippetID", -1).set("depth", 2);
    auto layers = s.list("layers");
    layers.add(w.record("MbsInteractiveLayer").set("id", 0).set("name", "Front").set("order", 0).set("opacity", 100)
                   .set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    layers.add(w.record("MbsInteractiveLayer").set("id", 1).set("name", "Back").set("order", 1).set("opacity", 100)
                   .set("scrollFactorX", 1.0).set("scrollFactorY", 1.0));
    auto actors = s.list("actorInstances");
    // The last argument goes to "z" and selects the layer. Both layers have the same number as id
    // and as order, 0 for Front and 1 for Back.
    auto place = [&](int aid, int x, int y, int layer) {
        actors.add().set("aid", aid).set("id", HERO).set("x", x).set("y", y).set("z", layer).set("scaleX", 1.0)
            .set("scaleY", 1.0).set("customized", false);
    };
    // Actor 0 covers x 100 to 115 and actor 1 x 140 to 155 in the same rows, leaving a gap of 24
    // pixels where a bar drawn by actor 0 can be seen on its own.
    place(0, 100, 100, 1);
    place(1, 140, 100, 0);
    place(2, 200, 50, 1);
    s.list("snippets").add().set("enabled", true).set("id", 5).list("properties");
    s.list("atlasMembers");
    w.setRoot(s);
    return w.finish();
}

// Two empty tile layers.
Bytes tilesFile() {
    // 20 x 15 = 300 cells, which fits the 16-bit field it is written to.
    const int cells = (SCENE_W / TILE) * (SCENE_H / TILE);
    Bytes blocks[2], b;
    for (int layer = 0; layer < 2; ++layer) {
        Bytes& block = blocks[layer];
        // Writes the high byte first: 16 becomes 00 00 00 10.
        auto i32 = [&block](std::int32_t v) {
            for (int shift = 24; shift >= 0; shift -= 8) block.push_back(static_cast<std::uint8_t>(v >> shift));
        };
        auto i16 = [&block](int v) {
            block.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
            block.push_back(static_cast<std::uint8_t>(v & 0xFF));
        };
        // The length of what follows in the block, not counting these four bytes: two 32-bit
        // values (8) and four 16-bit values (8). Adding or removing a field below means changing
        // this sum.
        i32(8 + 8);
        i32(layer);
        i32(0);
        i16(0);
        i16(-1);
        i16(-1);
        i16(cells);
    }
    // The file holds the lengths of both layers first and their bodies afterwards, so each block
    // is split after its fourth byte. The result is 2 x 4 + 2 x 16 = 40 bytes.
    for (const Bytes& block : blocks) b.insert(b.end(), block.begin(), block.begin() + 4);
    for (const Bytes& block : blocks) b.insert(b.end(), block.begin() + 4, block.end());
    return b;
}

class DrawingPassTest : public ::testing::Test {
protected:
    // The order matters: the application and its window come first because they supply the
    // renderer, the assets are filled before the engine starts, and the harness is created with
    // start off so that the configuration and the Gauge class can be put in place before start().
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override {
        app = std::make_unique<platform::Application>("offscreen");
        platform::WindowAttributes a;
        a.width = SCREEN_W;
        a.height = SCREEN_H;
        app->createWindow(a);
        ASSERT_TRUE(app->renderer());

        assets.addBytes("assets/data/game.mbs", gameFile());
        assets.addBytes("assets/data/scenes.mbs", scenesFile());
        assets.addBytes("assets/data/resources.mbs", resourcesFile());
        assets.addBytes("assets/data/behaviors.mbs", behaviorsFile());
        assets.addBytes("assets/data/scene-1.mbs", sceneFile());
        assets.addBytes("assets/data/scene-1.scn", tilesFile());
        // The OR adds full alpha, giving 0xFFFF8000, so the squares hide what lies under them.
        assets.addImage("assets/graphics/1x/sprite-11-0.png", BitmapData(SIZE, SIZE, true, 0xFF000000 | ORANGE));

        testing::EngineHarness::Options o;
        o.width = SCREEN_W;
        o.height = SCREEN_H;
        o.start = false;
        o.minimalGame = false;
        o.assets = &assets;
        o.initSceneID = 1;
        harness = std::make_unique<testing::EngineHarness>(o);
        // This virtual call works because SetUp runs on the finished object; from the fixture's
        // constructor it would reach the base version and the physics tests would get simple
        // physics.
        Config::physicsMode = physicsMode();
        Config::antialias = false;
        Gauge::record();
        GameRuntime::install();
        harness->start();
        harness->frame(10);
    }
    // On failure the last picture is saved, provided one was taken. The static state is cleared
    // because all tests of one process share it and each builds its own game. The application goes
    // last, after the harness whose stage it drew.
    void TearDown() override {
        if (HasFailure() && last) last->savePNG(fileName());
        GameRuntime::resetStatics();
        harness.reset();
        Data::resetStatics();
        GameModel::resetStatics();
        Animation::resetStatics();
        BitmapFont::resetStatics();
        G::resetStatics();
        app.reset();
    }
    virtual int physicsMode() const { return PhysicsMode::SIMPLE_PHYSICS; }
    // Suite and test name together keep pictures of different tests from overwriting each other.
    // The path is relative, so the file lands in the working directory.
    static std::string fileName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name() + ".actual.png";
    }
    // One engine step, then the picture.
    std::shared_ptr<BitmapData> show() {
        // The step has to come before the rendering, since the drawing listeners run in it; the
        // pixels are read back from what was just rendered. The picture is also kept in last for
        // TearDown.
        harness->frame(Engine::STEP_SIZE_DEFAULT);
        app->renderer()->render(*harness->stage, SCREEN_W, SCREEN_H);
        last = app->renderer()->readPixels();
        return last;
    }
    // Compares red, green and blue separately, with a tolerance of 3 for rounding in blending: for
    // ORANGE, #ff8200 passes (green is 2 off) and #ff8500 fails (5 off). The casts to int matter,
    // as an unsigned difference below zero would wrap. The failure message carries the position
    // and both colours.
    static ::testing::AssertionResult is(const BitmapData& picture, int x, int y, std::uint32_t rgb) {
        const std::uint32_t p = picture.getPixel(x, y);
        for (int shift : {16, 8, 0})
            if (std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > 3)
                return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is #" << std::hex << p << ", expected #"
                                                     << rgb;
        return ::testing::AssertionSuccess();
    }
    // Takes the "aid" given in sceneFile(), not the actor type's id.
    Actor* actor(int id) { return Engine::engine->actors->getActor(id); }

    std::unique_ptr<platform::Application> app;
    std::shared_ptr<BitmapData> last;
    test::MemoryAssets assets;
    std::unique_ptr<testing::EngineHarness> harness;
};

TEST_F(DrawingPassTest, TheEngineHandsEveryDrawingListenerItsContext) {
    Engine& e = harness->engine();
    ASSERT_TRUE(e.g);
    int sceneCalls = 0, actorCalls = 0;
    G* seen[2] = {nullptr, nullptr};
    // The listeners capture the test's locals by reference, so no frame may run once the test body
    // has returned.
    e.whenDrawingListeners.add([&](G* g, double, double, ListenerList<G*, double, double>&) {
        ++sceneCalls;
        seen[0] = g;
        // Settings changed by an actor's listener do not reach the scene's.
        EXPECT_DOUBLE_EQ(g->alpha, 1);
        EXPECT_FALSE(g->drawActor);
    });
    actor(0)->whenDrawingListeners.add([&](G* g, double, double, ListenerList<G*, double, double>&) {
        ++actorCalls;
        seen[1] = g;
        EXPECT_EQ(g->actor, actor(0));
        EXPECT_DOUBLE_EQ(g->alpha, 1);
        // Left changed on purpose: the two alpha checks run again in the second frame, so they
        // also fail if this value survives from one frame to the next.
        g->alpha = 0.2;
    });
    show();
    show();
    EXPECT_EQ(sceneCalls, 2);
    EXPECT_EQ(actorCalls, 2);
    // Both listeners get the engine's one G object, which is why settings made by one could leak
    // into the other if they were not reset between the calls.
    EXPECT_EQ(seen[0], e.g.get());
    EXPECT_EQ(seen[1], e.g.get());
}

TEST_F(DrawingPassTest, TheSceneGaugeIsDrawnEveryFrameAboveTheHud) {
    Actor* hud = actor(2);
    ASSERT_TRUE(hud);
    hud->anchorToScreen();
    // The actor now covers x 22 to 37 and y 205 to 220, overlapping the gauge in x 22 to 29. The
    // probe at (25, 215) lies in both and shows which is on top; (34, 215) lies in the actor
    // alone.
    hud->setXY(22, 205);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        auto picture = show();
        EXPECT_TRUE(is(*picture, 25, 215, GAUGE)) << "over the HUD actor";
        EXPECT_TRUE(is(*picture, 11, 201, GAUGE));
        EXPECT_TRUE(is(*picture, 29, 229, GAUGE));
        EXPECT_TRUE(is(*picture, 9, 215, BACKGROUND));
        EXPECT_TRUE(is(*picture, 20, 231, BACKGROUND));
        EXPECT_TRUE(is(*picture, 34, 215, ORANGE)) << "the HUD actor beside the gauge";
    }
}

TEST_F(DrawingPassTest, AnActorDrawsAboveItsLayersActorsAndBelowTheNextLayer) {
    Actor* back = actor(0);
    ASSERT_TRUE(back && actor(1));
    back->whenDrawingListeners.add([](G* g, double, double, ListenerList<G*, double, double>&) {
        g->fillColor = static_cast<int>(BLUE);
        g->fillRect(0, 0, 80, SIZE);  // from the actor's corner (100, 100) to x 180
    });
    auto picture = show();
    EXPECT_TRUE(is(*picture, 108, 108, BLUE)) << "over the actor itself";
    EXPECT_TRUE(is(*picture, 125, 108, BLUE));
    EXPECT_TRUE(is(*picture, 148, 108, ORANGE)) << "the front layer's actor stays above";
    EXPECT_TRUE(is(*picture, 170, 108, BLUE));
    EXPECT_TRUE(is(*picture, 181, 108, BACKGROUND));
    // What a listener drew lasts one frame.
    back->whenDrawingListeners.clear();
    picture = show();
    EXPECT_TRUE(is(*picture, 125, 108, BACKGROUND));
    EXPECT_TRUE(is(*picture, 108, 108, ORANGE));
}

TEST_F(DrawingPassTest, ActorDrawingMovesWithTheCameraAndHudDrawingDoesNot) {
    Actor* ordinary = actor(0);
    Actor* hud = actor(2);
    ASSERT_TRUE(ordinary && hud);
    hud->anchorToScreen();
    hud->setXY(250, 20);
    // The inner lambda copies the colour, as it is called long after mark() has returned. The 8 x
    // 8 mark starts 2 pixels inside the actor, so a rim of the orange square stays visible around
    // it.
    auto mark = [](std::uint32_t colour) {
        return [colour](G* g, double, double, ListenerList<G*, double, double>&) {
            g->fillColor = static_cast<int>(colour);
            g->fillRect(2, 2, 8, 8);
        };
    };
    ordinary->whenDrawingListeners.add(mark(MAGENTA));
    hud->whenDrawingListeners.add(mark(CYAN));
    auto picture = show();
    EXPECT_TRUE(is(*picture, 105, 105, MAGENTA));
    EXPECT_TRUE(is(*picture, 255, 25, CYAN));
    // The screen's corner to (50, 30) of the scene.
    harness->engine().moveCamera(50 + SCREEN_W / 2, 30 + SCREEN_H / 2);
    picture = show();
    ASSERT_EQ(Engine::cameraX, 50);
    EXPECT_TRUE(is(*picture, 55, 75, MAGENTA)) << "moved with the camera, as the actor";
    EXPECT_TRUE(is(*picture, 55 - 4, 75, ORANGE)) << "the actor under its drawing's edge";
    EXPECT_TRUE(is(*picture, 105, 105, BACKGROUND));
    EXPECT_TRUE(is(*picture, 255, 25, CYAN)) << "the HUD actor's drawing stays on the screen";
}

TEST_F(DrawingPassTest, AStillFrameIsNotRedrawnAndAChangeIsDrawnNextFrame) {
    // The engine's view on the window's own stage, drawn as the application loop draws it.
    platform::Window& window = *app->window();
    window.stage().addChild(harness->root);
    window.stage().setColor(BACKGROUND);
    // Used in place of show(), which renders the harness's stage unconditionally; here the result
    // tells whether the window found anything to redraw.
    auto frame = [&] {
        harness->frame(Engine::STEP_SIZE_DEFAULT);
        return window.presentIfChanged();
    };
    auto picture = [&] { return last = app->renderer()->readPixels(); };
    // Captured by reference, so a later assignment changes the listener's output without any call
    // into the engine. The bar lies at y 120 to 123, below the actor, and ends at x 119 for width
    // 20 and at x 139 for width 40.
    double width = 20;  // what an actor's drawing listener draws, afresh every frame
    actor(0)->whenDrawingListeners.add([&width](G* g, double, double, ListenerList<G*, double, double>&) {
        g->fillColor = static_cast<int>(BLUE);
        g->fillRect(0, 20, width, 4);
    });
    auto label = std::make_shared<Label>();
    label->set_fixedWidth(false);
    label->set_fontScale(2);
    label->set_text("A");
    label->setX(20);
    label->setY(20);
    harness->root->addChild(label);

    EXPECT_TRUE(frame()) << "the first frame";
    // The baseline for the counts below: still frames must leave it alone, and each change must
    // add exactly one.
    const long drawn = window.framesPresented();
    // The scene's gauge and the actor's bar are drawn again every frame, the same.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(frame()) << "still frame " << i;
    EXPECT_EQ(window.framesPresented(), drawn);
    auto before = picture();
    EXPECT_TRUE(is(*before, 15, 220, GAUGE));
    EXPECT_TRUE(is(*before, 118, 121, BLUE));

    // One way of altering the scene, with the check that its effect is visible in the new picture.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::function<bool(const BitmapData&)> shows;
    };
    // The changes are not undone, so each runs on top of the ones before it. The label's check
    // sees the current value of before, which the loop retakes ahead of every change. For the
    // layer, half of orange over white is FF, (80 + FF) / 2 = BF and (00 + FF) / 2 = 7F.
    const std::vector<Change> changes = {
        {"an actor moved", [&] { actor(1)->setXY(200, 150); },
         [&](const BitmapData& p) { return bool(is(p, 207, 157, ORANGE)) && bool(is(p, 148, 108, BACKGROUND)); }},
        {"a label's text", [&] { label->set_text("W"); },
         [&](const BitmapData& p) {
             for (int y = 20; y < 40; ++y)
                 for (int x = 20; x < 40; ++x)
                     if (p.getPixel32(x, y) != before->getPixel32(x, y)) return true;
             return false;
         }},
        {"a drawing listener's output", [&] { width = 40; }, [&](const BitmapData& p) { return bool(is(p, 135, 121, BLUE)); }},
        {"a layer's alpha",
         [&] { harness->engine().layers.getLayerById(1)->setAlpha(0.5); },
         [&](const BitmapData& p) { return bool(is(p, 105, 105, 0xFFBF7F)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        before = picture();
        c.make();
        EXPECT_TRUE(frame());
        auto after = picture();
        EXPECT_TRUE(c.shows(*after));
        EXPECT_FALSE(frame()) << "the next frame is still again";
    }
    EXPECT_EQ(window.framesPresented(), drawn + static_cast<long>(changes.size()));

    // A window that lost its picture (uncovered, resized) is drawn again though nothing changed.
    window.notifyExposed();
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
    // The size is the one the window already has, so the redraw comes from the notification and
    // not from new dimensions.
    window.notifyResize(SCREEN_W, SCREEN_H);
    EXPECT_TRUE(frame());
    window.notifyFullscreen(false);
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());
}

// The same scene with a physics world: its debug drawing.
class PhysicsDebugDrawingTest : public DrawingPassTest {
protected:
    // Picked up by the base SetUp, which stores it in Config before the engine starts.
    int physicsMode() const override { return PhysicsMode::NORMAL_PHYSICS; }
};

TEST_F(PhysicsDebugDrawingTest, ShapesAndJointsAreDrawnWhereTheyAreAsOutlines) {
    Engine& e = harness->engine();
    ASSERT_TRUE(e.world);
    ASSERT_TRUE(Engine::debugDrawer);
    EXPECT_EQ(Engine::debugDrawer->m_lineThickness, 3);
    EXPECT_EQ(Engine::debugDrawer->m_fillAlpha, 0);
    // Ten pixels per Box2D unit at scale 1; the positions below are therefore pixel positions
    // divided by 10.
    EXPECT_EQ(Engine::debugDrawer->m_drawScale, Engine::SCALE * 10);
    EXPECT_EQ(Engine::debugDrawer->GetFlags(), b2Draw::e_shapeBit | b2Draw::e_jointBit);
    b2World& world = e.world->world();
    // Without gravity nothing falls between frames, so the probes can use fixed positions.
    world.SetGravity(b2Vec2(0, 0));
    // A static box from (60, 170) to (100, 190) pixels.
    b2BodyDef boxDef;
    boxDef.position.Set(8, 18);
    b2Body* box = world.CreateBody(&boxDef);
    b2PolygonShape square;
    // SetAsBox takes half sizes: 8 ± 2 and 18 ± 1 units give x 60 to 100 and y 170 to 190.
    square.SetAsBox(2, 1);
    box->CreateFixture(&square, 1);
    // A wheel of radius 10 px at (250, 150), hinged there to the ground (at the origin).
    b2BodyDef wheelDef;
    wheelDef.type = b2_dynamicBody;
    wheelDef.position.Set(25, 15);
    b2Body* wheel = world.CreateBody(&wheelDef);
    b2CircleShape round;
    round.m_radius = 1;
    wheel->CreateFixture(&round, 1);
    // The joint's line runs from the ground's origin to the wheel's centre at (250, 150), so its
    // midpoint (125, 75) is the place probed for it.
    ASSERT_TRUE(e.joints->createHingeJoint(wheel));

    // The expected colours go through the drawer's own conversion, so rounding is the same on both
    // sides. Box2D uses the first for shapes of static bodies.
    const std::uint32_t STATIC = PhysicsDebugDraw::rgb(b2Color(0.5f, 0.9f, 0.5f));
    const std::uint32_t JOINT = PhysicsDebugDraw::rgb(b2Color(0.5f, 0.8f, 0.8f));
    Engine::DEBUG_DRAW = false;
    auto picture = show();
    EXPECT_TRUE(is(*picture, 60, 180, BACKGROUND)) << "nothing drawn while debug drawing is off";
    EXPECT_TRUE(is(*picture, 125, 75, BACKGROUND));

    Engine::DEBUG_DRAW = true;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        picture = show();
        EXPECT_TRUE(is(*picture, 60, 180, STATIC)) << "the box's left side";
        EXPECT_TRUE(is(*picture, 100, 180, STATIC)) << "its right side";
        EXPECT_TRUE(is(*picture, 80, 170, STATIC)) << "its top";
        EXPECT_TRUE(is(*picture, 80, 180, BACKGROUND)) << "not filled";
        EXPECT_TRUE(is(*picture, 56, 180, BACKGROUND)) << "a line 3 pixels wide";
        EXPECT_TRUE(is(*picture, 125, 75, JOINT)) << "the hinge's line from the ground's origin";
        // Box2D colours a dynamic body differently when it is awake and when it sleeps; asking
        // just for something other than the background holds in both states.
        EXPECT_FALSE(is(*picture, 240, 150, BACKGROUND)) << "the wheel's outline";
        EXPECT_TRUE(is(*picture, 250, 143, BACKGROUND)) << "inside the wheel";
    }
    // A screen reload that picks the 2x images: the root shows its pixels at
    // half size, and the drawing scale follows, so the box stays where it is.
    Engine::SCALE = 2;
    // The scale and the root must be set before reloadScreen(), after which the drawing scale is
    // 20. The box's left side is then at 6 x 20 x 0.5 = 60. Had the drawing scale stayed at 10, it
    // would appear at (30, 90), which is probed below.
    harness->root->setScaleX(0.5);
    harness->root->setScaleY(0.5);
    e.reloadScreen();
    EXPECT_EQ(Engine::debugDrawer->m_drawScale, 20);
    picture = show();
    EXPECT_TRUE(is(*picture, 60, 180, STATIC)) << "the box's left side, at 2x";
    EXPECT_TRUE(is(*picture, 100, 180, STATIC)) << "its right side, at 2x";
    EXPECT_TRUE(is(*picture, 80, 180, BACKGROUND));
    EXPECT_TRUE(is(*picture, 30, 90, BACKGROUND)) << "not at half its place";
    EXPECT_TRUE(is(*picture, 125, 75, JOINT));
    // Put back because the remaining probes are in 1x pixels, and because SCALE is static and not
    // tied to this test's engine.
    Engine::SCALE = 1;
    harness->root->setScaleX(1);
    harness->root->setScaleY(1);
    e.reloadScreen();
    EXPECT_EQ(Engine::debugDrawer->m_drawScale, 10);

    // The camera moves the drawing with the scene.
    e.moveCamera(50 + SCREEN_W / 2, 30 + SCREEN_H / 2);
    picture = show();
    EXPECT_TRUE(is(*picture, 10, 150, STATIC));
    EXPECT_TRUE(is(*picture, 60, 180, BACKGROUND));

    // Switched off, the drawing goes.
    Engine::DEBUG_DRAW = false;
    // The final probe covers the flag and this call together; it does not show that either is
    // enough alone.
    e.clearDebugDrawing();
    picture = show();
    EXPECT_TRUE(is(*picture, 10, 150, BACKGROUND));
}

}  // namespace
}  // namespace velmora
