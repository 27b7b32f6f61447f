// The level selection: the buttons open the unlocked levels, refuse the
// locked ones, act on a release over themselves only, and the recovery offer
// gives back lost progress.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "support/GameDriver.h"

namespace velmora::testing {
namespace {

// Runs the level selection scene in a GameDriver that starts there with chosen progress
// attributes. Each test finds a button by its level, clicks it or moves the pointer, then reads
// back animations, shouted events, attributes and the scene reached. The recovery tests go
// further: they arm the offer, close its page, click a level and check the attributes and the
// stored text. Shout counts add up over a test, so later checks include earlier clicks.
constexpr int LEVELS = 6;
constexpr int LEVEL_BUTTON = 470;
constexpr int STAR = 478;
constexpr int RECOVERY_OFFER = 660;
constexpr int FIRST_BOARD = 140;

// Pads with zeros to 37 entries, one for each level from 0 to 36. {1, 2, 0, 3} gives levels 0 to 3
// their medals and leaves levels 4 to 36 at 0.
Value numbers(std::initializer_list<double> first) {
    ValueList list;
    for (double v : first) list.emplace_back(v);
    list.resize(37, Value(0.0));
    return Value::list(std::move(list));
}

GameDriver::Options onLevels(double levelNumber, Value medals = numbers({})) {
    GameDriver::Options options;
    options.attributes = {{"LevelNumber", Value(levelNumber)}, {"MedalsPerLevel", medals}};
    options.startScene = LEVELS;
    return options;
}

// The buttons share one actor type, so the level held in their SelectionLevel behaviour tells them
// apart. Gives nullptr when no button has that level.
Actor* button(const GameDriver& game, int level) {
    for (Actor* actor : game.actorsOfType(LEVEL_BUTTON))
        if (game::num(game::getValue(actor, "SelectionLevel", "_level")) == level) return actor;
    return nullptr;
}

// The player closes the recovery page with its close button, and the page is
// gone (the level buttons under it answer again).
bool closeThePage(GameDriver& game) {
    constexpr int CLOSE = 547;
    if (!game.waitUntil([&] { return game.actorOfType(CLOSE) != nullptr; }, 3000)) return false;
    game.runFor(1500);  // the page slides in
    if (!game.click(game.actorOfType(CLOSE))) return false;
    // HelpShown must fall before the level buttons can be used: while it is true they ignore
    // clicks.
    if (!game.waitUntil([&] { return !game.attribute("HelpShown").toBool(); }, 3000)) return false;
    game.runFor(300);
    return true;
}

// Gives -1 for a missing list or a level past its end, so an absent entry cannot pass for the 0 of
// a level without medals.
double medal(const GameDriver& game, std::size_t level) {
    const Value list = game.attribute("MedalsPerLevel");
    return list.isList() && level < list.asList()->size() ? (*list.asList())[level].toFloat() : -1;
}

TEST(LevelSelectionTest, AtLevelFiveLevelsZeroToFiveAreOpenAndSixIsLocked) {
    GameDriver game(onLevels(5));
    game.step(2);
    ASSERT_EQ(game.actorsOfType(LEVEL_BUTTON).size(), 37u);
    for (int level = 0; level <= 36; ++level) {
        Actor* b = button(game, level);
        ASSERT_TRUE(b) << level;
        EXPECT_EQ(b->getAnimation(), level <= 5 ? "vert" : "rouge") << level;
    }
    // No recovery offer once a level is unlocked.
    EXPECT_EQ(game.actorOfType(RECOVERY_OFFER), nullptr);

    ASSERT_TRUE(game.click(button(game, 6)));
    // The refusal has its own sound, and the zero count of the normal one shows that the click was
    // not also accepted.
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 0);
    EXPECT_GT(Engine::engine->shakeTimer, 0);
    game.runFor(300);
    EXPECT_EQ(game.sceneID(), LEVELS);
    // The scene number alone could still be the old one while a change is under way, so both are
    // checked.
    EXPECT_FALSE(Script::isTransitioning());

