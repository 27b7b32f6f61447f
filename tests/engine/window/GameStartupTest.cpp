// The game's start-up on the headless backend, in the build tree where the
// content builder put the game's data: the engine is built by the factory,
// the first scene comes from the data with its layers, background colour and
// actors, scenes switch, the mouse reaches the engine's step, and a sound's
// end reaches the engine's listeners through the per-frame audio update.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "behavior/SceneScript.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/ApplicationMain.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/GameRuntime.h"
#include "engine/Universal.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/resource/Animation.h"
#include "models/resource/Font.h"
#include "models/resource/Sprite.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "engine/ActorRegistry.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/media/AudioSystem.h"
#include "platform/utils/Assets.h"
#include "utils/motion/TweenManager.h"
#include "support/GameRun.h"

namespace velmora {
namespace {

class GameStartupTest : public ::testing::Test {
protected:
    void SetUp() override { game.emplace(TOVAKI_RUN_DIR, "headless", 16); }
    void TearDown() override { game.reset(); }
    void frame(int ms) { game->frame(ms); }
    // The names of the actors on the scene's interactive layers, back to front.
    static std::vector<std::string> actorNames() {
        std::vector<std::string> names;
        for (Layer* layer : Engine::engine->layers.interactiveLayers)
            for (const auto& child : layer->actorContainer->children())
                if (auto* a = dynamic_cast<Actor*>(child.get())) names.push_back(a->getName());
        return names;
    }

