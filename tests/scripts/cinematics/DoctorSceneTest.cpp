// The doctor scene that ends the campaign, played through its cinematic with
// the OK button: the last caption starts the doctor's death, the city comes
// back, particles rise, and the quote scene follows with the closing quote's
// banner; and the doctor's own looks.
#include <gtest/gtest.h>

#include <string>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/scene/LayerStack.h"
#include "models/scene/RegularLayer.h"
#include "behavior/Behavior.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/characters/Doctor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int DOCTOR_SCENE = 124, QUOTE_SCENE = 5, BOARD_0 = 140;
constexpr int DOCTOR = 99, CHARACTER = 103, PARTICLE = 428, BANNER = 722;

double layerAlpha(const char* name) {
    RegularLayer* layer = Script::engine->layers.getLayerByName(name, false);
    return layer ? layer->alpha() : -1;
}

bool sceneFlag(const char* field) {
    return game::flag(Script::engine->behaviors.getAttribute("SceneEvents_124", field));
}

TEST(DoctorSceneTest, TheLastCaptionEndsInTheQuoteSceneWithTheBanner) {
    GameDriver::Options options;
    options.startScene = DOCTOR_SCENE;
    options.attributes = {{"LevelNumber", Value(12.0)}, {"GamePlay", Value(true)}};
    GameDriver game(options);
    EXPECT_EQ(game::num(game.attribute("LevelNumber")), 37);
    EXPECT_FALSE(game.attribute("GamePlay").toBool());
    game.step(2);  // a fade of 0 s ends at the next step
    for (const char* layer : {"Bleu", "backCity2", "cityscape"}) EXPECT_EQ(layerAlpha(layer), 0) << layer;
    Actor* doctor = game.actorOfType(DOCTOR);
    ASSERT_NE(doctor, nullptr);

    // Three captions (the first shows 100 ms after the start): two OKs move them on, the third ends the cinematic.
    game.runFor(300);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
        game.runFor(300);
    }
    EXPECT_FALSE(sceneFlag("_EndAnimation"));
    EXPECT_EQ(game.actorOfType(DOCTOR), doctor) << "the OK leaves the doctor of this scene alone";
    EXPECT_NEAR(doctor->alpha(), 1, 0.01);
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    EXPECT_EQ(game.shoutCount("_customEvent_specialSceneEnding"), 1);
    EXPECT_TRUE(sceneFlag("_EndAnimation"));
    const int end = game.nowMs();
    auto at = [&](int ms) { game.runFor(end + ms - game.nowMs()); };

    at(3500);
    EXPECT_TRUE(game::flag(game::getValue(doctor, "Doctor_Code", "_dead")));
    EXPECT_EQ(doctor->getYVelocity(), 0);
    // Another ending restarts the music but not the death.
    game::shoutToScene("_customEvent_specialSceneEnding");
    game.step();
    EXPECT_EQ(doctor->getYVelocity(), 0);
    at(4100);
    EXPECT_EQ(doctor->getAnimation(), "Kill");

    at(9900);
    EXPECT_EQ(layerAlpha("cityscape"), 0);
    at(15100);
    EXPECT_NEAR(layerAlpha("cityscape"), 0.5, 0.05) << "the city fades back in over 10 s";
    EXPECT_FALSE(sceneFlag("_lancertovaki"));
    EXPECT_TRUE(game.actorsOfType(PARTICLE).empty());
    at(22100);
    EXPECT_TRUE(sceneFlag("_lancertovaki"));
    EXPECT_GE(game.actorsOfType(PARTICLE).size(), 1u) << "the particles rise from 20 s";

    // The city holds 5 s with its particles, then fades out in 3 s: no long darkening with nothing on it.
    at(24900);
    EXPECT_FALSE(Script::isTransitioning());
    at(25100);
    EXPECT_TRUE(Script::isTransitioning()) << "the change of scene starts at 25 s";
    ASSERT_TRUE(game.waitForScene(QUOTE_SCENE, 20000));
    EXPECT_NEAR(game.nowMs() - end, 29000, 300);
    ASSERT_TRUE(game.waitUntil([&] { return game.actorOfType(BANNER) != nullptr; }, 1000));
    Actor* banner = game.actorOfType(BANNER);
    const std::string quote = game::text(game::say(banner, "Achievment_Text", "_customBlock_GetTitle", {Value(37.0)}));
    EXPECT_FALSE(quote.empty());
    game.runFor(100);
    bool shown = false;
    for (Actor* t : game.actorsOfType(537)) shown = shown || (t->label && t->label->get_text() == quote);
    EXPECT_TRUE(shown) << "the banner announces quote 37: " << quote;
    EXPECT_TRUE(game.attribute("DisplayedLastAchievment").toBool());
    EXPECT_FALSE(game.traced("Error"));
}

TEST(DoctorSceneTest, AnInvisibleDoctorLeavesTheIntroAloneAfterASecond) {
    GameDriver::Options options;
    options.startScene = BOARD_0;
    GameDriver game(options);
    game.runFor(100);
    Actor* character = game.actorOfType(CHARACTER);
    ASSERT_NE(character, nullptr);
    EXPECT_NE(character->getAnimation(), "deux");
    Actor* doctor = game.actorOfType(DOCTOR);
    ASSERT_NE(doctor, nullptr);
    EXPECT_EQ(doctor->getAnimation(), "masque") << "the default look";
    EXPECT_TRUE(doctor->drawsImage());

    // A second doctor, started again as invisible (as a scene's data would set it).
    Actor* invisible = Script::createRecycledActor(Script::getActorType(DOCTOR), 300, 100, 0);
    ASSERT_NE(invisible, nullptr);
    game::Doctor* code = nullptr;
    for (const auto& b : invisible->behaviors.behaviors())
        if (b->name == "Doctor_Code") code = dynamic_cast<game::Doctor*>(b->script.get());
    ASSERT_NE(code, nullptr);
    code->_AnimationType = 3;
    code->init();
    game.runFor(950);
    EXPECT_FALSE(invisible->drawsImage());
    game.runFor(200);
    EXPECT_EQ(character->getAnimation(), "deux");
    EXPECT_TRUE(game::flag(game::getValue(character, "ActorEvents_103", "_Alone")));
}

}  // namespace
}  // namespace velmora::testing
