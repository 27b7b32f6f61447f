// The game's start-up on the headless backend, in the build tree where the
// content builder put the game's data: the engine is built by the factory,
// the first scene comes from the data with its layers, background colour and
// actors, scenes switch, the mouse reaches the engine's step, and a sound's
// end reaches the engine's listeners through the per-frame audio update.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "behavior/SceneScript.h"
#include "behavior/Script.h"
#include "engine/ActorRegistry.h"
#include "engine/ApplicationMain.h"
#include "engine/Config.h"
#include "engine/Engine.h"
#include "engine/EngineSeams.h"
#include "engine/GameRuntime.h"
#include "engine/Universal.h"
#include "io/Data.h"
#include "models/GameModel.h"
#include "models/actor/Actor.h"
#include "models/scene/BackgroundLayer.h"
#include "models/scene/Layer.h"
#include "models/scene/Scene.h"
#include "models/scene/SceneRuntime.h"
#include "models/sound/Sound.h"
#include "models/sound/SoundChannel.h"
#include "models/sound/SoundHooks.h"
#include "platform/Application.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/media/AudioSystem.h"
#include "platform/utils/Assets.h"
#include "utils/motion/TweenManager.h"

namespace velmora {
namespace {

class GameStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(TOVAKI_RUN_DIR);
        platform::Timer::setClock(clock.clock());
        Config::resetStatics();
        Config::load();
        ApplicationMain::backend = "headless";
        ApplicationMain::runLoop = false;
        platform::media::AudioSystem::start(platform::media::AudioBackend::Headless,
                                            [this] { return static_cast<double>(clock.now); });
        GameRuntime::install();
        ApplicationMain::wireGame = true;
        ApplicationMain::create(nullptr);
        for (int i = 0; i < 100 && !Engine::engine; ++i) frame(16);
    }
    void TearDown() override {
        ApplicationMain::resetStatics();
        Engine::resetStatics();
        Universal::resetStatics();
        Config::resetStatics();
        GameModel::resetStatics();
        Data::resetStatics();
        EngineSeams::resetStatics();
        Script::resetStatics();
        TweenManager::resetStatics();
        SoundHooks::resetStatics();
        platform::utils::Assets::reset();
        platform::Timer::setClock({});
        std::filesystem::current_path(oldDir);
    }
    void frame(int ms) {
        clock.advance(ms);
        ApplicationMain::app->runFrame();
    }
    // The names of the actors on the scene's interactive layers, back to front.
    static std::vector<std::string> actorNames() {
        std::vector<std::string> names;
        for (Layer* layer : SceneRuntime::layers.interactiveLayers)
            for (const auto& child : layer->actorContainer->children())
                if (auto* a = dynamic_cast<Actor*>(child.get())) names.push_back(a->getName());
        return names;
    }

    platform::ManualClock clock;
    std::filesystem::path oldDir;
};

TEST_F(GameStartupTest, TheConfiguredFirstSceneLoadsWithItsLayersBackgroundAndActors) {
    ASSERT_TRUE(Engine::engine) << "the root view built no engine";
    Engine& e = *Engine::engine;
    EXPECT_EQ(e.sceneID, 4);
    ASSERT_TRUE(SceneRuntime::scene);
    EXPECT_EQ(SceneRuntime::scene->ID, 4);
    // "back" (the loader's picture) behind "main".
    ASSERT_EQ(e.master->numChildren(), 2);
    EXPECT_TRUE(dynamic_cast<BackgroundLayer*>(e.master->getChildAt(0).get()));
    EXPECT_TRUE(dynamic_cast<Layer*>(e.master->getChildAt(1).get()));
    EXPECT_FALSE(e.colorLayer->graphics().empty()) << "the scene's background colour is not painted";
    ASSERT_TRUE(GameRuntime::actors());
    EXPECT_EQ(GameRuntime::actors()->liveCount(), 1u);
    EXPECT_EQ(actorNames(), std::vector<std::string>{"Logo"});
    // Placed with its top-left corner where the scene puts it.
    auto* logo = dynamic_cast<Actor*>(SceneRuntime::layers.topLayer->actorContainer->getChildAt(0).get());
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
    ASSERT_TRUE(SceneRuntime::scene);
    EXPECT_EQ(SceneRuntime::scene->ID, 3);
    EXPECT_EQ(e.master->numChildren(), 6);
    EXPECT_EQ(GameRuntime::actors()->liveCount(), 7u);
    e.switchScene(4);
    frame(16);
    EXPECT_EQ(e.sceneID, 4);
    EXPECT_EQ(GameRuntime::actors()->liveCount(), 1u);
    EXPECT_EQ(actorNames(), std::vector<std::string>{"Logo"});
}

TEST_F(GameStartupTest, TheWindowsMouseReachesTheEnginesStep) {
    ASSERT_TRUE(Engine::engine);
    SceneScript script;
    int pressed = 0, released = 0;
    script.addMousePressedListener([&](ListenerList<>&) { ++pressed; });
    script.addMouseReleasedListener([&](ListenerList<>&) { ++released; });
    platform::Window& w = *ApplicationMain::app->window();
    w.notifyMouseMove(300, 200);
    w.notifyMouseButton(true);
    frame(16);
    frame(16);
    EXPECT_EQ(pressed, 1) << "a press is reported at one step only";
    EXPECT_DOUBLE_EQ(Script::mpx, 300);
    EXPECT_DOUBLE_EQ(Script::mpy, 200);
    w.notifyMouseMove(310, 220);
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

}  // namespace
}  // namespace velmora