    std::optional<velmora::testing::GameRun> game;
};

TEST_F(GameStartupTest, TheFirstSceneLoadsWithLayersBackgroundAndActors) {
    ASSERT_TRUE(Engine::engine) << "the root view built no engine";
    Engine& e = *Engine::engine;
    EXPECT_EQ(e.sceneID, 4);
    ASSERT_TRUE(Engine::engine->scene);
    EXPECT_EQ(Engine::engine->scene->ID, 4);
    // "back" (the loader's picture) behind "main".
    ASSERT_EQ(e.master->numChildren(), 2);
    EXPECT_TRUE(dynamic_cast<BackgroundLayer*>(e.master->getChildAt(0).get()));
    EXPECT_TRUE(dynamic_cast<Layer*>(e.master->getChildAt(1).get()));
    EXPECT_FALSE(e.colorLayer->graphics().empty()) << "the scene's background colour is not painted";
    ASSERT_TRUE(Engine::engine->actors.get());
    EXPECT_EQ(Engine::engine->actors.get()->liveCount(), 1u);
    EXPECT_EQ(actorNames(), std::vector<std::string>{"Logo"});
    // Placed with its top-left corner where the scene puts it.
    auto* logo = dynamic_cast<Actor*>(Engine::engine->layers.topLayer->actorContainer->getChildAt(0).get());
    ASSERT_TRUE(logo);
    EXPECT_NEAR(logo->getX(), 140, 0.5);
    EXPECT_NEAR(logo->getY(), 180, 0.5);

    // The frame loop runs on: a second of frames steps the scene.
    const auto before = Engine::totalElapsedTime;
    for (int i = 0; i < 60; ++i) frame(16);
    EXPECT_GE(Engine::totalElapsedTime - before, 900);
}

TEST_F(GameStartupTest, ScenesSwitchWithTheirOwnActorsAndTheOldOnesGo) {
    ASSERT_TRUE(Engine::engine);
    Engine& e = *Engine::engine;
    e.switchScene(3);
    frame(16);
    EXPECT_EQ(e.sceneID, 3);
    ASSERT_TRUE(Engine::engine->scene);
    EXPECT_EQ(Engine::engine->scene->ID, 3);
    EXPECT_EQ(e.master->numChildren(), 6);
    // Every actor the title places is alive, and only those.
    const std::size_t placed = Engine::engine->scene->actors.size();
    EXPECT_GT(placed, 1u);
    EXPECT_EQ(Engine::engine->actors.get()->liveCount(), placed);
    e.switchScene(4);
    frame(16);
    EXPECT_EQ(e.sceneID, 4);
    EXPECT_EQ(Engine::engine->actors.get()->liveCount(), 1u);
    EXPECT_EQ(actorNames(), std::vector<std::string>{"Logo"});
}

TEST_F(GameStartupTest, EverySceneOfTheGameLoadsWithItsLayers) {
    ASSERT_TRUE(Engine::engine);
    Engine& e = *Engine::engine;
    const std::map<int, std::string> scenes = GameModel::get().sceneNames;
    ASSERT_GE(scenes.size(), 44u);
    for (const auto& [id, name] : scenes) {
        SCOPED_TRACE("scene " + std::to_string(id) + " " + name);
        e.switchScene(id);
        frame(16);
        EXPECT_EQ(e.sceneID, id);
        ASSERT_TRUE(Engine::engine->scene);
        EXPECT_EQ(Engine::engine->scene->ID, id);
        EXPECT_FALSE(Engine::engine->scene->layers.empty());
        EXPECT_EQ(e.master->numChildren(), static_cast<int>(Engine::engine->scene->layers.size()));
    }
}

TEST_F(GameStartupTest, TheWindowsMouseReachesTheEnginesStep) {
    ASSERT_TRUE(Engine::engine);
    SceneScript script;
    int pressed = 0, released = 0;
    script.addMousePressedListener([&](ListenerList<>&) { ++pressed; });
    script.addMouseReleasedListener([&](ListenerList<>&) { ++released; });
    platform::Window& w = *ApplicationMain::app->window();
    // The input takes the pointer's position at the end of each step: the
    // press is seen where the pointer was then.
    w.notifyMouseMove(300, 200);
    frame(16);
    w.notifyMouseButton(true);
    frame(16);
    frame(16);
    EXPECT_EQ(pressed, 1) << "a press is reported at one step only";
    EXPECT_DOUBLE_EQ(Script::mpx, 300);
    EXPECT_DOUBLE_EQ(Script::mpy, 200);
    w.notifyMouseMove(310, 220);
    frame(16);
    w.notifyMouseButton(false);
    frame(16);
    EXPECT_EQ(released, 1);
    EXPECT_DOUBLE_EQ(Script::mrx, 310);
    EXPECT_DOUBLE_EQ(Script::mry, 220);
}

TEST_F(GameStartupTest, TheEndOfASoundReachesTheEnginesListenersOnce) {
    ASSERT_TRUE(Engine::engine);
    Engine& e = *Engine::engine;
    // "Click", 80 ms, compiled from content/ to Ogg Vorbis.
    auto click = std::dynamic_pointer_cast<Sound>(Data::get().resources.get(203));
    ASSERT_TRUE(click);
    if (!click->src) click->loadGraphics();
    ASSERT_TRUE(click->src) << "the built sound file was not read";
    SceneScript script;
    int bySound = 0, byChannel = 0;
    script.addSoundListener(click.get(), [&](ListenerList<>&) { ++bySound; });
    script.addSoundListener(5, [&](ListenerList<>&) { ++byChannel; });
    ASSERT_TRUE(e.channels[5]->playSound(click.get()));
    frame(16);
    EXPECT_EQ(bySound, 0);
    for (int i = 0; i < 10; ++i) frame(16);
    EXPECT_EQ(bySound, 1);
    EXPECT_EQ(byChannel, 1);
    EXPECT_FALSE(e.channels[5]->currentSound) << "the channel is free again";
}

TEST_F(GameStartupTest, SharedAnimationTimersAdvanceWithTheEnginesSteps) {
    ASSERT_TRUE(Engine::engine);
    // A looping two-frame animation of a sprite outside every atlas (no image is loaded).
    Sprite sprite(900, -1, "Blink", 0, false);
    sprite.animations[0] = std::make_unique<Animation>(0, "blink", &sprite, std::map<int, Hitbox>{},
                                                       std::map<int, FixtureDef>{}, true, true, 20, 10, 0.0, 0.0,
                                                       std::vector<int>{1000, 1000}, 2, 2, 1);
    Animation& blink = *sprite.animations[0];
    ASSERT_EQ(Animation::allAnimations.back(), &blink);
    for (int i = 0; i < 10; ++i) frame(16);
    // 160 ms of frames are 15 to 17 steps of 10 ms, each advancing the timer once.
    EXPECT_EQ(blink.sharedFrameIndex, 0);
    EXPECT_GE(blink.sharedTimer, 150);
    EXPECT_LE(blink.sharedTimer, 170);
    EXPECT_EQ(static_cast<int>(blink.sharedTimer) % 10, 0);
    for (int i = 0; i < 60; ++i) frame(16);
    EXPECT_EQ(blink.sharedFrameIndex, 1) << "the timer passed the first frame's 1000 ms";
}

TEST_F(GameStartupTest, AFullReloadStartsTheSoundsAndAnimationsAfresh) {
    ASSERT_TRUE(Engine::engine);
    SoundChannel::masterVolume = 0.3;
    Sprite sprite(901, -1, "Old", 0, false);
    sprite.animations[0] = std::make_unique<Animation>(0, "old", &sprite, std::map<int, Hitbox>{},
                                                       std::map<int, FixtureDef>{}, true, false, 20, 10, 0.0, 0.0,
                                                       std::vector<int>{100, 100}, 2, 2, 1);
    Universal::reloadGame();
    for (int i = 0; i < 100 && !Engine::engine; ++i) frame(16);
    ASSERT_TRUE(Engine::engine) << "the reload built no engine";
    EXPECT_DOUBLE_EQ(SoundChannel::masterVolume, 1.0);
    EXPECT_TRUE(std::find(Animation::allAnimations.begin(), Animation::allAnimations.end(),
                          sprite.animations[0].get()) == Animation::allAnimations.end())
        << "the old game's animations leave the shared timers";
    EXPECT_EQ(Engine::engine->sceneID, 4);
}

}  // namespace
}  // namespace velmora
