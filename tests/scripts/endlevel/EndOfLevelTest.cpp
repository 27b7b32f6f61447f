// The end of a board and the pieces the intro character puts in place: a
// won board played by the scripted player leads through the end-of-level
// button to the next board with its progress saved; a damaged store is
// repaired by a victory; a defeat breaks the gauge and sets the retry button
// pulsing; the three buttons keep to their rules; the result is played once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "behavior/Script.h"
#include "engine/Engine.h"
#include "graphics/fonts/Label.h"
#include "models/actor/Actor.h"
#include "models/resource/ActorType.h"
#include "scripts/board/BoardPlayer.h"
#include "scripts/common/GameTools.h"
#include "scripts/gauge/GaugeBoard.h"
#include "support/GameDriver.h"
#include "support/LevelLists.h"

namespace velmora::testing {
namespace {

constexpr int BOARD_1 = 141, BOARD_2 = 142, BOARD_3 = 143;
constexpr int END_BUTTON = 163, RETRY = 161, HELP_BUTTON = 582, RED_COUNTER = 688, LABEL = 586, TEXT = 537;
constexpr int BANNER = 722, PICTURE = 450, FIREWORK = 447;

nlohmann::json saved(const GameDriver& game) {
    const std::string text = game.storeText();
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text);
}

GameDriver::Options onBoard(int scene, std::uint32_t seed = 1) {
    GameDriver::Options options;
    options.startScene = scene;
    options.seed = seed;
    return options;
}

std::string etat() { return game::gameText("Etat"); }

// The player's confirmation, then the placed pieces (the help button comes last).
bool confirmAndPlace(GameDriver& game) {
    return confirmIntro(game) && game.waitUntil([&] { return game.actorOfType(GAUGE_TYPE) != nullptr; }, 2000) &&
           (game.runFor(600), true);
}

// Finds every pair from memory, one pair after the other.
void playPerfectly(GameDriver& game, Memory& memory) {
    for (int guard = 0; guard < 40 && !ended(game); ++guard) {
        std::vector<Actor*> cards = cardsOnBoard();
        if (cards.empty()) break;
        Actor* second = nullptr;
        for (Actor* c : cards)
            if (c != cards.front() && memory.of(c) == memory.of(cards.front())) second = c;
        ASSERT_NE(second, nullptr);
        turn(game, cards.front(), &memory);
        turn(game, second, &memory);
    }
}

TEST(EndOfLevelTest, AGoldOnBoard0AndTheEndButtonLeadToBoard1Saved) {
    GameDriver game(onBoard(BOARD_0, 3));
    EXPECT_EQ(etat(), "defaite") << "a board counts as lost until it is won";
    Memory memory;
    ASSERT_TRUE(watchTheShow(game, memory));
    Actor* end = game.actorOfType(END_BUTTON);
    ASSERT_NE(end, nullptr);
    playPerfectly(game, memory);
    ASSERT_TRUE(game.waitUntil([&] { return ended(game); }, 3000));
    ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1);
    EXPECT_EQ(etat(), "victoire");
    EXPECT_TRUE(game.traced("Victory 10"));
    EXPECT_EQ(game.actorsOfType(PICTURE).size(), 1u);

