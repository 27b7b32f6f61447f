// The doctor scene that ends the campaign, played through its cinematic with
// the OK button: the last caption starts the doctor's death, the city comes
// back, particles rise, and the quote scene follows with the closing quote's
// banner; and the doctor's own looks.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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
#include "platform/display/Stage.h"
#include "support/GameDriver.h"
#include "support/OnScreen.h"

namespace velmora::testing {
namespace {

constexpr int DOCTOR_SCENE = 124, QUOTE_SCENE = 5, BOARD_0 = 140;
constexpr int DOCTOR = 99, CHARACTER = 103, PARTICLE = 428, BANNER = 722, CAPTION_ACTOR = 219;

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
        game.runFor(600);  // clicks of their own: beyond the desktop's double-click time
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

// The ending plays on for half a minute after the last caption with no
// button: a line of the player's language is up all along, one per beat (the
// doctor's death, the city's return, the particles), each long enough to be
// read. Clicks during it, quick, double, triple or slow, on a fast or a slow
// machine, move nothing on: every line is shown in its turn and the quote
// scene comes when it would without them.
TEST(DoctorSceneTest, TheEndingKeepsALineUpWhateverTheClicks) {
    const std::vector<std::string> english = {"Dose after dose, the vaccine reaches the whole city.",
                                              "Little by little, the city's lights come back on.",
                                              "Thank you for playing to the end."};
    const std::vector<std::string> french = {"Dose apr~x00e8s dose, le vaccin gagne toute la ville.",
                                             "Peu ~x00e0 peu, les lumi~x00e8res de la ville se rallument.",
                                             "Merci d'avoir jou~x00e9 jusqu'au bout."};
    struct Clicks {
        const char* name;
        GameDriver::HandClicks hand;  // the clicks made at each moment
        std::vector<int> atMs;        // the moments, after the last caption's OK
    };
    auto hand = [](int count, int gapMs, std::vector<int> frames, int holdMs) {
        GameDriver::HandClicks h;
        h.count = count;
        h.gapMs = gapMs;
        h.frames = std::move(frames);
        h.firstMs = 5;
        h.holdMs = holdMs;
        return h;
    };
    // Moments: just after the OK, mid-line, as a line changes, as the particles start, in the fade-out.
    const std::vector<int> moments = {150, 5000, 10300, 20200, 25500};
    const std::vector<Clicks> table = {
        {"none", hand(1, 200, {10}, 10), {}},
        {"quick", hand(1, 200, {10}, 10), moments},
        {"double", hand(2, 200, {10}, 10), moments},
        {"double on a slow machine", hand(2, 200, {150}, 60), moments},
        {"triple on a slow machine", hand(3, 200, {200, 150}, 60), moments},
        {"slow, a second apart", hand(1, 200, {10}, 60), {150, 1150, 2150, 9900, 10900, 11900, 19900, 20900}},
    };
    for (double language : {0.0, 1.0})
        for (const Clicks& clicks : table) {
            SCOPED_TRACE(std::string(clicks.name) + (language == 1 ? " in French" : " in English"));
            const auto& expected = language == 1 ? french : english;
            GameDriver::Options options;
            options.startScene = DOCTOR_SCENE;
            options.attributes = {{"Langage", Value(language)}};
            GameDriver game(options);
            game.runFor(300);
            for (int ok = 0; ok < 3; ++ok) {
                if (ok > 0) game.runFor(600);
                ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON))) << ok;
            }
            const int end = game.nowMs();
            const int clicksBefore = game.shoutCount("_customEvent_SoundClick");
            // The lines as drawn: each with how long it was fully up.
            std::vector<std::pair<std::string, int>> lines;
            double margin = 1e9;  // the least distance from a line to the window's edges
            int last = game.nowMs();
            game.onFrame([&] {
                const int now = game.nowMs();
                Actor* caption = game.sceneID() == DOCTOR_SCENE ? game.actorOfType(CAPTION_ACTOR) : nullptr;
                if (caption && caption->label && shownAlpha(*caption->label) >= 0.9 && now >= end + 1000) {
                    const std::string shown = caption->label->get_text();
                    if (lines.empty() || lines.back().first != shown) lines.push_back({shown, 0});
                    lines.back().second += now - last;
                    const auto box = caption->label->getBounds(nullptr);
                    margin = std::min({margin, box.x, box.y, Engine::stage->stageWidth() - box.x - box.width,
                                       Engine::stage->stageHeight() - box.y - box.height});
                }
                last = now;
            });
            for (int at : clicks.atMs) {
                game.runFor(end + at - game.nowMs());
                game.handClicksAt(320, 300, clicks.hand);
            }
            ASSERT_TRUE(game.waitForScene(QUOTE_SCENE, 40000));
            game.onFrame({});
            EXPECT_NEAR(game.nowMs() - end, 29000, 400) << "the clicks moved the ending on";
            EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicksBefore) << "a click after the last caption confirmed";
            std::vector<std::string> shown;
            for (const auto& [line, ms] : lines) {
                shown.push_back(line);
                EXPECT_GE(ms, 4000) << "up too briefly to be read: " << line;
            }
            EXPECT_EQ(shown, expected);
            EXPECT_GE(margin, 8) << "a line reaches the window's edge";
            EXPECT_FALSE(game.traced("Error"));
        }
}

}  // namespace
}  // namespace velmora::testing
