// The reset confirmation: OK writes the cleared progress to the store before
// the new game starts, and keeps the old progress when the store cannot be
// written; Back changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int RESET = 7;
constexpr int NEW_GAME = 78;
constexpr int TEXT_ACTOR = 537;
constexpr int OK_BUTTON = 101;
constexpr int BACK_BUTTON = 267;

// Twelve levels won with gold, the closing quote seen, the help unlocked.
GameDriver::Options onResetWithProgress() {
    GameDriver::Options options;
    options.attributes = {{"LevelNumber", Value(12.0)},         {"MedalsPerLevel", levelList(3, 12)},
                          {"ScorePerLevel", levelList(250, 12)},   {"MaxHelpV", Value(4.0)},
                          {"MaxHelpR", Value(6.0)},             {"DisplayedLastAchievment", Value(true)}};
    options.startScene = RESET;
    return options;
}

void expectProgress(const GameDriver& game, bool cleared) {
    EXPECT_EQ(game.attribute("LevelNumber").toFloat(), cleared ? 0 : 12);
    EXPECT_EQ(game.attribute("MaxHelpV").toFloat(), cleared ? -1 : 4);
    EXPECT_EQ(game.attribute("MaxHelpR").toFloat(), cleared ? -1 : 6);
    EXPECT_EQ(Script::asBoolean(game.attribute("DisplayedLastAchievment")), !cleared);
    for (const char* name : {"MedalsPerLevel", "ScorePerLevel"}) {
        const Value list = game.attribute(name);
        ASSERT_TRUE(list.isList());
        ASSERT_EQ(list.asList()->size(), 37u);
        const double won = std::string(name) == "MedalsPerLevel" ? 3 : 250;
        for (int i = 0; i < 37; ++i)
            EXPECT_EQ((*list.asList())[i].toFloat(), cleared || i >= 12 ? 0 : won) << name << " " << i;
    }
}

TEST(ResetTest, OkWritesTheClearedProgressBeforeTheNewGameStarts) {
    GameDriver game(onResetWithProgress());
    EXPECT_FALSE(Script::asBoolean(game.attribute("GamePlay")));
    const ListPtr medals = game.attribute("MedalsPerLevel").asList();

    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    // The store holds the cleared progress while scene 7 is still on screen.
    EXPECT_EQ(game.sceneID(), RESET);
    const auto store = nlohmann::json::parse(game.storeText());
    EXPECT_EQ(store["LevelNumber"], 0);
    EXPECT_EQ(store["MaxHelpV"], -1);
    EXPECT_EQ(store["MaxHelpR"], -1);
    EXPECT_EQ(store["DisplayedLastAchievment"], false);
    ASSERT_EQ(store["MedalsPerLevel"].size(), 37u);
    for (int i = 0; i < 37; ++i) {
        EXPECT_EQ(store["MedalsPerLevel"][i], 0) << i;
        EXPECT_EQ(store["ScorePerLevel"][i], 0) << i;
    }
    expectProgress(game, true);
    // The lists are cleared in place: whoever holds them sees the reset.
    EXPECT_EQ(game.attribute("MedalsPerLevel").asList(), medals);
    EXPECT_TRUE(game.waitForScene(NEW_GAME));
}

TEST(ResetTest, AStoreThatCannotBeWrittenKeepsTheProgressAndTheScene) {
    GameDriver game(onResetWithProgress());
    game.runFor(100);
    const std::size_t texts = game.actorsOfType(TEXT_ACTOR).size();
    // A folder where the store file belongs: the store cannot be renamed over it.
    std::filesystem::create_directories(game.store().file("mySave"));

    game::shoutToScene("_customEvent_ButtonOk");
    game.step();  // the save's answer comes between frames
    expectProgress(game, false);
    EXPECT_TRUE(game.traced("Could not save"));
    EXPECT_EQ(game.actorsOfType(TEXT_ACTOR).size(), texts + 1);  // the notice line
    game.runFor(500);
    EXPECT_EQ(game.sceneID(), RESET);
    EXPECT_FALSE(Script::isTransitioning());
}

// The store answers a save in a later frame; OK pressed again before that
// answer must not reset a second time, or its answer would put back the
// cleared progress over the old one that the first answer put back. This
// test's frames wait for the disk, so the answer comes in the very next
// frame: the second press is made by the button's own block right after the
// frame of the first one, as a window whose disk is slower than a frame
// sees it. Once the answer has come, OK works again.
TEST(ResetTest, OkPressedAgainBeforeTheStoreAnswersKeepsTheOldProgress) {
    GameDriver game(onResetWithProgress());
    game.runFor(100);
    const std::size_t texts = game.actorsOfType(TEXT_ACTOR).size();
    // A folder where the store file belongs: the store cannot be renamed over
    // it, even by root, as it cannot be written in a read-only folder.
    std::filesystem::create_directories(game.store().file("mySave"));
    Actor* ok = game.actorOfType(OK_BUTTON);
    ASSERT_NE(ok, nullptr);
    game.moveTo(ok->getX() + ok->getWidth() / 2, ok->getY() + ok->getHeight() / 2);

    game.press();
    ASSERT_EQ(game.shoutCount("_customEvent_ButtonOk"), 1);
    game::say(ok, "ActorEvents_101", "_customBlock_ActivateButton");
    ASSERT_EQ(game.shoutCount("_customEvent_ButtonOk"), 2);
    game.release();  // the store's answer, before this frame's step
    expectProgress(game, false);
    EXPECT_EQ(game.actorsOfType(TEXT_ACTOR).size(), texts + 1) << "one save, one notice";

    // Tried again once the store has answered, by a click of its own (a press
    // within the desktop's double-click time would be the same double
    // click): a new reset, a new failure.
    game.runFor(600);
    ASSERT_TRUE(game.click(ok));
    EXPECT_EQ(game.shoutCount("_customEvent_ButtonOk"), 3);
    expectProgress(game, false);
    EXPECT_EQ(game.actorsOfType(TEXT_ACTOR).size(), texts + 2);
    game.runFor(500);
    EXPECT_EQ(game.sceneID(), RESET);
    expectProgress(game, false);
}

