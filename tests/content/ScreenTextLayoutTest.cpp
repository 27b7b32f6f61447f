// Every screen of the game as the player reads it, in English and in French:
// the title, the level selection with the quote panel of every gold level and
// the recovery offer, every help page (open and locked), the dialogs, every
// board's intro, play and victory with its banner, a defeat, the speech bubbles
// of every board, the title cards, the cinematics, About and the quote scene.
// On each, every text lies inside its panel or on the screen, no two texts
// overlap, no text covers a button or an illustration, no word is lost to the
// layout and no row starts with the mark of the word before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior/Script.h"
#include "models/actor/Actor.h"
#include "scripts/common/GameTools.h"
#include "scripts/board/BoardPlayer.h"
#include "support/GameDriver.h"
#include "content/ScreenTexts.h"

namespace velmora::testing {
namespace {

constexpr int TITLE = 3, QUOTES = 5, LEVEL_SELECTION = 6, RESET = 7, PROLOGUE = 78, INTRO = 2, DOCTOR = 124, ABOUT = 126;
constexpr int LEVEL_BUTTON = 470, QUOTE_PANEL = 720, RECOVERY_OFFER = 660, SPEECH_BUBBLE = 662;
constexpr int FIRST_BOARD = 140, LAST_BOARD = 176;
const std::vector<int> HELP_PAGES = {558, 653, 566, 560, 562, 550, 655, 554, 568, 552, 564, 556, 657};

Layout gameLayout() {
    Layout l;
    for (int page : HELP_PAGES) l.panels.push_back({page, 8});
    l.panels.push_back({QUOTE_PANEL, 4});
    l.panels.push_back({722, 4});            // the unlock banner
    l.panels.push_back({SPEECH_BUBBLE, 3});
    // Buttons, flags, the gauge, the victory picture and stars, the characters,
    // the help pages' controls and illustrations, the quote panel's buttons.
    l.obstacles = {101, 267, 108, 114, 120, 123, 617, 161, 163, 582, 437, 440, 453, 450, 486, 99, 103,
                   543, 545, 547};
    for (int sketch = 4540; sketch <= 4558; ++sketch) l.obstacles.insert(sketch);
    return l;
}

class ScreenTextLayout : public ::testing::TestWithParam<int> {
protected:
    int language() const { return GetParam(); }

    GameDriver::Options options(int unlocked = 37) const {
        GameDriver::Options o;
        o.frameMs = 20;
        Value medals = Value::list(), scores = Value::list();
        for (int i = 0; i < 37; ++i) {
            medals.asList()->push_back(Value(i < unlocked ? 3 : 0));
            scores.asList()->push_back(Value(i < unlocked ? 10 : 0));
        }
        o.attributes = {{"Langage", Value(language())},       {"LevelNumber", Value(unlocked)},
                        {"MedalsPerLevel", medals},           {"ScorePerLevel", scores},
                        {"MaxHelpV", Value(4)},               {"MaxHelpR", Value(6)},
                        {"DisplayedLastAchievment", Value(true)}};
        return o;
    }

    // Checks the screen now; `what` names it in the failures.
    void check(const GameDriver& game, const std::string& what) {
        ++screens;
        for (const std::string& fault : textFaults(game, layout)) ADD_FAILURE() << what << ": " << fault;
    }

    // A scene from its start, checked every `everyMs` for `forMs`.
    void watch(GameDriver& game, int scene, int forMs, int everyMs, const std::string& what) {
        ASSERT_TRUE(game.gotoScene(scene)) << what;
        for (int t = 0; t < forMs && game.sceneID() == scene; t += everyMs) {
            game.runFor(everyMs);
            if (game.sceneID() == scene) check(game, what + " at " + std::to_string(t + everyMs) + " ms");
        }
    }

    // A cinematic caption by caption: each checked once its slide is in, then
    // the OK pressed, until the cinematic ends.
    void readCaptions(GameDriver& game, int scene, const std::string& what) {
        ASSERT_TRUE(game.gotoScene(scene)) << what;
        game.moveTo(400, 300);
        const int ended = game.shoutCount("_customEvent_ExitScene");
        int caption = 1;
        for (; caption <= 10 && game.shoutCount("_customEvent_ExitScene") == ended; ++caption) {
            game.runFor(1500);
            check(game, what + ", caption " + std::to_string(caption));
            game.press();
            game.release();
        }
        EXPECT_GT(caption, 2) << what << ": no caption after the first";
    }