    // The button turns green half a second after the victory.
    ASSERT_TRUE(game.waitUntil([&] { return end->getAnimation() == "vert"; }, 1000));
    // The stars of the three medals fly to the victory screen.
    game.runFor(1500);
    std::vector<Actor*> stars = game.actorsOfType(STAR_TYPE);
    ASSERT_EQ(stars.size(), 3u);
    EXPECT_NEAR(stars[1]->getXCenter(), 255, 1);
    EXPECT_NEAR(stars[1]->getYCenter(), 288, 1);
    // The end texts: the level's title and the score.
    bool title = false, score = false;
    for (Actor* t : game.actorsOfType(TEXT)) {
        if (!t->label) continue;
        title = title || t->label->get_text() == "Introduction - Home and work";
        score = score || t->label->get_text() == "Score: 10 pt";
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(score);
    EXPECT_EQ(game.actorOfType(BANNER), nullptr) << "the introduction board unlocks no quote";

    ASSERT_TRUE(game.click(end));
    EXPECT_EQ(game.shoutCount("_customEvent_NextScene"), 1);
    ASSERT_TRUE(game.waitForScene(BOARD_1, 5000));
    nlohmann::json store = saved(game);
    ASSERT_TRUE(store.is_object()) << "nothing was saved";
    EXPECT_EQ(store["MedalsPerLevel"][0], 3);
    EXPECT_EQ(store["ScorePerLevel"][0], 10);
    EXPECT_EQ(store["LevelNumber"], 1);
    EXPECT_EQ(etat(), "defaite") << "the next board starts unwon";
    EXPECT_FALSE(game.traced("Error"));
}

// The score line of the victory screen reads as one sentence whether the win
// is the level's first or beats its best: a label, the points and their unit.
TEST(EndOfLevelTest, TheVictoryScoreLineHasOneWordingForAFirstWinAndABeatenBest) {
    struct Case {
        int language;
        int best;  // 0: the level was never won
        const char* line;
    };
    for (const Case& c : {Case{0, 0, "Score: 10 pt"}, Case{0, 6, "New high score: 10 pt"},
                          Case{1, 0, "Score~x00a0: 10 pt"}, Case{1, 6, "Nouveau record~x00a0: 10 pt"}}) {
        SCOPED_TRACE(c.line);
        GameDriver::Options options = onBoard(BOARD_0, 3);
        Value scores = levelList([&](int i) { return i == 0 ? c.best : 0; });
        // A best score means the level was won before: the next level is open.
        options.attributes = {{"Langage", Value(c.language)}, {"ScorePerLevel", scores},
                              {"LevelNumber", Value(c.best > 0 ? 1 : 0)}};
        GameDriver game(options);
        Memory memory;
        ASSERT_TRUE(watchTheShow(game, memory));
        playPerfectly(game, memory);
        ASSERT_TRUE(game.waitUntil([&] { return ended(game); }, 3000));
        ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1);
        game.runFor(1100);  // the end texts are up
        std::vector<std::string> lines;
        for (Actor* t : game.actorsOfType(TEXT))
            if (t->label) lines.push_back(t->label->get_text());
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << ::testing::PrintToString(lines);
    }
}

// A won board left at once, before any timed task of its scene could run:
// the win is in the store the board's scene ends with, and the game started
// again from that store has it.
TEST(EndOfLevelTest, AWinLeftAtOnceIsInTheStoreTheNextGameStartsFrom) {
    constexpr int LEVEL_SELECTION = 6, ENTER = 13, HOME_BUTTON = 123, TITLE = 3;
    struct Leave {
        const char* name;
        int scene;  // where it leads
        std::function<void(GameDriver&)> press;
    };
    const Leave leaves[] = {
        {"the retry button", BOARD_0, [](GameDriver& g) { g.click(g.actorOfType(RETRY)); }},
        {"Enter", BOARD_0, [](GameDriver& g) { g.key(ENTER); }},
        {"the home button", TITLE, [](GameDriver& g) { g.click(g.actorOfType(HOME_BUTTON)); }},
    };
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.name);
        std::string store;
        {
            GameDriver game(onBoard(BOARD_0, 3));
            Memory memory;
            ASSERT_TRUE(watchTheShow(game, memory));
            playPerfectly(game, memory);
            ASSERT_TRUE(game.waitUntil([&] { return ended(game); }, 3000));
            ASSERT_EQ(game.shoutCount("_customEvent_Victory"), 1);
            leave.press(game);
            ASSERT_TRUE(Script::isTransitioning()) << "the board is not being left at once";
            ASSERT_TRUE(game.waitForScene(leave.scene, 3000));
            store = game.storeText();
        }
        GameDriver::Options again;
        again.store = store;
        again.startScene = LEVEL_SELECTION;
        GameDriver game(again);
        EXPECT_EQ(game::num(game.attribute("LevelNumber")), 1);
        const Value medals = game.attribute("MedalsPerLevel"), scores = game.attribute("ScorePerLevel");
        ASSERT_TRUE(medals.isList() && scores.isList());
        EXPECT_EQ(game::num((*medals.asList())[0]), 3);
        EXPECT_EQ(game::num((*scores.asList())[0]), 10);
    }
}