    ASSERT_TRUE(game.click(button(game, 5)));
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 1);
    // A board's scene number is 140 plus its level: level 5 opens scene 145.
    EXPECT_TRUE(game.waitForScene(FIRST_BOARD + 5));
}

TEST(LevelSelectionTest, TheLockFollowsTheUnlockedLevelAtOnce) {
    GameDriver game(onLevels(5));
    game.step(2);
    // Raised while the scene is running: a single frame must turn button 6 without reloading the
    // scene.
    game.setAttribute("LevelNumber", Value(6.0));
    game.step();
    EXPECT_EQ(button(game, 6)->getAnimation(), "vert");
    EXPECT_EQ(button(game, 7)->getAnimation(), "rouge");
}

TEST(LevelSelectionTest, APressReleasedElsewhereOrWhileAPanelIsOpenDoesNothing) {
    GameDriver game(onLevels(5));
    game.step(2);
    Actor* three = button(game, 3);
    game.moveTo(three->getXCenter(), three->getYCenter());
    game.press();
    // The pointer leaves the button between press and release, so the release lands elsewhere.
    game.moveTo(600, 300);
    game.release();
    game.runFor(200);

    game.setAttribute("HelpShown", Value(true));
    // Tries an open level and a locked one, since an open panel must silence the refusal as well
    // as the opening.
    ASSERT_TRUE(game.click(three));
    ASSERT_TRUE(game.click(button(game, 6)));
    game.runFor(200);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClick"), 0);
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), 0);
    EXPECT_EQ(game.sceneID(), LEVELS);
    EXPECT_FALSE(Script::isTransitioning());
}

TEST(LevelSelectionTest, TheStarsShowTheMedalsUnderTheButtons) {
    GameDriver game(onLevels(5, numbers({1, 2, 0, 3})));
    game.runFor(200);
    ASSERT_EQ(game.actorsOfType(STAR).size(), 37u);
    // Follows the button's own reference to its star, so a star paired with the wrong button would
    // fail here.
    auto starOf = [&](int level) { return game::liveActor(game::getValue(button(game, level), "SelectionLevel", "_StarBonus")); };
    EXPECT_EQ(starOf(0)->getAnimation(), "un");
    EXPECT_EQ(starOf(1)->getAnimation(), "deux");
    EXPECT_EQ(starOf(2)->getAnimation(), "vide");
    EXPECT_EQ(starOf(3)->getAnimation(), "trois");
    // The star's centre sits on the button's centre line, a pixel above its bottom edge.
    Actor* b = button(game, 1);
    EXPECT_NEAR(starOf(1)->getXCenter(), b->getXCenter(), 1);
    EXPECT_NEAR(starOf(1)->getY() + starOf(1)->getHeight() / 2, b->getY() + b->getHeight() - 1, 1);
}

TEST(LevelSelectionTest, TheButtonsKeepTheQuotePanelOnScreen) {
    GameDriver game(onLevels(36));
    game.step();
    Actor* panel = game::liveActor(game::sayToScene("SceneEvents_6", "_customBlock_GetAchievmentActor"));
    ASSERT_TRUE(panel);
    for (Actor* b : game.actorsOfType(LEVEL_BUTTON)) {
        // Takes the panel's top as 32 below the button's top; its bottom edge must not pass the
        // scene's height.
        EXPECT_LE(b->getY() + 32 + panel->getHeight(), Script::getSceneHeight()) << b->getY();
        EXPECT_GE(b->getX(), 0);
        EXPECT_LE(b->getX() + b->getWidth(), Script::getSceneWidth());
    }
}

// The level clicked once the offer is armed, and the scene that must open.
struct RecoveryCase {
    int level;
    int scene;
};

// GoogleTest calls this to print the parameter in its messages.
void PrintTo(const RecoveryCase& c, std::ostream* os) { *os << "level " << c.level; }