    const Layout layout = gameLayout();
    int screens = 0;
};

TEST_P(ScreenTextLayout, MenusDialogsCinematicsAndTitleCards) {
    GameDriver game(options());
    watch(game, TITLE, 3000, 1000, "the title");
    watch(game, RESET, 2000, 1000, "the new-game warning");
    watch(game, PROLOGUE, 2000, 1000, "the prologue dialog");
    watch(game, QUOTES, 3000, 1000, "the quote scene");
    for (int card = 301; card <= 306; ++card) watch(game, card, 2000, 1000, "title card " + std::to_string(card));
    // The cinematics: every caption of their sequence.
    readCaptions(game, INTRO, "the intro");
    watch(game, DOCTOR, 16000, 500, "the doctor scene");
    readCaptions(game, ABOUT, "About");
    EXPECT_GE(screens, 60);
}

TEST_P(ScreenTextLayout, LevelSelectionQuotesAndRecovery) {
    {
        GameDriver::Options o = options();
        o.startScene = LEVEL_SELECTION;
        GameDriver game(o);
        game.runFor(500);
        check(game, "the level selection");
        Actor* panel = game.actorOfType(QUOTE_PANEL);
        ASSERT_NE(panel, nullptr);
        int shown = 0;
        for (Actor* button : game.actorsOfType(LEVEL_BUTTON)) {
            const int level = int(game::num(game::getValue(button, "SelectionLevel", "_level")));
            if (level < 1) continue;
            game.moveTo(button->getXCenter(), button->getYCenter());
            if (!game.waitUntil([&] { return game::flag(game::getValue(panel, "ActorEvents_720", "_KeepShowing")); }, 5000))
                continue;
            game.runFor(600);  // its texts are in and faded up
            ++shown;
            check(game, "the quote panel of level " + std::to_string(level));
            game.moveTo(320, 470);
            game.waitUntil([&] { return !game::flag(game::getValue(panel, "ActorEvents_720", "_KeepShowing")); }, 2000);
            game.runFor(100);
        }
        EXPECT_EQ(shown, 36);
    }
    // No progress: the recovery offer, then hovered.
    GameDriver::Options o = options(0);
    o.startScene = LEVEL_SELECTION;
    GameDriver game(o);
    game.runFor(500);
    check(game, "the level selection without progress");
    Actor* offer = game.actorOfType(RECOVERY_OFFER);
    ASSERT_NE(offer, nullptr);
    game.moveTo(offer->getXCenter(), offer->getYCenter());
    game.runFor(300);
    check(game, "the hovered recovery offer");
}

TEST_P(ScreenTextLayout, EveryHelpPageOpenAndLocked) {
    for (bool unlocked : {true, false}) {
        GameDriver::Options o = options();
        o.startScene = LEVEL_SELECTION;
        if (!unlocked) o.attributes.push_back({"MaxHelpV", Value(-1)}), o.attributes.push_back({"MaxHelpR", Value(-1)});
        GameDriver game(o);
        game.runFor(100);
        for (int page : HELP_PAGES) {
            if (!unlocked && page == 657) continue;
            Actor* p = Script::createRecycledActor(Script::getActorType(page), 50, 530, 0);
            if (page == 657)
                game::say(p, "HelpDisplay_Code", "_customBlock_InitializeNewHelpUninked");
            else
                game::say(p, "HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(-1.0)});
            game.runFor(1500);
            check(game, "help page " + std::to_string(page) + (unlocked ? "" : " locked"));
            game::say(p, "HelpDisplay_Code", "_customBlock_KillAll");
            game.runFor(1500);
        }
    }
}

TEST_P(ScreenTextLayout, EveryBoardsIntroPlayVictoryAndBubbles) {
    GameDriver::Options o = options(36);
    Value none = Value::list();
    for (int i = 0; i < 37; ++i) none.asList()->push_back(Value(0));
    o.attributes.push_back({"MedalsPerLevel", none});  // every victory writes a new best score and gold medal
    GameDriver game(o);
    for (int board = FIRST_BOARD; board <= LAST_BOARD; ++board) {
        const std::string name = "board " + std::to_string(board - FIRST_BOARD);
        for (const auto& [attribute, value] : o.attributes) game.setAttribute(attribute, value.deepCopy());
        ASSERT_TRUE(game.gotoScene(board));
        game.runFor(300);
        check(game, name + "'s intro");
        ASSERT_TRUE(clickOk(game)) << name;
        game.runFor(700);
        check(game, name + " in play");
        // Its speech bubbles, with either line.
        for (int line : {1, 2}) {
            Actor* bubble = Script::createRecycledActor(Script::getActorType(SPEECH_BUBBLE), 60, 330, 0);
            game::say(bubble, "Character_Bulle", "_customBlock_SetText",
                      {game::sayToScene("Board_LevelManager", "_customBlock_GetBubbleTextNumber", {Value(double(line))})});
            game.runFor(400);
            check(game, name + "'s bubble " + std::to_string(line));
            game::say(bubble, "Character_Bulle", "_customBlock_KillSelf");
            game.runFor(300);
        }
        game::shoutToScene("_customEvent_Victory");
        game.runFor(3300);  // the end texts, the stars and the banner are in
        check(game, name + "'s victory");
    }
    ASSERT_TRUE(game.gotoScene(146));
    game.runFor(300);
    game::shoutToScene("_customEvent_Looser");
    game.runFor(1500);
    check(game, "a defeat");
}

// Board 0 replayed and won in one chain (10 points, its gold target): the
// gauge writes the score beside the syringe, on one row, and below it the
// level's best score when there is one, whether the victory beats it or not.
TEST_P(ScreenTextLayout, GaugeScoresAfterAVictory) {
    constexpr int GAUGE = 453, STAR = 486;
    for (double best : {0.0, 6.0, 15.0}) {
        const std::string name = best == 0 ? "a first victory"
                                            : std::string(best < 10 ? "a victory above" : "a victory below") +
                                                  " the best score " + std::to_string(int(best));
        GameDriver::Options o = options();
        o.startScene = FIRST_BOARD;
        Value scores = Value::list();
        for (int i = 0; i < 37; ++i) scores.asList()->emplace_back(i == 0 ? best : 10.0);  // in place: g++ 12 -O3 misreads a moved temporary
        o.attributes.push_back({"ScorePerLevel", scores});
        GameDriver game(o);
        ASSERT_TRUE(winInOneChain(game)) << name;
        ASSERT_EQ(game::num(game::sayToScene("Board_LevelManager", "_customBlock_GetScore")), 10) << name;
        Actor* gauge = game.actorOfType(GAUGE);
        ASSERT_NE(gauge, nullptr) << name;
        const Actor* score = game::liveActor(game::getValue(gauge, "Syringe_Code", "_ScoreDisplay"));
        const Actor* bestText = game::liveActor(game::getValue(gauge, "Syringe_Code", "_HighScoreDipslay"));
        ASSERT_EQ(bestText != nullptr, best > 0) << name;
        // From the victory until the texts have faded, while no star flies to
        // the victory screen (a star in flight passes over the end texts).
        int withTheTexts = 0;
        for (int t = 100; t <= 3000; t += 100) {
            game.runFor(100);
            bool flying = false;
            for (Actor* star : game.actorsOfType(STAR)) flying = flying || star->tweenProps.xy.active;
            if (flying) continue;
            check(game, name + " at " + std::to_string(t) + " ms");
            int shown = 0;
            for (const ScreenText& text : textsOnScreen(game)) {
                shown += text.actor == score || text.actor == bestText;
                if (text.actor == score) {
                    EXPECT_EQ(text.rows.size(), 1u) << name << ": \"" << text.text << "\" on one row";
                }
            }
            withTheTexts += shown == (bestText ? 2 : 1);
        }
        EXPECT_GT(withTheTexts, 3) << name << ": the gauge's texts were hardly on the screen";
    }
}

// A speech bubble on a card of the bottom row, right by the board's buttons,
// the gauge and the infection label, as a player turns it: board 4 (where the
// bubble was seen under the card, over the label) and board 27 (where neither
// above nor below has room). Its text lies inside it, clear of the buttons.
TEST_P(ScreenTextLayout, ABubbleOnABottomRowCardByTheButtons) {
    for (int board : {144, 167}) {
        const std::string name = "board " + std::to_string(board - FIRST_BOARD);
        GameDriver::Options o = options();
        o.startScene = board;
        GameDriver game(o);
        Memory memory;
        ASSERT_TRUE(watchTheShow(game, memory)) << name;
        // The right-hand healthy card of the bottom row (an infected card cannot be turned).
        Actor* speaker = nullptr;
        for (Actor* c : cardsOnBoard())
            if (game::flag(game::say(c, "Card_Infection", "_customBlock_IsUninfected")) &&
                (!speaker || c->getY() > speaker->getY() || (c->getY() == speaker->getY() && c->getX() > speaker->getX())))
                speaker = c;
        ASSERT_NE(speaker, nullptr) << name;
        // It alone is left of the speaking pair: it says the second line.
        Value pair = Value::list();
        pair.asList()->push_back(Value::object(speaker));
        Script::engine->behaviors.setAttribute("Board_CardSelection", "_BubbleCardList", pair);
        Script::engine->behaviors.setAttribute("Board_CardSelection", "_BubbleCharacter",
                                               game::say(speaker, "Card_TurnEffect", "_customBlock_GetCharacterType"));
        ASSERT_TRUE(game.click(speaker)) << name;
        game.runFor(700);  // the bubble has grown and shows its line
        ASSERT_NE(game.actorOfType(SPEECH_BUBBLE), nullptr) << name;
        check(game, name + "'s bubble on a bottom-row card");
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenTextLayout, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return info.param ? "French" : "English"; });

}  // namespace
}  // namespace velmora::testing