// What the store may hold after an old or damaged save: the lists are repaired when a victory writes.
TEST(EndOfLevelTest, ADamagedStoreLoadsAndAVictoryRepairsTheProgressLists) {
    for (const char* store : {R"({"MedalsPerLevel": "gold", "ScorePerLevel": [4, "x"], "LevelNumber": 0})",
                              R"({"MedalsPerLevel": {"0": 1}, "LevelNumber": "zero"})", R"({"ScorePerLevel": 3)"}) {
        SCOPED_TRACE(store);
        GameDriver::Options options = onBoard(BOARD_0);
        options.store = store;
        GameDriver game(options);
        ASSERT_TRUE(confirmAndPlace(game));
        Script::engine->behaviors.setAttribute("Board_LevelManager", "_ScoreReal", Value(GOLD_0));
        level("_customBlock_CheckMedalFromScore", {Value(GOLD_0)});
        game::shoutToScene("_customEvent_Victory");
        game.runFor(1100);
        nlohmann::json saved_ = saved(game);
        ASSERT_TRUE(saved_.is_object());
        ASSERT_TRUE(saved_["MedalsPerLevel"].is_array());
        ASSERT_TRUE(saved_["ScorePerLevel"].is_array());
        EXPECT_EQ(saved_["MedalsPerLevel"].size(), 37u);
        EXPECT_EQ(saved_["ScorePerLevel"].size(), 37u);
        EXPECT_EQ(saved_["MedalsPerLevel"][0], 3);
        EXPECT_EQ(saved_["ScorePerLevel"][0], GOLD_0);
        EXPECT_EQ(saved_["ScorePerLevel"][1], 0);
        EXPECT_EQ(saved_["LevelNumber"], 1);
    }
}

TEST(EndOfLevelTest, ADefeatShakesDrainsTurnsStarsAndPulsesRetry) {
    GameDriver game(onBoard(BOARD_0));
    ASSERT_TRUE(confirmAndPlace(game));
    Actor* gauge = game.actorOfType(GAUGE_TYPE);
    Actor* retry = game.actorOfType(RETRY);
    ASSERT_TRUE(gauge && retry);
    gaugeSay(gauge, "_customBlock_SetJaugeHeight", {Value(GOLD_0), Value(0.0)});
    level("_customBlock_CheckMedalFromScore", {Value(GOLD_0)});
    game.runFor(1200);
    ASSERT_EQ(game.actorsOfType(STAR_TYPE).size(), 3u);
    const double full = gaugeNum(gauge, "_JaugeHeight");
    ASSERT_EQ(full, 121);

    game::shoutToScene("_customEvent_Looser");
    EXPECT_EQ(etat(), "defaite");
    EXPECT_EQ(Engine::engine->shakeTimer, 1000);
    EXPECT_FALSE(game::flag(game::getValue(retry, "ActorEvents_161", "_jeu")));
    game.runFor(250);
    for (Actor* star : game.actorsOfType(STAR_TYPE))
        EXPECT_TRUE(game::flag(game::getValue(star, "ActorEvents_486", "_IsVirus")));
    // One pixel every 20 ms: half a second takes 25 away.
    const double before = gaugeNum(gauge, "_JaugeHeight");
    game.runFor(500);
    EXPECT_NEAR(before - gaugeNum(gauge, "_JaugeHeight"), 25, 1);
    EXPECT_LT(before, full);
    double largest = 0;
    for (int i = 0; i < 60; ++i) {
        game.runFor(10);
        largest = std::max(largest, retry->realScaleX);
    }
    EXPECT_GT(largest, 1.1) << "the retry button pulses";
    game.runFor(2500);
    EXPECT_EQ(gaugeNum(gauge, "_JaugeHeight"), 0);

    // The result is played once: a later victory changes nothing.
    game::shoutToScene("_customEvent_Victory");
    EXPECT_EQ(etat(), "defaite");
    EXPECT_TRUE(game.traced("a later victory is ignored"));
    EXPECT_EQ(game.actorOfType(PICTURE), nullptr);
    game.runFor(1500);
    EXPECT_TRUE(game.storeText().empty()) << "a lost board saves nothing";
}

