// The title: the language flags switch the language, the language pictures
// follow, the choice is saved; Enter starts the title again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int FRENCH_FLAG = 437;
constexpr int QUOTES_BUTTON = 114;
constexpr int ENGLISH_FLAG = 440;
constexpr int TAGLINE = 4600;
constexpr int ENTER_KEY = 13;

// A field of the store as written on disk (null when absent).
nlohmann::json stored(const GameDriver& game, const char* field) {
    const std::string text = game.storeText();
    if (text.empty()) return nullptr;
    const auto store = nlohmann::json::parse(text);
    return store.contains(field) ? store[field] : nlohmann::json();
}

GameDriver::Options onTitle() {
    GameDriver::Options options;
    options.startScene = TITLE;
    return options;
}

TEST(TitleTest, TheFrenchFlagSwitchesTheLanguageShowsTheFrenchLooksAndSavesIt) {
    GameDriver game(onTitle());
    game.runFor(200);
    Actor* french = game.actorOfType(FRENCH_FLAG);
    Actor* english = game.actorOfType(ENGLISH_FLAG);
    Actor* tagline = game.actorOfType(TAGLINE);
    ASSERT_TRUE(french && english && tagline);
    EXPECT_DOUBLE_EQ(english->alpha(), 1);
    EXPECT_DOUBLE_EQ(french->alpha(), 0.5);
    EXPECT_EQ(tagline->getAnimation(), "english");
    // The flags stand side by side about the middle of the screen.
    EXPECT_NEAR(french->getXCenter(), 320 + 25, 1);
    EXPECT_NEAR(english->getXCenter(), 320 - 25, 1);
    EXPECT_EQ(game.storeText(), "");  // showing the stored language saves nothing

    const int clicks = game.shoutCount("_customEvent_SoundClick");
    ASSERT_TRUE(game.click(french));
    EXPECT_EQ(game.attribute("Langage").toFloat(), 1);
    EXPECT_DOUBLE_EQ(french->alpha(), 1);
    EXPECT_DOUBLE_EQ(english->alpha(), 0.5);
    EXPECT_EQ(tagline->getAnimation(), "french");
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1);
    EXPECT_EQ(stored(game, "Langage"), 1) << game.storeText();

    // The flag of the language already shown does nothing, not even a sound.
    ASSERT_TRUE(game.click(french));
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), clicks + 1);

    ASSERT_TRUE(game.click(english));
    EXPECT_EQ(game.attribute("Langage").toFloat(), 0);
    EXPECT_EQ(tagline->getAnimation(), "english");
    EXPECT_EQ(stored(game, "Langage"), 0) << game.storeText();
}

// A tap: the pointer comes onto the French flag from the quotes button and is
// pressed in the same frame, as a touch always is. The flag is pressed, not
// the button the pointer left.
TEST(TitleTest, APressInTheFrameThatBringsThePointerOntoAFlagPressesTheFlag) {
    GameDriver game(onTitle());
    game.runFor(200);
    Actor* quotes = game.actorOfType(QUOTES_BUTTON);
    Actor* french = game.actorOfType(FRENCH_FLAG);
    ASSERT_TRUE(quotes && french);
    game.moveTo(quotes->getXCenter(), quotes->getYCenter());
    game.runFor(200);
    EXPECT_EQ(quotes->alpha(), 1) << "the quotes button is lit under the pointer";
    game.pressAt(french->getXCenter(), french->getYCenter());
    game.release();
    EXPECT_EQ(game.attribute("Langage").toFloat(), 1) << "the flag was not pressed";
    game.runFor(1500);
    EXPECT_EQ(game.sceneID(), TITLE) << "the press went to the quotes button";
}

TEST(TitleTest, AStoredFrenchIsShownAtTheStart) {
    GameDriver::Options options = onTitle();
    options.store = R"({"Langage": 1})";
    GameDriver game(options);
    game.runFor(200);
    EXPECT_EQ(game.actorOfType(TAGLINE)->getAnimation(), "french");
    EXPECT_DOUBLE_EQ(game.actorOfType(FRENCH_FLAG)->alpha(), 1);
    EXPECT_DOUBLE_EQ(game.actorOfType(ENGLISH_FLAG)->alpha(), 0.5);
}

TEST(TitleTest, AnUnknownLanguageChangesNoFlagNorPicture) {
    GameDriver game(onTitle());
    game.runFor(200);
    game::sayToScene("SceneEvents_3", "_customBlock_SetLangage", {Value(2)});
    EXPECT_EQ(game.attribute("Langage").toFloat(), 2);
    EXPECT_DOUBLE_EQ(game.actorOfType(ENGLISH_FLAG)->alpha(), 1);
    EXPECT_DOUBLE_EQ(game.actorOfType(FRENCH_FLAG)->alpha(), 0.5);
    EXPECT_EQ(game.actorOfType(TAGLINE)->getAnimation(), "english");
}

TEST(TitleTest, EnterStartsTheTitleAgain) {
    GameDriver game(onTitle());
    game.runFor(200);
    game.setAttribute("GamePlay", Value(true));
    game.key(ENTER_KEY);
    EXPECT_TRUE(Script::isTransitioning());
    ASSERT_TRUE(game.waitForScene(TITLE));
    // The new title's start ran again.
    EXPECT_FALSE(Script::asBoolean(game.attribute("GamePlay")));
    game.runFor(200);
    EXPECT_DOUBLE_EQ(game.actorOfType(ENGLISH_FLAG)->alpha(), 1);
}

TEST(TitleTest, TheLogoPopsInAtTheMiddleThenPulses) {
    GameDriver game(onTitle());
    Actor* logo = game.actorOfType(110);
    ASSERT_TRUE(logo);
    EXPECT_NEAR(logo->getXCenter(), 320, 1);
    game.runFor(650);
    EXPECT_NEAR(logo->alpha(), 1, 0.05);
    EXPECT_NEAR(logo->realScaleX, 1.1, 0.05);
    game.runFor(450);
    EXPECT_NEAR(logo->realScaleX, 0.95, 0.02);
}

TEST(TitleTest, TheLoaderLeavesForTheTitleAfterSixSeconds) {
    GameDriver game;
    ASSERT_EQ(game.sceneID(), 4);
    game.runFor(5900);
    EXPECT_EQ(game.sceneID(), 4);
    EXPECT_FALSE(Script::isTransitioning());
    game.runFor(200);
    EXPECT_TRUE(Script::isTransitioning());
    EXPECT_TRUE(game.waitForScene(TITLE, 2000));
}

}  // namespace
}  // namespace velmora::testing
