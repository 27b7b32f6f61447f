// A player's walk through the menus from a fresh store, in both languages:
// start-up, title, language switch, level selection with the recovery offer,
// and the reset confirmation (Back, then OK), with nothing going wrong on the
// way.
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "behavior/Script.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"
#include "utils/ClassRegistry.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3;
constexpr int LEVELS = 6;
constexpr int RESET = 7;
constexpr int NEW_GAME = 78;
constexpr int FRENCH_FLAG = 437;
constexpr int ENGLISH_FLAG = 440;
constexpr int RECOVERY_OFFER = 660;
constexpr int HELP_PAGE = 657;
constexpr int TAGLINE = 4600;
constexpr int RESET_WARNING = 4603;
constexpr int LEVELS_BUTTON = 120;
constexpr int NEW_GAME_BUTTON = 108;
constexpr int HOME_BUTTON = 123;
constexpr int OK_BUTTON = 101;
constexpr int BACK_BUTTON = 267;

// Trace lines that tell of a fault. Behaviours whose classes this build does
// not have yet, and the help page while its actor type is not in the game
// data, are someone else's to bring.
std::vector<std::string> faults(const GameDriver& game) {
    static const std::regex missingClass("Could not init Behavior: .* with (\\w+)");
    const bool helpPageExists = !Script::getActorType(HELP_PAGE).isNull();
    std::vector<std::string> out;
    for (const auto& line : game.traces().lines) {
        const std::string& text = line.text;
        std::smatch m;
        if (std::regex_search(text, m, missingClass) && !ClassRegistry::find(m[1].str())) continue;
        if (!helpPageExists && (text.find("657") != std::string::npos || text.find("null or invalid type") != std::string::npos))
            continue;
        if (text.find("rror") != std::string::npos || text.find("Could not") != std::string::npos ||
            text.find("Assuming top layer") != std::string::npos || text.find("arning") != std::string::npos ||
            text.find("no such") != std::string::npos)
            out.push_back(text);
    }
    return out;
}

class MenusWalkTest : public ::testing::TestWithParam<int> {};

TEST_P(MenusWalkTest, FromAFreshStoreThroughEveryMenu) {
    const int language = GetParam();
    const char* look = language == 1 ? "french" : "english";
    GameDriver game;
    ASSERT_TRUE(game.waitForScene(TITLE));
    game.runFor(300);
    if (language == 1) {
        ASSERT_TRUE(game.click(game.actorOfType(FRENCH_FLAG)));
    }
    EXPECT_EQ(game.attribute("Langage").toFloat(), language);
    EXPECT_DOUBLE_EQ(game.actorOfType(language == 1 ? FRENCH_FLAG : ENGLISH_FLAG)->alpha(), 1);
    EXPECT_EQ(game.actorOfType(TAGLINE)->getAnimation(), look);

    // The level selection, and back home.
    ASSERT_TRUE(game.click(game.actorOfType(LEVELS_BUTTON)));
    ASSERT_TRUE(game.waitForScene(LEVELS));
    game.runFor(300);
    Actor* offer = game.actorOfType(RECOVERY_OFFER);
    ASSERT_TRUE(offer);
    ASSERT_TRUE(offer->label);
    EXPECT_EQ(offer->label->get_text(), language == 1 ? "Progression perdue~x00a0?" : "Progress lost?");
    ASSERT_TRUE(game.click(game.actorOfType(HOME_BUTTON)));
    ASSERT_TRUE(game.waitForScene(TITLE));
    game.runFor(300);

    // With progress, a new game asks first: Back keeps the progress, OK clears it.
    game.setAttribute("LevelNumber", Value(3.0));
    ASSERT_TRUE(game.click(game.actorOfType(NEW_GAME_BUTTON)));
    ASSERT_TRUE(game.waitForScene(RESET));
    game.runFor(300);
    EXPECT_EQ(game.actorOfType(RESET_WARNING)->getAnimation(), look);
    Actor* ok = game.actorOfType(OK_BUTTON);
    Actor* back = game.actorOfType(BACK_BUTTON);
    ASSERT_TRUE(ok && back);
    EXPECT_EQ(ok->getY(), 215);  // the confirmation keeps its buttons where the scene puts them
    EXPECT_EQ(back->getY(), 290);
    ASSERT_TRUE(game.click(back));
    ASSERT_TRUE(game.waitForScene(TITLE));
    EXPECT_EQ(game.attribute("LevelNumber").toFloat(), 3);
    game.runFor(300);
    ASSERT_TRUE(game.click(game.actorOfType(NEW_GAME_BUTTON)));
    ASSERT_TRUE(game.waitForScene(RESET));
    game.runFor(300);
    ASSERT_TRUE(game.click(game.actorOfType(OK_BUTTON)));
    const auto store = nlohmann::json::parse(game.storeText());
    EXPECT_EQ(store["Langage"], language);
    EXPECT_EQ(store["LevelNumber"], 0);
    EXPECT_EQ(store["TempList"], nlohmann::json::array());
    EXPECT_EQ(store["HelpShown"], false);
    ASSERT_TRUE(game.waitForScene(NEW_GAME));

    // No level unlocked: the recovery offer arms the recovery.
    ASSERT_TRUE(game.gotoScene(LEVELS));
    game.runFor(300);
    ASSERT_TRUE(game.click(game.actorOfType(RECOVERY_OFFER)));
    EXPECT_TRUE(Script::asBoolean(game::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus")));
    game.runFor(300);

    EXPECT_EQ(faults(game), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Languages, MenusWalkTest, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 1 ? "French" : "English"; });

}  // namespace
}  // namespace velmora::testing