TEST(EndOfLevelTest, AnEndPressBeforeTheVictoryIsRefusedWithAShake) {
    GameDriver game(onBoard(BOARD_0));
    ASSERT_TRUE(confirmAndPlace(game));
    Actor* end = game.actorOfType(END_BUTTON);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->getX(), 497);
    EXPECT_EQ(end->getY(), 252);
    ASSERT_TRUE(game.click(end));
    EXPECT_EQ(game.shoutCount("_customEvent_SoundClickFalse"), 1);
    EXPECT_EQ(game.shoutCount("_customEvent_NextScene"), 0);
    EXPECT_GT(Engine::engine->shakeTimer, 0);
    EXPECT_LE(Engine::engine->shakeTimer, 100);
    game.runFor(1500);
    EXPECT_EQ(game.sceneID(), BOARD_0);
    EXPECT_FALSE(Script::isTransitioning());
}

TEST(EndOfLevelTest, TheHoverLookOfTheButtonsFollowsTheirRules) {
    GameDriver game(withHelpSeen(onBoard(BOARD_0)));
    ASSERT_TRUE(confirmAndPlace(game));
    Actor* end = game.actorOfType(END_BUTTON);
    Actor* help = game.actorOfType(HELP_BUTTON);
    ASSERT_TRUE(end && help);
    auto entered = [](Actor* a, const char* sheet) { return game::flag(game::getValue(a, sheet, "_Entered")); };
    auto hover = [&](Actor* a) {
        game.moveTo(a->getXCenter(), a->getYCenter());
        game.runFor(300);
    };
    auto away = [&] {
        game.moveTo(320, 20);
        game.runFor(300);
    };
    hover(end);
    EXPECT_TRUE(entered(end, "ActorEvents_163"));
    EXPECT_NEAR(end->realScaleX, 0.9, 0.01);
    away();
    EXPECT_FALSE(entered(end, "ActorEvents_163"));
    EXPECT_NEAR(end->realScaleX, 0.8, 0.01);

    // A help page on screen: no hover look starts.
    game.setAttribute("HelpShown", Value(true));
    hover(help);
    EXPECT_FALSE(entered(help, "ActorEvents_582"));
    away();
    game.setAttribute("HelpShown", Value(false));
    // A hover look already on still ends after the victory.
    hover(help);
    EXPECT_TRUE(entered(help, "ActorEvents_582"));
    game::shoutToScene("_customEvent_Victory");
    away();
    EXPECT_FALSE(entered(help, "ActorEvents_582"));
    hover(help);
    EXPECT_FALSE(entered(help, "ActorEvents_582")) << "the help button stops reacting once the board is won";
    hover(end);
    EXPECT_FALSE(entered(end, "ActorEvents_163")) << "the won button keeps its pulse";
}

TEST(EndOfLevelTest, RetryRestartsTheBoardUnlessAHelpPageIsShown) {
    GameDriver game(onBoard(BOARD_0));
    ASSERT_TRUE(confirmAndPlace(game));
    Actor* retry = game.actorOfType(RETRY);
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->getX(), 568);
    game.setAttribute("HelpShown", Value(true));
    ASSERT_TRUE(game.click(retry));
    game.runFor(100);
    EXPECT_FALSE(Script::isTransitioning());
    EXPECT_NEAR(retry->realScaleX, 0.8, 0.01) << "a refused press leaves the button as it is";
    game.setAttribute("HelpShown", Value(false));
    ASSERT_TRUE(game.click(retry));
    EXPECT_TRUE(Script::isTransitioning());
    ASSERT_TRUE(game.waitUntil([&] { return !Script::isTransitioning() && game.actorOfType(OK_BUTTON); }, 3000));
    EXPECT_EQ(game.sceneID(), BOARD_0);
    EXPECT_EQ(game.actorOfType(RETRY), nullptr) << "the board starts again from its intro";
}