TEST(ResetTest, BackReturnsToTheTitleAndChangesNothing) {
    GameDriver game(onResetWithProgress());
    ASSERT_TRUE(game.click(game.actorOfType(BACK_BUTTON)));
    expectProgress(game, false);
    EXPECT_EQ(game.storeText(), "");
    EXPECT_TRUE(game.waitForScene(TITLE));
    expectProgress(game, false);
}

// Twelve levels won, on the title: New game opens the dialog with a 0.5 s
// fade-in. Two presses on its buttons, the first at 300 ms and the second at
// 420 ms into the fade-in or after it: the first press that decides wins.
// Back first leaves the progress alone whatever follows; OK first clears it,
// saves it and starts the new game, and a Back after it changes nothing.
struct TwoPresses {
    bool firstIsOk, secondIsOk, duringFadeIn;
    int language;
};

std::string nameOf(const ::testing::TestParamInfo<TwoPresses>& info) {
    const TwoPresses& p = info.param;
    return std::string(p.firstIsOk ? "Ok" : "Back") + (p.secondIsOk ? "Ok" : "Back") +
           (p.duringFadeIn ? "InFadeIn" : "After") + (p.language == 1 ? "Fr" : "En");
}

class ResetPressesTest : public ::testing::TestWithParam<TwoPresses> {};

TEST_P(ResetPressesTest, TheFirstPressThatDecidesWins) {
    constexpr int NEW_GAME_BUTTON = 108;
    const TwoPresses& p = GetParam();
    GameDriver::Options options = onResetWithProgress();
    options.startScene = TITLE;
    options.attributes.emplace_back("Langage", Value(double(p.language)));
    GameDriver game(options);
    game.runFor(300);
    ASSERT_TRUE(game.click(game.actorOfType(NEW_GAME_BUTTON)));
    ASSERT_TRUE(game.waitUntil([&] { return game.sceneID() == RESET; }, 3000));
    if (p.duringFadeIn) {
        ASSERT_TRUE(Script::isTransitioning()) << "the dialog is fading in";
    } else {
        ASSERT_TRUE(game.waitForScene(RESET));
    }
    const int start = game.nowMs();
    // Both presses once the dialog shows (its fade-in half done) and before
    // the fade-in ends; a press before it shows acts on nothing.
    for (const auto& [at, isOk] : {std::pair{300, p.firstIsOk}, std::pair{420, p.secondIsOk}}) {
        game.runFor(start + at - game.nowMs());
        if (p.duringFadeIn) {
            EXPECT_TRUE(Script::isTransitioning()) << "pressed in the fade-in";
        }
        ASSERT_TRUE(game.click(game.actorOfType(isOk ? OK_BUTTON : BACK_BUTTON)));
    }
    ASSERT_TRUE(game.waitUntil([&] { return game.sceneID() != RESET && !Script::isTransitioning(); }, 5000));
    game.runFor(300);
    EXPECT_EQ(game.sceneID(), p.firstIsOk ? NEW_GAME : TITLE);
    expectProgress(game, p.firstIsOk);
    if (p.firstIsOk) {
        EXPECT_EQ(nlohmann::json::parse(game.storeText())["LevelNumber"], 0);
    } else {
        const std::string store = game.storeText();
        if (!store.empty()) {
            EXPECT_EQ(nlohmann::json::parse(store)["LevelNumber"], 12);
        }
    }
    EXPECT_EQ(game.attribute("Langage").toFloat(), p.language);
}

std::vector<TwoPresses> everyPair() {
    std::vector<TwoPresses> out;
    for (int language : {0, 1})
        for (bool during : {true, false})
            for (bool first : {false, true})
                for (bool second : {false, true}) out.push_back({first, second, during, language});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Pairs, ResetPressesTest, ::testing::ValuesIn(everyPair()), nameOf);

TEST(ResetTest, AShortListIsLengthenedTo37) {
    GameDriver::Options options;
    options.attributes = {{"MedalsPerLevel", Value::list({Value(3.0)})}};
    options.startScene = RESET;
    GameDriver game(options);
    game::sayToScene("SceneEvents_7", "_customBlock_ResetMedalsPerLevel");
    ASSERT_EQ(game.attribute("MedalsPerLevel").asList()->size(), 37u);
    EXPECT_EQ((*game.attribute("MedalsPerLevel").asList())[0].toFloat(), 0);
}

}  // namespace
}  // namespace velmora::testing