class RecoveryTest : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryTest, TheArmedOfferGoldsBelowAndOpensTheLevel) {
    const RecoveryCase c = GetParam();
    GameDriver game(onLevels(0));
    game.step(2);
    Actor* offer = game.actorOfType(RECOVERY_OFFER);
    ASSERT_TRUE(offer);
    ASSERT_TRUE(offer->label);
    EXPECT_EQ(offer->label->get_text(), "Progress lost?");
    // False before the click and true after it, which ties the arming to the offer itself.
    EXPECT_FALSE(Script::asBoolean(game::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus")));
    ASSERT_TRUE(game.click(offer));
    EXPECT_TRUE(Script::asBoolean(game::sayToScene("SceneEvents_6", "_customBlock_GetCheatStatus")));
    ASSERT_TRUE(closeThePage(game));

    ASSERT_TRUE(game.click(button(game, c.level)));
    // Only levels below the clicked one get gold: for level 10, entries 0 to 9 hold 3 and entries
    // 10 to 36 hold 0. For level 0 the whole list stays at 0.
    for (int i = 0; i < 37; ++i) EXPECT_EQ(medal(game, i), i < c.level ? 3 : 0) << i;
    EXPECT_EQ(game.attribute("MaxHelpV").toFloat(), 4);
    EXPECT_EQ(game.attribute("MaxHelpR").toFloat(), 6);
    EXPECT_EQ(game.attribute("LevelNumber").toFloat(), c.level) << "the clicked level counts as reached";
    EXPECT_TRUE(game.waitForScene(c.scene));

    // Recovered is saved: the player who quits now finds it at the next start.
    const std::string store = game.storeText();
    ASSERT_NE(store, "") << "the recovered progress was not saved";
    const auto saved = nlohmann::json::parse(store);
    for (int i = 0; i < 37; ++i) EXPECT_EQ(saved["MedalsPerLevel"][i], i < c.level ? 3 : 0) << i;
    EXPECT_EQ(saved["LevelNumber"], c.level);
    EXPECT_EQ(saved["MaxHelpV"], 4);
    EXPECT_EQ(saved["MaxHelpR"], 6);
}

TEST(LevelSelectionTest, RecoveredProgressIsThereWhenTheGameStartsAgain) {
    std::string store;
    {
        // The inner block destroys the first game before the second one starts; only the store
        // text outlives it.
        GameDriver game(onLevels(0));
        game.step(2);
        ASSERT_TRUE(game.click(game.actorOfType(RECOVERY_OFFER)));
        ASSERT_TRUE(closeThePage(game));
        ASSERT_TRUE(game.click(button(game, 12)));
        store = game.storeText();
    }
    // No attributes are set here, so the progress seen below can come only from the store.
    GameDriver::Options again;
    again.store = store;
    again.startScene = LEVELS;
    GameDriver game(again);
    game.step(2);
    EXPECT_EQ(game.actorOfType(RECOVERY_OFFER), nullptr) << "the lost progress is offered again";
    for (int level = 0; level <= 13; ++level) {
        Actor* b = button(game, level);
        ASSERT_TRUE(b) << level;
        EXPECT_EQ(b->getAnimation(), level <= 12 ? "vert" : "rouge") << level;
    }
    // Level 11 is the last one below the clicked level 12, so it is the highest to hold gold.
    EXPECT_EQ(medal(game, 11), 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, RecoveryTest,
                         ::testing::Values(RecoveryCase{10, FIRST_BOARD + 10}, RecoveryCase{0, FIRST_BOARD}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST(LevelSelectionTest, WithoutTheOfferPressedALockedLevelStaysLocked) {
    GameDriver game(onLevels(0));
    game.step(2);
    ASSERT_TRUE(game.click(button(game, 12)));
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), 1);
    EXPECT_EQ(medal(game, 0), 0);
    // Recovery would have set this to 4; -1 shows that it did not run.
    EXPECT_EQ(game.attribute("MaxHelpV").toFloat(), -1);
}

}  // namespace
}  // namespace velmora::testing