TEST(EndOfLevelTest, HelpOpensTheInfectionsPageUntilTheBoardIsWon) {
    GameDriver game(withHelpSeen(onBoard(BOARD_3)));
    ASSERT_TRUE(confirmAndPlace(game));
    game.waitUntil([&] { return !game.attribute("HelpShown").toBool(); }, 100);
    Actor* help = game.actorOfType(HELP_BUTTON);
    ASSERT_NE(help, nullptr);
    Value type = game::say(help, "HelpDisplay_Tools", "_customBlock_GetHelpDiplayFromInfectionType", {Value(0.0)});
    auto* pageType = type.objectAs<ActorType>();
    ASSERT_NE(pageType, nullptr);
    ASSERT_TRUE(game.click(help));
    game.runFor(100);
    EXPECT_EQ(game.actorsOfType(pageType->ID).size(), 1u);
    EXPECT_TRUE(game.attribute("HelpShown").toBool());
    ASSERT_TRUE(game.click(help));
    EXPECT_EQ(game.actorsOfType(pageType->ID).size(), 1u) << "one page at a time";

    game.setAttribute("HelpShown", Value(false));
    for (Actor* page : game.actorsOfType(pageType->ID)) Script::recycleActor(page);
    game.step();
    game::shoutToScene("_customEvent_Victory");
    ASSERT_TRUE(game.click(help));
    game.runFor(100);
    EXPECT_TRUE(game.actorsOfType(pageType->ID).empty()) << "no page after the victory";
}

// Board 0 has no infection: its type answers -1, whose page is the rule page
// on the score and medals (the how-to-play page is the one the OK opens on a first visit).
TEST(EndOfLevelTest, OnBoard0HelpOpensTheScoreAndMedalsPage) {
    constexpr int HOW_TO_PLAY = 558, SCORE_AND_MEDALS = 653;
    GameDriver game(withHelpSeen(onBoard(BOARD_0)));
    ASSERT_TRUE(confirmAndPlace(game));
    EXPECT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetInfectionType")), -1);
    Actor* help = game.actorOfType(HELP_BUTTON);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(game.click(help));
    game.runFor(100);
    EXPECT_EQ(game.actorsOfType(SCORE_AND_MEDALS).size(), 1u);
    EXPECT_TRUE(game.actorsOfType(HOW_TO_PLAY).empty());
}

// After the OK: the buttons, the counter and the gauge at 500 ms, then the
// help button (unless no help is unlocked) and the infection's name at 1 s.
TEST(EndOfLevelTest, TheIntroPlacesPiecesThenHelpAndTheVirusName) {
    struct Case {
        const char* what;
        int scene;
        double maxHelp;  // both unlock levels
        bool helpButton, virusName;
    };
    // Board 2 opens no help page of its own, which would unlock its help.
    for (const Case& c : {Case{"board 2 after a progress reset", BOARD_2, -1, false, false},
                          Case{"board 2, help unlocked", BOARD_2, 0, true, false},
                          Case{"board 3, help unlocked", BOARD_3, 4, true, true}}) {
        SCOPED_TRACE(c.what);
        GameDriver::Options options = onBoard(c.scene);
        options.attributes = {{"MaxHelpR", Value(c.maxHelp)}, {"MaxHelpV", Value(c.maxHelp)}};
        GameDriver game(options);
        Actor* character = game.actorOfType(103);
        Actor* doctor = game.actorOfType(99);
        ASSERT_TRUE(character && doctor);
        ASSERT_TRUE(clickOk(game));  // the OK button is gone 200 ms after its click
        EXPECT_EQ(game.actorOfType(GAUGE_TYPE), nullptr) << "not before 500 ms";
        ASSERT_TRUE(game.waitUntil([&] { return game.actorOfType(GAUGE_TYPE) != nullptr; }, 400));
        Actor* gauge = game.actorOfType(GAUGE_TYPE);
        EXPECT_EQ(gauge->getX(), GAUGE_X);
        EXPECT_EQ(gauge->getY(), GAUGE_Y);
        ASSERT_NE(game.actorOfType(END_BUTTON), nullptr);
        ASSERT_NE(game.actorOfType(RETRY), nullptr);
        // Made with its corner at (532, 325), the counter then centres itself there.
        ASSERT_NE(game.actorOfType(RED_COUNTER), nullptr);
        EXPECT_NEAR(game.actorOfType(RED_COUNTER)->getXCenter(), 532, 0.5);
        EXPECT_NEAR(game.actorOfType(RED_COUNTER)->getYCenter(), 325, 0.5);
        EXPECT_EQ(game.actorOfType(HELP_BUTTON), nullptr) << "not before 1 s";
        EXPECT_EQ(game.actorOfType(99), nullptr) << "the doctor has gone with the intro";
        game.runFor(550);
        EXPECT_EQ(game.actorOfType(HELP_BUTTON) != nullptr, c.helpButton);
        EXPECT_EQ(game.actorOfType(LABEL) != nullptr, c.virusName);
        // The virus's name stands alone beside its icon (English, the driver's language).
        const std::set<std::string> names = {"Worrying", "Resistant", "Widespread", "Serious", "Insidious"};
        bool name = false;
        for (Actor* t : game.actorsOfType(TEXT))
            name = name || (t->label && names.count(t->label->get_text()) > 0);
        EXPECT_EQ(name, c.virusName);
        EXPECT_EQ(game.actorOfType(103), nullptr) << "the character has gone";
        EXPECT_EQ(game.actorsOfType(GAUGE_TYPE).size(), 1u) << "placed once";
    }
}

TEST(EndOfLevelTest, TheIntroCharacterClearsTheLandedTokenFlagEveryStep) {
    GameDriver game(onBoard(BOARD_0));
    game.runFor(100);
    game.setAttribute("animationScore", Value(true));
    game.step();
    EXPECT_FALSE(game.attribute("animationScore").toBool());
}

TEST(EndOfLevelTest, ANewGoldMedalOfALevelBringsItsQuoteBanner) {
    struct Case {
        int scene;
        bool banner;
    };
    for (Case c : {Case{BOARD_1, true}, Case{BOARD_0, false}}) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        GameDriver game(onBoard(c.scene));
        ASSERT_TRUE(confirmAndPlace(game));
        level("_customBlock_CheckMedalFromScore", {Value(1000.0)});
        game::shoutToScene("_customEvent_Victory");
        const int victory = game.nowMs();
        // The victory picture centred above the board, five bursts of 25 fireworks.
        Actor* picture = game.actorOfType(PICTURE);
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->getXCenter(), 255, 1);
        EXPECT_NEAR(picture->getYCenter(), 128, 1);
        EXPECT_EQ(game.actorsOfType(FIREWORK).size(), 5u * 25u);
        for (Actor* spark : game.actorsOfType(FIREWORK)) {
            EXPECT_GE(spark->getX(), 190);
            EXPECT_LE(spark->getX(), 315);
            EXPECT_GE(spark->getY(), 113);
            EXPECT_LE(spark->getY(), 143);
        }
        game.runFor(2400);
        EXPECT_EQ(game.actorOfType(BANNER), nullptr) << "not before 2.5 s";
        ASSERT_EQ(game.waitUntil([&] { return game.actorOfType(BANNER) != nullptr; }, 300), c.banner);
        if (c.banner) {
            EXPECT_NEAR(game.nowMs() - victory, 2500, 30);
        }
    }
}

}  // namespace
}  // namespace velmora::testing
